"""The environment's page in headless Chromium: the suite's programs each in a worker of its own,
a program waiting for the one it started, the one store of files they share (kept over a reload),
uploads, and the own-data path from START to downloaded answers, compared with the native
programs' files byte for byte.

ORVALE_WEB_PAGE names the folder of the pages (scripts/build-web), ORVALE_NATIVE_PROGRAMS the folder
of the native programs. Each case has a browser of its own, with a fresh profile, so the page starts
with no files.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page  # noqa: E402
from page_test import PageCase  # noqa: E402

NATIVE = os.environ.get("ORVALE_NATIVE_PROGRAMS", "")

TRAIN_CSV = b"0,0,0\n0,1,1\n1,0,1\n1,1,0\n"
QUESTIONS_CSV = b"1,1\n0,1\n0,0\n1,0\n"

# Runs a command line in the page as a form does; resolves to its exit status and what it printed.
RUN = """
new Promise(resolve => WebPrograms.runCommand(%s, (status, printed) =>
  resolve({status: status, printed: new TextDecoder().decode(printed)})))
"""

# Chooses files for the page's upload control as a user does.
UPLOAD = """
(() => {
  const chosen = new DataTransfer();
  for (const [name, bytes] of %s) chosen.items.add(new File([new Uint8Array(bytes)], name));
  const input = document.getElementById('add-files');
  input.files = chosen.files;
  input.dispatchEvent(new Event('change'));
})()
"""

NOTICE = "document.getElementById('notice').textContent"


class EnvironmentCase(PageCase):
    PAGE_FILE = "environment.html"

    def setUp(self):
        super().setUp()
        self.session.command("Emulation.setDeviceMetricsOverride", session=True, width=1400, height=900,
                             deviceScaleFactor=1, mobile=False)
        self.screen = page.Page(self.session, self.url + self.PAGE_FILE)
        self.screen.wait_for_text(24, "<< PRESS SPACEBAR TO ACCESS MENU >>")

    def run_command(self, *words):
        return self.session.evaluate(RUN % json.dumps(list(words)), timeout=60)

    def upload(self, files):
        """Uploads [(name, bytes)] through the page's control; returns the page's notice."""
        before = self.session.evaluate(NOTICE)
        self.session.evaluate(UPLOAD % json.dumps([[name, list(data)] for name, data in files]))
        deadline = time.monotonic() + 10
        while self.session.evaluate(NOTICE) == before:
            if time.monotonic() > deadline:
                raise page.PageError("the upload was not answered")
            time.sleep(0.05)
        return self.session.evaluate(NOTICE)

    def type(self, text, then="Enter"):
        for character in text:
            self.session.press(character)
        if then:
            self.session.press(then)

    def run_form(self, form, fields):
        """Fills a form beside the screen and runs its program; returns what it printed and its
        status line."""
        script = f"const form = document.getElementById({json.dumps(form)});"
        for name, value in fields.items():
            script += f"form.querySelector('[name={json.dumps(name)}]').value = {json.dumps(value)};"
        self.session.evaluate(f"(() => {{ {script} delete form.dataset.status; form.querySelector('button').click(); }})()")
        deadline = time.monotonic() + 30
        while self.session.evaluate(f"document.getElementById({json.dumps(form)}).dataset.status") is None:
            if time.monotonic() > deadline:
                raise page.PageError(f"{form} did not end")
            time.sleep(0.05)
        return self.session.evaluate(f"""(() => {{ const form = document.getElementById({json.dumps(form)});
            return [form.querySelector('.printed')?.textContent ?? '', form.querySelector('.status').textContent]; }})()""")

    def menu(self, key):
        """Opens center's menu and chooses an item by its key."""
        self.session.evaluate("document.getElementById('screen').focus()")
        self.session.press(" ")
        self.session.press(key)
        self.session.press("Enter")

    def wait_for_row(self, text, timeout=30):
        return self.screen.wait_for(lambda rows: any(text in row for row in rows), repr(text), timeout)


class ChoiceTest(EnvironmentCase):
    CHOICE = "!!document.getElementById('choice')"

    def test_the_bare_address_offers_both_and_a_lesson_link_goes_straight_to_orvale2(self):
        self.session.open(self.url)
        self.assertTrue(self.session.evaluate(self.CHOICE))
        self.assertEqual(self.session.evaluate("document.getElementById('screen').dataset.state"), "loading")
        self.session.evaluate("document.getElementById('choose-environment').click()")
        self.session.wait_for_event("Page.loadEventFired")
        self.assertTrue(self.session.evaluate("location.pathname") == "/environment.html")
        self.screen.wait_for_text(24, "<< PRESS SPACEBAR TO ACCESS MENU >>")

        lesson = page.Page(self.session, self.url + "?pace=0.5&seed=8")
        self.assertFalse(self.session.evaluate(self.CHOICE))
        lesson.wait_for_text(9, "Version 2.0")
        # Once ORVALE2 ran in a tab, the bare address (a reload, a switch turned off) stays on it.
        self.session.open(self.url)
        self.assertFalse(self.session.evaluate(self.CHOICE))
        lesson.wait_for_text(9, "Version 2.0")


class ProgramsTest(EnvironmentCase):
    def test_each_program_starts_in_a_worker_and_ends_with_its_status(self):
        cases = [
            (["start", "--version"], 0, "START 1.0"),
            (["center", "--version"], 0, "center 1.0"),
            (["create", "--version"], 0, "create 1.0"),
            (["train", "--version"], 0, "train 1.0"),
            (["use", "--version"], 0, "use 1.0"),
            (["getrange", "--version"], 0, "getrange 1.0"),
            (["newsheet", "--version"], 0, "newsheet 1.0"),
            (["namerange", "--version"], 0, "namerange 1.0"),
            (["getrange", "NOSUCH.WKS"], 1, "getrange: NOSUCH.WKS not found."),
            (["newsheet", "--no-such-option"], 1, "newsheet: unknown option '--no-such-option'"),
            (["putrange", "a", "b"], 1, "Invalid arguments."),
        ]
        for words, status, printed in cases:
            with self.subTest(words=words):
                ran = self.run_command(*words)
                self.assertEqual(ran["status"], status, ran["printed"])
                self.assertIn(printed, ran["printed"])

    def test_a_program_waits_for_the_one_it_starts_and_reads_what_it_wrote(self):
        # create runs getrange for the worksheet's TRAINDATA and reads the range-data file it
        # wrote; the network file it then writes is there for the next program.
        self.upload([("train.csv", TRAIN_CSV), ("questions.csv", QUESTIONS_CSV)])
        printed, status = self.run_form("newsheet-form", {"dest": "XOR.WKS",
                                        "ranges": "TRAINDATA=train.csv TESTDATA=questions.csv RESULTS=4x1"})
        self.assertEqual(status, "newsheet ended with exit status 0")
        self.assertIn("TRAINDATA A1..C4", printed)
        self.menu("c")
        self.wait_for_row("Enter name of the new network file")
        self.type("XOR")
        self.type("XOR")
        for count in ("2", "1", "4"):
            time.sleep(0.2)
            self.type(count)
        self.wait_for_row("XOR.NET created with 4 records. Train it next.")
        self.assertIn("traindata.tva", self.screen.stored_names())
        network = self.screen.wait_until_stored("XOR.NET", lambda contents: len(contents) > 0)
        ran = self.run_command("getrange", "XOR.WKS")
        self.assertEqual(ran, {"status": 0, "printed": "TRAINDATA\tA1..C4\nTESTDATA\tA6..B9\nRESULTS\tA11..A14\n"})
        # A reload keeps every file, and the programs started then read them.
        self.session.reload()
        self.screen.wait_for_text(24, "<< PRESS SPACEBAR TO ACCESS MENU >>")
        self.assertEqual(self.screen.stored_file("XOR.NET"), network)
        self.assertEqual(self.run_command("getrange", "XOR.WKS")["status"], 0)
        listed = self.session.evaluate("Array.from(document.querySelectorAll('#file-list a'), link => link.textContent)")
        self.assertEqual(listed, ["XOR.NET", "XOR.WKS", "questions.csv", "train.csv", "traindata.tva"])


    def test_leaving_the_environment_ends_it_with_its_status_and_it_starts_again(self):
        self.menu("q")
        status = "document.getElementById('start-status').textContent"
        deadline = time.monotonic() + 10
        while self.session.evaluate(status) == "":
            if time.monotonic() > deadline:
                raise page.PageError("center's end was not shown")
            time.sleep(0.05)
        self.assertEqual(self.session.evaluate(status), "center ended with exit status 0")
        self.session.evaluate("document.getElementById('start').click()")
        self.screen.wait_for_text(24, "<< PRESS SPACEBAR TO ACCESS MENU >>")


class UploadTest(EnvironmentCase):
    def test_every_kind_is_taken_and_a_wrong_or_too_large_one_refused_with_nothing_lost(self):
        worksheet = bytes([0, 0, 2, 0, 4, 4, 1, 0, 0, 0])
        taken = [("data.csv", b"1,2\n"), ("data.tva", b"1\n"), ("SHEET.WKS", worksheet),
                 ("SHEET.WK1", worksheet), ("MINE.NET", b"2 1 1\n")]
        self.assertEqual(self.upload(taken), "Uploaded data.csv, data.tva, SHEET.WKS, SHEET.WK1, MINE.NET.")
        refused = [
            ("data.csv", b"a\0b", "data.csv (not a text file)"),
            ("SHEET.WKS", b"1,2\n", "SHEET.WKS (not a 1-2-3 or Symphony worksheet)"),
            ("book.xlsx", b"PK\3\4", "book.xlsx (not a CSV file, range data, worksheet or network file"),
            ("big.csv", b"1," * (1 << 19) + b"1", "big.csv (larger than 1 MB)"),
        ]
        for name, contents, why in refused:
            with self.subTest(name=name, why=why):
                self.assertIn("Not uploaded: " + why, self.upload([(name, contents)]))
        for name, contents in taken:
            self.assertEqual(self.screen.stored_file(name), contents)
        self.assertEqual(self.screen.stored_names(), sorted(name for name, _ in taken))
        # The programs read what was uploaded.
        self.assertEqual(self.run_command("getrange", "SHEET.WKS"), {"status": 0, "printed": "SHEET.WKS has no named ranges.\n"})
        self.run_form("delete-form", {"name": "data.tva"})
        self.assertNotIn("data.tva", self.screen.stored_names())


@unittest.skipUnless(os.path.isfile(os.path.join(NATIVE, "newsheet")), "no native programs in ORVALE_NATIVE_PROGRAMS")
class OwnDataTest(EnvironmentCase):
    def native(self, folder, *words):
        subprocess.run([os.path.join(NATIVE, words[0])] + list(words[1:]), cwd=folder, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_from_a_csv_to_the_answers_the_same_bytes_as_in_a_terminal(self):
        folder = tempfile.mkdtemp(prefix="orvale-own-data-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, contents in (("train.csv", TRAIN_CSV), ("questions.csv", QUESTIONS_CSV)):
            with open(os.path.join(folder, name), "wb") as file:
                file.write(contents)
        self.native(folder, "newsheet", "XOR.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=4x1")
        # create draws its first weights from the clock: the page trains the same untrained file.
        self.native(folder, "create", "XOR", "--from", "XOR", "--inputs", "2", "--outputs", "1", "--middle", "4")
        with open(os.path.join(folder, "XOR.NET"), "rb") as file:
            untrained = file.read()
        self.native(folder, "train", "XOR")
        self.native(folder, "use", "XOR", "XOR")
        self.native(folder, "getrange", "results.wks", "RESULTS", "answers.csv")

        self.upload([("train.csv", TRAIN_CSV), ("questions.csv", QUESTIONS_CSV), ("XOR.NET", untrained)])
        self.run_form("newsheet-form", {"dest": "XOR.WKS", "ranges": "TRAINDATA=train.csv TESTDATA=questions.csv RESULTS=4x1"})
        self.menu("t")
        self.wait_for_row("Enter name of network file to be trained")
        self.type("XOR")
        for _ in range(3):
            time.sleep(0.3)
            self.session.press("Enter")
        rows = self.wait_for_row("XOR.NET saved after cycle", timeout=120)
        # Beside the screen, the network trained and the errors of every one of its cycles.
        saved = next(row for row in rows if "saved after cycle" in row)
        cycle = int(saved.split("saved after cycle ")[1].split(",")[0])
        drawn = self.session.evaluate("TrainingDiagram.drawn()")
        self.assertEqual(drawn, {"shape": [2, 4, 1], "cycles": cycle + 1, "lastCycle": cycle, "firstCycle": 0})
        self.assertFalse(self.session.evaluate("document.getElementById('training').hidden"))
        self.session.press("k")
        self.screen.wait_for_text(24, "<< PRESS SPACEBAR TO ACCESS MENU >>")
        self.menu("u")
        self.wait_for_row("Enter name of trained network file to be used:")
        self.type("XOR")
        self.wait_for_row("Enter name of worksheet with TESTDATA / RESULTS ranges:")
        self.type("XOR")
        self.wait_for_row("Network feedforward results stored in RESULTS.WKS file.", timeout=60)
        printed, status = self.run_form("getrange-form", {"worksheet": "results.wks", "range": "RESULTS",
                                                          "output": "answers.csv"})
        self.assertEqual(status, "getrange ended with exit status 0", printed)
        for name in ("XOR.WKS", "XOR.NET", "results.wks", "answers.csv"):
            with self.subTest(file=name), open(os.path.join(folder, name), "rb") as file:
                self.assertEqual(self.screen.stored_file(name), file.read())


    def test_a_whole_run_from_one_csv_the_same_worksheet_as_in_a_terminal(self):
        records = b"length,width,kind\n" + b"".join(
            b"%d.%d,%d.5,%s\n" % (n % 7, n % 3, n % 5, b"wide" if n % 2 else b"long") for n in range(12))
        folder = tempfile.mkdtemp(prefix="orvale-data-set-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "records.csv"), "wb") as file:
            file.write(records)
        self.native(folder, "newsheet", "KINDS.WKS", "--from", "records.csv", "--classes", "kind", "--test", "1/3",
                    "--seed", "7", "--header")
        self.upload([("records.csv", records)])
        self.session.evaluate("document.querySelector('#newsheet-form [name=\"--header\"]').checked = true")
        printed, status = self.run_form("newsheet-form", {"dest": "KINDS.WKS", "ranges": "", "from": "records.csv",
                                                          "classes": "kind", "test": "1/3", "seed": "7"})
        self.assertEqual(status, "newsheet ended with exit status 0", printed)
        self.assertIn("CLASSES", printed)
        with open(os.path.join(folder, "KINDS.WKS"), "rb") as file:
            self.assertEqual(self.screen.stored_file("KINDS.WKS"), file.read())


if __name__ == "__main__":
    unittest.main()
