"""ORVALE2's page at the sizes of a classroom, in headless Chromium: on a projector the screen and
every control are in view without scrolling; on a phone the screen fills the width and the
controls come below it, inside the width.

As page_test.py: ORVALE_WEB_PAGE names the folder of orvale2.html.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from page_test import PageCase  # noqa: E402

# The screen's rows, its text's size, the window, and each control (its id, text or class) with
# its rectangle.
LAYOUT = """(() => {
  // Inside a closed "Files" (the browser keeps its boxes though it does not show them).
  const hidden = node => { const d = node.closest('details'); return d !== null && !d.open && !node.closest('summary'); };
  const box = node => { const r = node.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const controls = Array.from(document.querySelectorAll('.controls button, .controls select, .controls input,'
                                                        + ' .controls a, .controls summary'))
    .filter(node => node.getClientRects().length > 0 && !hidden(node))
    .map(node => [node.id || node.textContent.trim() || node.className, box(node)]);
  return { screen: box(document.getElementById('rows')),
           font: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
           window: [innerWidth, innerHeight], controls: controls };
})()"""


class LayoutTest(PageCase):
    def layout_at(self, width, height, phone):
        self.session.command("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                             deviceScaleFactor=3 if phone else 1, mobile=phone)
        self.session.command("Emulation.setTouchEmulationEnabled", session=True, enabled=phone)
        screen = self.open("?pace=0.5&seed=8")
        screen.wait_for_text(9, "Version 2.0")
        return self.session.evaluate(LAYOUT)

    def test_a_projector_shows_the_screen_and_every_control(self):
        for width, height in ((1024, 768), (1280, 720), (1366, 768), (1920, 1080)):
            with self.subTest(width=width, height=height):
                layout = self.layout_at(width, height, phone=False)
                self.assertGreater(len(layout["controls"]), 8)
                for name, (left, top, right, bottom) in [["screen", layout["screen"]]] + layout["controls"]:
                    self.assertGreaterEqual(min(left, top), 0, name)
                    self.assertLessEqual(right, width, name)
                    self.assertLessEqual(bottom, height, name)
                self.assertGreaterEqual(layout["font"], 16)

    def test_a_phone_has_the_screen_across_its_width_and_the_controls_below(self):
        for width, height, smallest_font in ((844, 390, 9), (390, 844, 7.5)):
            with self.subTest(width=width, height=height):
                layout = self.layout_at(width, height, phone=True)
                left, top, right, bottom = layout["screen"]
                self.assertGreaterEqual(right - left, 0.95 * width)
                self.assertGreaterEqual(layout["font"], smallest_font)
                names = [name for name, _ in layout["controls"]]
                self.assertIn("step", names)
                self.assertIn("Enter", names)  # the touch keys, on by themselves on a touch screen
                for name, (control_left, control_top, control_right, _) in layout["controls"]:
                    self.assertGreaterEqual(control_left, 0, name)
                    self.assertLessEqual(control_right, width, name)
                    self.assertGreaterEqual(control_top, bottom, name)


if __name__ == "__main__":
    unittest.main()
