"""Headless Chromium driven over the DevTools protocol on a pipe: no web socket, no packages.

The browser reads commands on its descriptor 3 and writes answers and events on 4, each a JSON
text ended by a NUL byte (--remote-debugging-pipe).
"""
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

FLAGS = ["--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--no-first-run", "--no-default-browser-check", "--remote-debugging-pipe"]


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One browser with a fresh profile, and one page in it."""

    def __init__(self, executable=None, extra_flags=(), launcher=()):
        """`launcher` goes before the browser's command (taskset -c 2, for one)."""
        executable = executable or find_chromium()
        if not executable:
            raise BrowserError("chromium is not installed")
        self.profile = tempfile.mkdtemp(prefix="orvale-chromium-")
        flags = list(FLAGS) + list(extra_flags) + ["--user-data-dir=" + self.profile]
        # The sandbox cannot start as root.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        commands_read, self._commands = os.pipe()
        self._answers, answers_write = os.pipe()

        def onto_three_and_four():
            # Above 9 first, so that neither lands on the other's place.
            high_read = fcntl.fcntl(commands_read, fcntl.F_DUPFD, 10)
            high_write = fcntl.fcntl(answers_write, fcntl.F_DUPFD, 10)
            os.dup2(high_read, 3)
            os.dup2(high_write, 4)

        self.process = subprocess.Popen(list(launcher) + [executable] + flags + ["about:blank"], preexec_fn=onto_three_and_four,
                                        pass_fds=(3, 4), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(answers_write)
        self._next_id = 0
        self._answered = {}
        self._events = []
        self._condition = threading.Condition()
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        target = self.command("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.command("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.command(domain + ".enable", session=True)
        # Key events reach a page only when it has the focus, which a headless window never gets.
        self.command("Emulation.setFocusEmulationEnabled", enabled=True, session=True)

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._answers, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self._condition:
                for text in messages:
                    message = json.loads(text)
                    if "id" in message:
                        self._answered[message["id"]] = message
                    else:
                        self._events.append(message)
                self._condition.notify_all()
        with self._condition:
            self._closed = True
            self._condition.notify_all()

    def command(self, method, session=False, timeout=30, **params):
        with self._condition:
            self._next_id += 1
            number = self._next_id
        message = {"id": number, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._condition:
            while number not in self._answered:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError(f"no answer to {method}")
                self._condition.wait(left)
            answer = self._answered.pop(number)
        if "error" in answer:
            raise BrowserError(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression in the page; promises are awaited."""
        result = self.command("Runtime.evaluate", session=True, timeout=timeout, expression=expression,
                              awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(details.get("exception", {}).get("description") or details.get("text"))
        return result["result"].get("value")

    def wait_for_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        with self._condition:
            while True:
                for i, event in enumerate(self._events):
                    if event.get("method") == method:
                        return self._events.pop(i)
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError(f"no {method}")
                self._condition.wait(left)

    def open(self, url, timeout=30):
        with self._condition:
            self._events.clear()
        self.command("Page.navigate", session=True, url=url)
        self.wait_for_event("Page.loadEventFired", timeout)

    def reload(self, timeout=30):
        with self._condition:
            self._events.clear()
        self.command("Page.reload", session=True, ignoreCache=True)
        self.wait_for_event("Page.loadEventFired", timeout)

    def press(self, key):
        """Presses and releases a key named as in KeyboardEvent.key ("8", "Enter", "F1")."""
        down = {"type": "keyDown", "key": key}
        if len(key) == 1:
            down.update(type="keyDown", text=key, windowsVirtualKeyCode=ord(key.upper()))
        self.command("Input.dispatchKeyEvent", session=True, **down)
        self.command("Input.dispatchKeyEvent", session=True, type="keyUp", key=key)

    def close(self):
        try:
            self.command("Browser.close", timeout=5)
        except BrowserError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._commands)
        self._reader.join(timeout=5)
        os.close(self._answers)
        shutil.rmtree(self.profile, ignore_errors=True)
