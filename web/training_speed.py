"""Training pattern steps per second in the page, against the native program making the same
steps, both pinned to the same core in the same run.

    training_speed.py [--core N] [--seconds S] [--rounds R] [--page build-web]
                      [--native build-web-tests/bin/web_standard_steps]

In the page: standard weights ("8"), a training run ("2") of S seconds with the status screen
shown, a key; the steps are read from STATUS in the page's storage. Natively: web_standard_steps
(scripts/test-web builds it) makes as many steps from the standard weights through the same
training run, status screen and files. A step costs more as the training goes on (the weight
changes get tiny, and numbers that small are slow on the processor), so the two are timed over
the same steps. R rounds of the two, the median ratio.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import browser  # noqa: E402
import page  # noqa: E402
import serve  # noqa: E402


def native_steps_per_second(program, core, steps):
    with tempfile.TemporaryDirectory(prefix="orvale-training-speed-") as folder:
        start = time.monotonic()
        subprocess.run(["taskset", "-c", str(core), program, str(steps)], check=True, cwd=folder,
                       stdout=subprocess.DEVNULL)
        return steps / (time.monotonic() - start)


def page_steps_and_seconds(folder, core, seconds):
    server = serve.make_server(folder, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    chromium = browser.find_chromium()
    if not chromium:
        raise browser.BrowserError("chromium is not installed")
    session = browser.Browser(executable=chromium, launcher=["taskset", "-c", str(core)])
    try:
        screen = page.Page(session, f"http://127.0.0.1:{server.server_address[1]}/")
        screen.to_main_menu()
        screen.load_standard_weights()
        session.press("2")
        screen.wait_for_text(6, "INPUT NEURONS")
        start = time.monotonic()
        time.sleep(seconds)
        end = screen.stop_training()
        status = screen.wait_until_stored("STATUS", lambda status: page.steps_in(status) > 0)
        return page.steps_in(status), end - start
    finally:
        session.close()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--page", default=os.path.join(TOP, "build-web"))
    parser.add_argument("--native", default=os.path.join(TOP, "build-web-tests", "bin", "web_standard_steps"))
    arguments = parser.parse_args()
    ratios = []
    for _ in range(arguments.rounds):
        steps, seconds = page_steps_and_seconds(arguments.page, arguments.core, arguments.seconds)
        in_page = steps / seconds
        native = native_steps_per_second(arguments.native, arguments.core, steps)
        ratios.append(in_page / native)
        print(f"{steps} steps: in the page {in_page / 1e6:.3f} million per second, natively "
              f"{native / 1e6:.3f} million, page / native {in_page / native:.2f}")
    print(f"page / native: {statistics.median(ratios):.2f} (median of {len(ratios)})")


if __name__ == "__main__":
    main()
