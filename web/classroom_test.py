"""ORVALE2's page as a classroom, in headless Chromium: the paced run's controls and the link that
starts them, the touch keys, the network drawn beside the screen, and the screen's block and
line characters without seams.

As page_test.py: ORVALE_WEB_PAGE names the folder of orvale2.html, ORVALE_STANDARD_STEPS the
native tool that trains from the standard weights.
"""
import base64
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
import page  # noqa: E402
import png  # noqa: E402
from page_test import STANDARD_STEPS, PageCase, data_files  # noqa: E402

CAPTION = "document.querySelector('#network figcaption').textContent"

# Each connection of the diagram: its weight, width and colour.
LINES = """Array.from(document.querySelectorAll('#network line.weight'), line =>
  [Number(line.getAttribute('data-weight')), Number(line.getAttribute('stroke-width')), line.getAttribute('stroke')])"""

# Each neuron of the diagram: its layer, number, transfer value and fill.
NEURONS = """Array.from(document.querySelectorAll('#network .neuron'), group => {
  const shape = group.firstElementChild;
  return [group.dataset.layer, Number(group.dataset.neuron), shape.getAttribute('data-transfer'), shape.getAttribute('fill')];
})"""


def centre_of(session, selector):
    """The centre and size of the element, scrolled into view."""
    box = session.evaluate(f"(() => {{ const node = document.querySelector({json.dumps(selector)});"
                           " node.scrollIntoView({ block: 'nearest' }); const r = node.getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height]; })()")
    return box


def tap(session, selector):
    """A press and release of the pointer on the element, as a finger's tap gives it."""
    x, y, width, height = centre_of(session, selector)
    if width <= 0 or height <= 0:
        raise AssertionError(f"{selector} is not shown")
    for kind in ("mousePressed", "mouseReleased"):
        session.command("Input.dispatchMouseEvent", session=True, type=kind, x=x, y=y, button="left", clickCount=1)


class ClassroomTest(PageCase):
    def training_paced(self, query):
        """The page at `query`, standard weights, and a paced training run started."""
        screen = self.open(query)
        screen.to_main_menu()
        screen.load_standard_weights()
        self.session.press("2")
        screen.wait_for(lambda rows: " AT " in rows[23], "the paced run's prompt")
        return screen

    def caption_pattern(self):
        """The pattern and cycle of the step the diagram shows."""
        match = re.fullmatch(r"Pattern (\d) \([A-Z]+\) of cycle (\d+)", self.session.evaluate(CAPTION))
        self.assertIsNotNone(match, self.session.evaluate(CAPTION))
        return int(match[1]), int(match[2])

    def test_a_pace_of_5_makes_10_steps_in_2_seconds(self):
        screen = self.training_paced("?pace=5")
        time.sleep(2)
        screen.stop_training()
        status = screen.wait_until_stored("STATUS", lambda status: page.steps_in(status) > 0)
        self.assertLessEqual(abs(page.steps_in(status) - 10), 1)

    def test_one_step_makes_one_pattern_step_and_the_native_files(self):
        screen = self.training_paced("?pace=0.25")
        tap(self.session, "#pause")
        screen.wait_for(lambda rows: "PAUSED" in rows[23], "PAUSED on row 24")
        self.assertEqual(self.session.evaluate("document.getElementById('pause').getAttribute('aria-pressed')"), "true")
        before = self.caption_pattern()
        for steps in range(1, 4):
            tap(self.session, "#step")
            expected = (before[0] + steps - 1) % 7 + 1
            deadline = time.monotonic() + 10
            while self.caption_pattern()[0] != expected:
                self.assertLess(time.monotonic(), deadline, "the diagram did not show the next step")
                time.sleep(0.05)
            time.sleep(0.3)
            self.assertEqual(self.caption_pattern()[0], expected, "more than one step")
        screen.stop_training()
        status = screen.wait_until_stored("STATUS", lambda status: page.steps_in(status) > 0)
        steps = page.steps_in(status)
        self.assertEqual(steps % 7, self.caption_pattern()[0] % 7)
        in_page = {name: screen.wait_until_stored(name, lambda contents: True) for name in ("STATUS", "WEIGHTS")}
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([STANDARD_STEPS, str(steps)], cwd=folder, check=True)
            self.assertEqual(in_page, data_files(folder))

    def choose_pace(self, value):
        self.session.evaluate("(() => { const list = document.getElementById('pace');"
                              f" list.value = {json.dumps(value)}; list.dispatchEvent(new Event('change')); }})()")

    def mark_the_page(self):
        """Marks the page's window: a reload loses the mark."""
        self.session.evaluate("window.runMark = 'the same page'")

    def assertSamePage(self):
        self.assertEqual(self.session.evaluate("window.runMark"), "the same page", "the page was loaded again")

    def training_cycle(self, screen):
        return int(screen.text_at(18, 20, 8))

    def test_the_pace_list_steers_the_run_going_on(self):
        screen = self.training_paced("?pace=0.5&seed=8")
        self.mark_the_page()
        # Up by doublings, down to a pace the halvings from the top miss, a pace of a link.
        for value, shown in (("100000", "AT 100000/S:"), ("2", "AT 2/S:"), ("0.25", "AT .25/S:"), ("64", "AT 64/S:")):
            with self.subTest(pace=value):
                self.choose_pace(value)
                screen.wait_for(lambda rows: shown in rows[23], f"the run at {value}")
                time.sleep(0.3)
                self.assertIn(shown, screen.text_at(24))
                self.assertEqual(self.session.evaluate("[location.search, document.getElementById('pace').value]"),
                                 [f"?pace={value}&seed=8", value])
        self.assertSamePage()
        # The same run went on: its cycles counted on from where they were.
        self.assertGreater(self.training_cycle(screen), 1)
        screen.stop_training()
        # Between runs the list sets the next run's pace.
        self.choose_pace("4")
        self.assertIn("The next training run goes at 4 steps a second.", self.session.evaluate(
            "document.getElementById('notice').textContent"))
        self.session.press("2")
        screen.wait_for(lambda rows: "AT 4/S:" in rows[23], "the next run at 4")
        self.assertSamePage()

    def test_no_control_reloads_a_running_page(self):
        screen = self.training_paced("?pace=64&seed=8")
        self.mark_the_page()
        self.session.command("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        tap(self.session, "#lesson-link")
        deadline = time.monotonic() + 10
        while "Link copied" not in self.session.evaluate("document.getElementById('notice').textContent"):
            self.assertLess(time.monotonic(), deadline, "the link was not copied")
            time.sleep(0.05)
        self.assertEqual(self.session.evaluate("navigator.clipboard.readText()"), self.url + "?pace=64&seed=8")
        self.assertSamePage()
        # Seed and monochrome start the program again: while a run goes they ask first.
        questions = (("seed", "document.getElementById('seed').value = '9';"
                      " document.getElementById('seed').dispatchEvent(new Event('change'))", "Seed 9 starts ORVALE2 again"),
                     ("mono", "document.getElementById('mono').click()", "The monochrome display starts ORVALE2 again"),
                     ("full speed", "document.getElementById('pace').value = 'full';"
                      " document.getElementById('pace').dispatchEvent(new Event('change'))", "Full speed starts ORVALE2 again"))
        for control, change, question in questions:
            with self.subTest(control=control):
                self.session.evaluate(change)
                self.assertIn(question, self.session.evaluate("document.getElementById('notice').textContent"))
                tap(self.session, "#notice button:nth-of-type(2)")
                self.assertEqual(self.session.evaluate(
                    "[document.getElementById('seed').value, document.getElementById('mono').checked,"
                    " document.getElementById('pace').value]"), ["8", False, "64"])
                time.sleep(0.3)
                self.assertIn("AT 64/S:", screen.text_at(24))
                self.assertSamePage()
        cycle = self.training_cycle(screen)
        self.session.evaluate(questions[0][1])
        tap(self.session, "#notice button:nth-of-type(1)")
        self.session.wait_for_event("Page.loadEventFired")
        self.assertEqual(self.session.evaluate("location.search"), "?pace=64&seed=9")
        # The run was stopped with a key before: its steps are kept.
        status = screen.stored_file("STATUS")
        self.assertGreaterEqual(page.steps_in(status), (cycle - 1) * 7)

    def randomised_weights(self, query, session=None):
        """The weights "9" draws in a page at `query`, in this case's browser or another."""
        screen = page.Page(session, self.url + query) if session else self.open(query)
        screen.to_main_menu()
        screen.session.press("9")
        screen.wait_for_text(12, "WEIGHTS RANDOMIZED AND")
        screen.session.press("k")
        screen.wait_for_main_menu()
        time.sleep(0.5)
        return screen.stored_file("WEIGHTS")

    def test_a_link_with_pace_and_seed_starts_that_way(self):
        screen = self.training_paced("?pace=2&seed=7&mono")
        self.assertIn("AT 2/S:", screen.text_at(24))
        controls = self.session.evaluate("[document.getElementById('pace').value, document.getElementById('seed').value,"
                                         " document.getElementById('mono').checked, document.getElementById('lesson-link').href]")
        self.assertEqual(controls[:3], ["2", "7", True])
        self.assertTrue(controls[3].endswith("?pace=2&seed=7&mono"))
        # The pace the class has now goes into the link.
        tap(self.session, "#faster")
        screen.wait_for(lambda rows: "AT 4/S:" in rows[23], "the doubled pace")
        self.assertEqual(self.session.evaluate("location.search"), "?pace=4&seed=7&mono")
        seeded = self.randomised_weights("?seed=7")
        for query, same in (("?seed=7", True), ("?seed=8", False)):
            with self.subTest(query=query):
                other = browser.Browser()
                self.addCleanup(other.close)
                self.assertEqual(self.randomised_weights(query, other) == seeded, same)

    def test_touch_keys_send_their_keys(self):
        screen = self.open()
        screen.wait_for_text(9, "Version 2.0")
        self.assertTrue(self.session.evaluate("document.getElementById('touch-keys').hidden"))
        # Without a pace "+", "-" and "N" would stop a run: their buttons are off.
        self.assertEqual(self.session.evaluate("['slower', 'faster', 'step', 'pause'].map(id => document.getElementById(id).disabled)"),
                         [True, True, True, False])
        tap(self.session, "#touch-switch")
        self.assertFalse(self.session.evaluate("document.getElementById('touch-keys').hidden"))
        tap(self.session, ".touch-key[data-key='V']")
        screen.wait_for_main_menu()
        tap(self.session, ".touch-key[data-key='8']")
        screen.wait_for_text(12, "STANDARD WEIGHTS LOADED AND")
        tap(self.session, ".touch-key[data-key='Enter']")
        screen.wait_for_main_menu()
        tap(self.session, ".touch-key[data-key='4']")
        screen.wait_for_text(12, "NUMERICAL ANALYSIS IS UNAVAILABLE UNTIL")
        sizes = self.session.evaluate("Array.from(document.querySelectorAll('.touch-key'), k => "
                                      "[k.getBoundingClientRect().width, k.getBoundingClientRect().height])")
        for width, height in sizes:
            self.assertGreaterEqual(min(width, height), 40, "a key too small for a finger")

    def test_the_diagram_follows_the_network(self):
        screen = self.training_paced("?pace=0.25")
        tap(self.session, "#pause")
        screen.wait_for(lambda rows: "PAUSED" in rows[23], "PAUSED on row 24")
        screen.stop_training()
        status = screen.wait_until_stored("STATUS", lambda status: page.steps_in(status) > 0)
        # Kept with STATUS, in the same transaction.
        weights = screen.stored_file("WEIGHTS")
        values = [float(line) for line in weights.decode("ascii").split()]
        lines = self.session.evaluate(LINES)
        self.assertEqual(len(lines), 4 * 5 + 6 * 7)
        self.assertEqual(len(values), len(lines))
        for (weight, _, colour), written in zip(lines, values):
            self.assertAlmostEqual(weight, written, delta=1e-5 * max(1, abs(written)))
            self.assertEqual(colour, "#ff5c5c" if weight < 0 else "#4c9aff")
        # Each layer's widths scaled to its largest weight: the output layer's differ too.
        for layer in (lines[:20], lines[20:]):
            largest = max(abs(weight) for weight, _, _ in layer)
            widths = [width for _, width, _ in layer]
            for weight, width, _ in layer:
                self.assertEqual(width, math.floor(max(0.5, abs(weight) / largest * 8) * 4 + 0.5) / 4)
            self.assertEqual(max(widths), 8)
            self.assertGreater(len(set(widths)), 5)
        neurons = self.session.evaluate(NEURONS)
        self.assertEqual([(layer, n) for layer, n, _, _ in neurons],
                         [("input", n) for n in range(1, 5)] + [("middle", n) for n in range(1, 7)] +
                         [("output", n) for n in range(1, 8)])
        for layer, n, transfer, fill in neurons:
            with self.subTest(layer=layer, neuron=n):
                level = round(min(1, max(0, float(transfer))) * 255)
                self.assertEqual(fill, f"rgb({level},{level},{level})")
        bias = {(layer, n): float(transfer) for layer, n, transfer, _ in neurons}
        self.assertEqual((bias[("input", 4)], bias[("middle", 6)]), (1.0, 1.0))
        # The diagram stays on the last step after the stop.
        self.assertEqual(self.caption_pattern()[0], page.steps_in(status) % 7 or 7)
        self.session.evaluate("document.querySelector('#network .neuron[data-layer=middle][data-neuron=\"3\"]')"
                              ".dispatchEvent(new Event('click'))")
        self.assertIn("screen 4, middle neuron 3", self.session.evaluate("document.getElementById('network-hint').textContent"))
        labels = self.session.evaluate("Array.from(document.querySelectorAll('#network svg text'), text => text.textContent)")
        colours = ["BLUE", "RED", "YELLOW", "VIOLET", "GREEN", "ORANGE", "BROWN"]
        pattern = self.caption_pattern()[0]
        for name, label in zip(colours[:3] + ["bias"], labels[:4]):
            self.assertRegex(label, f"^{name} [01]$")
        for o, (name, label) in enumerate(zip(colours, labels[4:11]), start=1):
            self.assertEqual(label, f"{int(o == pattern)} {name}")
        self.assertIn(f"({colours[pattern - 1]})", self.session.evaluate(CAPTION))

    def test_the_hint_follows_the_steps(self):
        screen = self.training_paced("?pace=0.25")
        tap(self.session, "#pause")
        screen.wait_for(lambda rows: "PAUSED" in rows[23], "PAUSED on row 24")
        neuron = "#network .neuron[data-layer=output][data-neuron=\"2\"]"
        tap(self.session, neuron)
        for step in range(3):
            with self.subTest(step=step):
                transfer = self.session.evaluate(f"document.querySelector('{neuron}').firstElementChild.getAttribute('data-transfer')")
                self.assertIn(f"(transfer value {float(transfer):.5f})",
                              self.session.evaluate("document.getElementById('network-hint').textContent"))
                before = self.caption_pattern()
                tap(self.session, "#step")
                deadline = time.monotonic() + 10
                while self.caption_pattern() == before:
                    self.assertLess(time.monotonic(), deadline, "the diagram did not show the next step")
                    time.sleep(0.05)

    def test_the_caption_is_read_with_the_screen(self):
        self.training_paced("?pace=0.25")
        for width, height in ((1280, 720), (1920, 1080)):
            with self.subTest(width=width, height=height):
                self.session.command("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                                     deviceScaleFactor=1, mobile=False)
                time.sleep(0.3)
                caption, screen = self.session.evaluate(
                    "[document.querySelector('#network figcaption'), document.getElementById('screen')]"
                    ".map(node => parseFloat(getComputedStyle(node).fontSize))")
                self.assertGreaterEqual(caption, 0.6 * screen)

    def test_block_and_line_characters_meet_without_seams(self):
        screen = self.training_paced("?pace=0.25")
        tap(self.session, "#pause")
        screen.wait_for(lambda rows: "PAUSED" in rows[23], "PAUSED on row 24")
        for ratio in (1, 2):
            with self.subTest(density=ratio):
                self.session.command("Emulation.setDeviceMetricsOverride", session=True, width=1280, height=800,
                                     deviceScaleFactor=ratio, mobile=False)
                time.sleep(0.5)
                for row, what in ((8, "the input bars"), (5, "the frame's double line")):
                    runs = self.lit_runs(row)
                    widest = max(runs, key=lambda run: run[1])
                    self.assertGreater(widest[1], 150 * ratio, f"{what}: no long run of one colour")

    def lit_runs(self, row):
        """The runs of one colour along the pixel row of a screen row that is lit the most: the
        middle of a bar, or the line of a frame; (colour, length) each."""
        left, top, width, height = self.session.evaluate(
            f"(() => {{ const r = document.querySelectorAll('#rows .row')[{row - 1}].getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        shot = self.session.command("Page.captureScreenshot", session=True, format="png", captureBeyondViewport=False,
                                    clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})["data"]
        pixels = png.read(base64.b64decode(shot))
        brightest = max(pixels, key=lambda line: sum(sum(colour) for colour in line))
        runs = []
        for colour in brightest:
            if runs and runs[-1][0] == colour:
                runs[-1][1] += 1
            else:
                runs.append([colour, 1])
        return runs


if __name__ == "__main__":
    unittest.main()
