"""The network's exponential as the page's build compiles it: its four-lane version against the
single-value one over every float, bit for bit, the parts of the inputs in node processes side by
side (the build has no threads).

ORVALE_WEB_PAGE names the folder of the page's build (scripts/build-web), whose bin folder holds
demo_exponential_check.js.
"""
import os
import shutil
import subprocess
import sys

PARTS = min(6, os.cpu_count() or 1)


def main():
    check = os.path.join(os.environ.get("ORVALE_WEB_PAGE", ""), "bin", "demo_exponential_check.js")
    node = shutil.which("node") or shutil.which("nodejs")
    if not os.path.isfile(check) or not node:
        print(f"needs node and {check} (scripts/build-web)", file=sys.stderr)
        return 1
    runs = [subprocess.Popen([node, check, "1", str(PARTS), str(part)], stdout=subprocess.PIPE, text=True)
            for part in range(PARTS)]
    failed = False
    for part, run in enumerate(runs):
        output = run.communicate()[0]
        print(f"part {part} of {PARTS}: {output.strip()}")
        failed = failed or run.returncode != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
