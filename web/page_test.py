"""ORVALE2's page in headless Chromium: its screens, keys, graphics page and files.

ORVALE_WEB_PAGE names the folder of orvale2.html (scripts/build-web), ORVALE_STANDARD_STEPS the
native tool that trains from the standard weights. Each case has a browser of its own, with a
fresh profile, so the page starts with no files.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
import page  # noqa: E402
import serve  # noqa: E402

PAGE_FOLDER = os.environ.get("ORVALE_WEB_PAGE", "")
MANUAL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "manual")
STANDARD_STEPS = os.environ.get("ORVALE_STANDARD_STEPS", "")

# Lit pixels of the graphics page inside its frame (the frame and the line under the title
# excluded), read from the canvas.
PLOTTED_PIXELS = """
(() => {
  const canvas = document.getElementById('page');
  const data = canvas.getContext('2d').getImageData(0, 0, 640, 200).data;
  let lit = 0;
  for (let y = 23; y < 199; ++y)
    for (let x = 1; x < 639; ++x) if (data[(y * 640 + x) * 4] > 128) ++lit;
  return lit;
})()
"""


def data_files(folder):
    files = {}
    for name in ("STATUS", "WEIGHTS"):
        with open(os.path.join(folder, name), "rb") as file:
            files[name] = file.read()
    return files


class PageCase(unittest.TestCase):
    """The page served for the case's class, and a browser of its own for each case."""

    PAGE_FILE = "orvale2.html"

    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(PAGE_FOLDER, cls.PAGE_FILE)):
            raise unittest.SkipTest(f"no {cls.PAGE_FILE} in ORVALE_WEB_PAGE: run scripts/build-web")
        cls.server = serve.make_server(PAGE_FOLDER, 0, quiet=True)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.session = browser.Browser()
        self.addCleanup(self.session.close)

    def open(self, query=""):
        return page.Page(self.session, self.url + query)

    def train_briefly(self, screen, seconds):
        """Standard weights, a training run of about `seconds`, a key; returns STATUS as the
        page's storage keeps it."""
        screen.load_standard_weights()
        before = screen.stored_file("STATUS")
        self.session.press("2")
        screen.wait_for_text(6, "INPUT NEURONS")
        time.sleep(seconds)
        screen.stop_training()
        return screen.wait_until_stored("STATUS", lambda status: status != before and page.steps_in(status) > 0)


class PageTest(PageCase):
    def test_loads_to_the_version_screen_then_the_main_menu(self):
        screen = self.open()
        rows = screen.wait_for_text(9, "Version 2.0")
        self.assertEqual(rows[6][27:52], "THE ORVALE NEURAL NETWORK")
        self.assertEqual(self.session.evaluate("document.activeElement.id"), "screen")
        self.session.press("v")
        rows = screen.wait_for_main_menu()
        self.assertEqual(rows[11][7:27], "[1]  GETTING STARTED")
        self.assertEqual(rows[19][46:63], "[X]  EXIT PROGRAM")
        self.assertEqual(rows[4][0] + rows[4][79], "╔╗")

    def test_training_in_the_page_gives_the_native_weights_bit_for_bit(self):
        screen = self.open()
        screen.to_main_menu()
        status = self.train_briefly(screen, 1.0)
        steps = page.steps_in(status)
        in_page = {name: screen.wait_until_stored(name, lambda contents: True) for name in ("STATUS", "WEIGHTS")}
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([STANDARD_STEPS, str(steps)], cwd=folder, check=True)
            native = data_files(folder)
        self.assertGreater(steps, 7)
        self.assertEqual(in_page["STATUS"], native["STATUS"])
        self.assertEqual(in_page["WEIGHTS"], native["WEIGHTS"])

    def test_key_3_shows_the_quiz(self):
        screen = self.open()
        screen.to_main_menu()
        screen.load_standard_weights()
        self.session.press("3")
        rows = screen.wait_for_text(21, "HOW AM I DOING?")
        self.assertEqual(rows[10][21:42], "Blue by itself gives ")
        self.assertEqual(rows[16][21:53], "Blue plus red plus yellow gives ")
        self.assertIn("SCORE = ", rows[6])
        self.assertEqual(self.session.evaluate(
            "Array.from(document.querySelectorAll('#rows .row')[20].children)"
            ".find(span => span.textContent.includes('HOW AM I DOING?')).classList.contains('k')"), True)
        self.session.press("k")
        screen.wait_for_main_menu()

    def test_key_5_draws_a_graph_on_the_canvas(self):
        screen = self.open()
        screen.to_main_menu()
        screen.load_standard_weights()
        self.session.press("2")
        screen.wait_for(lambda rows: re.fullmatch(r" *\d+ *", rows[17][19:28]) and int(rows[17][19:28]) >= 6,
                        "training cycle 6")
        screen.stop_training()
        self.session.press("5")
        screen.wait_for_text(7, "GRAPHICAL ANALYSIS OF NETWORK TRAINING DATA")
        self.assertEqual(self.session.evaluate(PLOTTED_PIXELS), 0)
        self.session.press("3")
        rows = screen.wait_for_text(25, "CYCLES = ")
        self.assertIn("INPUT LAYER WEIGHT (1,1)", rows[3])
        self.assertTrue(self.session.evaluate("document.getElementById('screen').classList.contains('graphics')"))
        self.assertGreater(self.session.evaluate(PLOTTED_PIXELS), 3)
        self.session.press("k")
        screen.wait_for_text(7, "GRAPHICAL ANALYSIS OF NETWORK TRAINING DATA")
        self.session.press("Escape")
        screen.wait_for_main_menu()

    def test_a_reload_keeps_the_files_and_the_program_reads_them(self):
        screen = self.open()
        screen.to_main_menu()
        status = self.train_briefly(screen, 0.5)
        kept = {name: screen.stored_file(name) for name in screen.stored_names()}
        self.assertTrue({"STATUS", "WEIGHTS", "WEIGHTS0", "ERRFUNC", "GRAPHS1"} <= set(kept))
        self.session.reload()
        screen.to_main_menu()
        self.assertEqual({name: screen.stored_file(name) for name in screen.stored_names()}, kept)
        # The cycles trained before the reload open the graphs.
        self.assertGreaterEqual(page.steps_in(status), 5 * 7)
        self.session.press("5")
        screen.wait_for_text(7, "GRAPHICAL ANALYSIS OF NETWORK TRAINING DATA")

    def test_x_ends_the_program_and_the_page_says_so(self):
        screen = self.open()
        screen.to_main_menu()
        self.session.press("x")
        screen.wait_for_text(9, "is a product of")
        self.session.press("k")
        deadline = time.monotonic() + 30
        while self.session.evaluate("document.getElementById('screen').dataset.state") != "ended":
            self.assertLess(time.monotonic(), deadline, "the program did not end")
            time.sleep(0.05)
        self.assertIn("Reload the page", self.session.evaluate("document.getElementById('notice').textContent"))

    def test_the_screen_fills_the_window(self):
        screen = self.open()
        screen.wait_for_text(9, "Version 2.0")
        for width, height in ((640, 480), (1600, 1000), (1000, 1200)):
            with self.subTest(width=width, height=height):
                self.session.command("Emulation.setDeviceMetricsOverride", session=True, width=width,
                                     height=height, deviceScaleFactor=1, mobile=False)
                time.sleep(0.2)
                # The screen, with the network beside it where the window is wide.
                box = self.session.evaluate(
                    "(() => { const r = document.getElementById('rows').getBoundingClientRect();"
                    " const c = document.getElementById('classroom').getBoundingClientRect();"
                    " return [r.width, r.height, Math.max(r.right, c.right) - Math.min(r.left, c.left),"
                    " innerWidth, innerHeight]; })()")
                shown_width, shown_height, classroom_width, window_width, window_height = box
                self.assertLessEqual(shown_width, window_width)
                self.assertLessEqual(shown_height, window_height)
                self.assertGreater(max(classroom_width / window_width, shown_height / window_height), 0.85)

    def test_files_upload_into_the_storage_and_download_as_kept(self):
        screen = self.open()
        screen.to_main_menu()
        with tempfile.TemporaryDirectory() as folder:
            weights = os.path.join(folder, "WEIGHTS5")
            with open(weights, "wb") as file:
                file.write(b".5,-3\r\n")
            large = os.path.join(folder, "LARGE")
            with open(large, "wb") as file:
                file.write(b"0" * (1 << 20 | 1))
            document = self.session.command("DOM.getDocument", session=True)["root"]["nodeId"]
            upload = self.session.command("DOM.querySelector", session=True, nodeId=document, selector="#upload")
            self.session.command("DOM.setFileInputFiles", session=True, nodeId=upload["nodeId"], files=[weights, large])
            self.assertEqual(screen.wait_until_stored("WEIGHTS5", lambda contents: True), b".5,-3\r\n")
            self.assertIsNone(screen.stored_file("LARGE"))
            self.assertIn("LARGE (larger than 1 MB)", self.session.evaluate("document.getElementById('notice').textContent"))

            self.session.command("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
            os.remove(weights)
            self.session.evaluate("Array.from(document.querySelectorAll('#file-list a'))"
                                  ".find(link => link.textContent === 'WEIGHTS5').click()")
            deadline = time.monotonic() + 30
            while not os.path.exists(weights) and time.monotonic() < deadline:
                time.sleep(0.05)
            with open(weights, "rb") as file:
                self.assertEqual(file.read(), b".5,-3\r\n")

    def test_mono_in_the_address_starts_the_monochrome_adapter(self):
        screen = self.open("?mono")
        # No logo on the monochrome adapter: the version screen comes first.
        screen.wait_for_text(9, "Version 2.0")
        self.session.press("v")
        screen.wait_for_main_menu()
        colours = self.session.evaluate(
            "(() => { const s = getComputedStyle(document.querySelectorAll('#rows .row')[11].firstChild);"
            " return [s.color, s.backgroundColor]; })()")
        self.assertEqual(colours, ["rgb(255, 255, 255)", "rgb(0, 0, 0)"])
        self.assertTrue(self.session.evaluate("document.getElementById('mono').checked"))

    def test_the_monochrome_switch_starts_the_page_again_with_the_other_adapter(self):
        for query, expected in (("", "?mono"), ("?mono", "")):
            with self.subTest(query=query):
                screen = self.open(query)
                screen.wait_for_text(9, "Version 2.0")
                self.session.evaluate("document.getElementById('mono').click()")
                self.session.wait_for_event("Page.loadEventFired")
                self.assertEqual(self.session.evaluate("location.search"), expected)
                self.assertEqual(self.session.evaluate("document.getElementById('mono').checked"), expected == "?mono")

    def test_the_manual_is_a_page_with_its_figures(self):
        """Every Markdown file of the manual, rendered as a page in the page's look, its figures
        loaded; "Manual" opens the first."""
        screen = self.open()
        screen.wait_for_text(9, "Version 2.0")
        link = self.session.evaluate("[document.getElementById('manual').href, document.getElementById('manual').target]")
        self.assertEqual(link, [self.url + "manual/README.html", "_blank"])
        page_colours = self.session.evaluate("[getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color]")
        names = sorted(name for name in os.listdir(MANUAL) if name.endswith(".md"))
        self.assertIn("README.md", names)
        for name in names:
            with self.subTest(manual=name):
                with open(os.path.join(MANUAL, name), encoding="utf-8") as file:
                    markdown = file.read()
                figures = re.findall(r"!\[[^\]]*\]\(([^)]+)\)", markdown)
                self.session.open(self.url + "manual/" + name[:-3] + ".html")
                shown = self.session.evaluate(
                    "({ title: document.title, type: document.contentType, text: document.body.innerText,"
                    "   headings: document.querySelectorAll('h2').length,"
                    "   figures: Array.from(document.images, image => [image.getAttribute('src'), image.naturalWidth]),"
                    "   colours: [getComputedStyle(document.documentElement).backgroundColor, getComputedStyle(document.body).color] })")
                self.assertEqual(shown["type"], "text/html")
                self.assertEqual(shown["title"], re.search(r"^# (.+)$", markdown, re.M)[1])
                self.assertEqual([src for src, _ in shown["figures"]], figures)
                for src, width in shown["figures"]:
                    self.assertGreater(width, 0, f"{src} did not load")
                self.assertEqual(shown["headings"], len(re.findall(r"^## ", markdown, re.M)))
                self.assertNotIn("![", shown["text"])
                self.assertNotIn("**", shown["text"])
                self.assertEqual(shown["colours"], page_colours)

    def test_keys_arrive_as_the_pc_gives_them(self):
        self.open().wait_for_text(9, "Version 2.0")
        cases = [
            ("a", {}, [97]), ("X", {}, [88]), ("8", {}, [56]), (" ", {}, [32]),
            ("Enter", {}, [13]), ("Escape", {}, [27]), ("Backspace", {}, [8]), ("Tab", {}, [9]),
            ("Tab", {"shiftKey": True}, [0, 15]),
            ("ArrowUp", {}, [0, 72]), ("ArrowDown", {}, [0, 80]), ("ArrowLeft", {}, [0, 75]),
            ("ArrowRight", {}, [0, 77]), ("Home", {}, [0, 71]), ("End", {}, [0, 79]),
            ("PageUp", {}, [0, 73]), ("PageDown", {}, [0, 81]), ("Insert", {}, [0, 82]), ("Delete", {}, [0, 83]),
            ("F1", {}, [0, 59]), ("F10", {}, [0, 68]),
            ("é", {}, [130]), ("½", {}, [171]),
            # The browser's own: copying, and keys the PC has no code for.
            ("c", {"ctrlKey": True}, None), ("F12", {}, None), ("€", {}, None), ("Shift", {}, None),
        ]
        for key, modifiers, expected in cases:
            with self.subTest(key=key, modifiers=modifiers):
                event = json.dumps({"key": key, **modifiers})
                self.assertEqual(self.session.evaluate(f"WebPage.pcKey({event})"), expected)


if __name__ == "__main__":
    unittest.main()
