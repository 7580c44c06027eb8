"""Paced training runs in the page against the paces asked for, the browser on one core.

    page_paces.py [--core N] [--page build-web] [PACE ...]

For each pace the page is opened with ?pace=PACE, loads the standard weights ("8") and trains
("2") for ten seconds or more, a whole number of periods and a half, so that no step falls near
the moment the run stops; the steps on record in STATUS are set against the steps the pace makes
from the key that starts the run to the key that stops it (the first at once, then one a
period). A pace more than 2 % off is named at the end.
"""
import argparse
import math
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import browser  # noqa: E402
import page  # noqa: E402
import serve  # noqa: E402

PACES = [0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768,
         65536, 12500, 25000, 50000, 100000]


def run_seconds(pace):
    """Ten seconds or more: a whole number of periods and a half."""
    return (math.ceil(10 * pace) + 0.5) / pace


def steps_at(session, url, pace):
    """The steps a run at the pace makes, and the seconds from its first key to its last."""
    screen = page.Page(session, f"{url}?pace={pace:g}")
    screen.to_main_menu()
    screen.load_standard_weights()
    started = time.monotonic()
    session.press("2")
    screen.wait_for_text(6, "INPUT NEURONS")
    time.sleep(max(run_seconds(pace) - (time.monotonic() - started), 0))
    stopped = screen.stop_training()
    status = screen.wait_until_stored("STATUS", lambda status: page.steps_in(status) > 0)
    return page.steps_in(status), stopped - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--page", default=os.path.join(TOP, "build-web"))
    parser.add_argument("paces", nargs="*", type=float, default=PACES)
    arguments = parser.parse_args()
    server = serve.make_server(arguments.page, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    chromium = browser.find_chromium()
    if not chromium:
        raise browser.BrowserError("chromium is not installed")
    session = browser.Browser(executable=chromium, launcher=["taskset", "-c", str(arguments.core)])
    off_pace = []
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/"
        print(f"{'pace':>10} {'seconds':>10} {'expected':>10} {'measured':>9} {'off':>8}")
        for pace in arguments.paces:
            measured, seconds = steps_at(session, url, pace)
            expected = math.floor(seconds * pace) + 1
            off = (measured - expected) / expected * 100
            print(f"{pace:>10g} {seconds:>10.3f} {expected:>10d} {measured:>9d} {off:>+7.2f}%", flush=True)
            if abs(off) > 2:
                off_pace.append(f"{pace:g}")
    finally:
        session.close()
        server.shutdown()
    if off_pace:
        print("More than 2 % off: " + " ".join(off_pace))
        return 1
    print("Every pace kept within 2 %.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
