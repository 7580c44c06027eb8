"""ORVALE2's page in a browser, as the tests and the speed measurement drive it."""
import json
import time

ROWS = "Array.from(document.querySelectorAll('#rows .row'), row => row.textContent)"

# The bytes of a file in the page's storage (IndexedDB), as a list of numbers, or null.
STORED_FILE = """
new Promise((resolve, reject) => {
  const opening = indexedDB.open('files of ' + location.pathname);
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const database = opening.result;
    if (!database.objectStoreNames.contains('files')) { database.close(); resolve(null); return; }
    const getting = database.transaction('files').objectStore('files').get(%s);
    getting.onerror = () => reject(getting.error);
    getting.onsuccess = () => { database.close(); resolve(getting.result ? Array.from(getting.result) : null); };
  };
})
"""

STORED_NAMES = """
new Promise((resolve, reject) => {
  const opening = indexedDB.open('files of ' + location.pathname);
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const database = opening.result;
    if (!database.objectStoreNames.contains('files')) { database.close(); resolve([]); return; }
    const getting = database.transaction('files').objectStore('files').getAllKeys();
    getting.onsuccess = () => { database.close(); resolve(getting.result); };
  };
})
"""


class PageError(AssertionError):
    pass


def steps_in(status):
    """The pattern steps a STATUS file records: the cycles before the one in progress, and its
    patterns."""
    pattern, cycle = (int(field) for field in bytes(status).decode("ascii").split(",")[:2])
    return max(cycle - 1, 0) * 7 + pattern


class Page:
    def __init__(self, session, url):
        self.session = session
        self.url = url
        session.open(url)
        # The bare address opens on the choice between ORVALE2 and the environment.
        session.evaluate("document.getElementById('choose-orvale2')?.click()")

    def rows(self):
        return self.session.evaluate(ROWS)

    def text_at(self, row, column=1, length=80):
        return self.rows()[row - 1][column - 1:column - 1 + length]

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            rows = self.rows()
            if rows and condition(rows):
                return rows
            if time.monotonic() > deadline:
                raise PageError(f"{what} did not appear; the screen shows:\n" + "\n".join(rows or []))
            time.sleep(0.05)

    def wait_for_text(self, row, text, timeout=30):
        return self.wait_for(lambda rows: text in rows[row - 1], f"{text!r} on row {row}", timeout)

    def wait_for_main_menu(self):
        return self.wait_for_text(7, "MAIN MENU - PRESS INDICATED KEY")

    def to_main_menu(self):
        """From the start of the program (logo, version screen) to the main menu."""
        self.wait_for_text(9, "Version 2.0")
        self.session.press("v")
        return self.wait_for_main_menu()

    def load_standard_weights(self):
        self.session.press("8")
        self.wait_for_text(12, "STANDARD WEIGHTS LOADED AND")
        self.session.press("k")
        self.wait_for_main_menu()

    def stop_training(self):
        """Stops a training run with a key and goes back to the main menu, past the truth-cycle
        message when the run reached it. Returns the monotonic time of the key."""
        self.session.press("q")
        pressed = time.monotonic()
        rows = self.wait_for(lambda rows: "MAIN MENU - PRESS INDICATED KEY" in rows[6]
                             or "WEIGHTS SAVED AT TRUTH CYCLE IN FILE 0" in rows[12], "the end of the run")
        if "WEIGHTS SAVED AT TRUTH CYCLE IN FILE 0" in rows[12]:
            self.session.press("k")
            self.wait_for_main_menu()
        return pressed

    def stored_file(self, name):
        """The file as the page's storage holds it (None when it holds no such file)."""
        contents = self.session.evaluate(STORED_FILE % json.dumps(name))
        return None if contents is None else bytes(contents)

    def stored_names(self):
        return sorted(self.session.evaluate(STORED_NAMES))

    def wait_until_stored(self, name, condition, timeout=30):
        """Waits for the page to keep a file that meets the condition; returns its bytes."""
        deadline = time.monotonic() + timeout
        while True:
            contents = self.stored_file(name)
            if contents is not None and condition(contents):
                return contents
            if time.monotonic() > deadline:
                raise PageError(f"the page's storage holds no {name} as expected: {contents!r}")
            time.sleep(0.05)
