"""Training pattern steps per second in the page, against the native headless benchmark, both
pinned to the same core in the same run.

    training_speed.py [--core N] [--seconds S] [--page build-web] [--bench build/bin/demo_bench]

The native figure is demo_bench's TrainingRunWithStatusScreen (the live status screen drawn into
the model at every step). In the page: standard weights ("8"), a training run ("2") of S seconds
with the status screen shown, a key; the steps are read from STATUS in the page's storage.
"""
import argparse
import json
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import browser  # noqa: E402
import page  # noqa: E402
import serve  # noqa: E402


def native_steps_per_second(bench, core):
    output = subprocess.run(["taskset", "-c", str(core), bench, "--benchmark_filter=TrainingRunWithStatusScreen",
                             "--benchmark_format=json", "--benchmark_repetitions=3",
                             "--benchmark_report_aggregates_only=true"],
                            check=True, capture_output=True, text=True).stdout
    for run in json.loads(output)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            return run["items_per_second"]
    raise RuntimeError("no median in the benchmark's output")


def page_steps_per_second(folder, core, seconds):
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
        return page.steps_in(status) / (end - start)
    finally:
        session.close()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--page", default=os.path.join(TOP, "build-web"))
    parser.add_argument("--bench", default=os.path.join(TOP, "build", "bin", "demo_bench"))
    arguments = parser.parse_args()
    native = native_steps_per_second(arguments.bench, arguments.core)
    in_page = page_steps_per_second(arguments.page, arguments.core, arguments.seconds)
    print(f"native headless: {native / 1e6:.3f} million pattern steps per second")
    print(f"in the page:     {in_page / 1e6:.3f} million pattern steps per second")
    print(f"page / native:   {in_page / native:.2f}")


if __name__ == "__main__":
    main()
