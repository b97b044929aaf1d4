"""The browser on a damaged disc: the four sample archives read through
bad_sector_fs with one sector of reviews.dbf unreadable. The program starts,
a warning names the file, how many records could not be read and which, the
menu follows, the reviews window shows its records, and Uscita ends it. Read
and driven over the real AT-SPI bus, as a screen reader does.

    damaged_disc_browser_test.py BAD_SECTOR_FS PROGRAM SAMPLES_FOLDER
        (under tests/support/with_xvfb.sh, with Debian's /usr/bin/python3)

Reports itself skipped (77) where /dev/fuse or the FUSE mount is missing."""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "accessibility"))

from at_spi_session import Session, wait_for  # noqa: E402
from damaged_mount import SKIPPED, DamagedMount, Unavailable  # noqa: E402

ARCHIVES = ("reviews.dbf", "cd_demos.dbf", "patches.dbf", "company.dbf")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def browse(program, folder):
    with Session() as session:
        import pyatspi

        process = session.start([program, folder])

        def application():
            if process.poll() is not None:
                raise SystemExit("the program ended at start-up with status %d" % process.returncode)
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == process.pid:
                    return app
            return None

        app = wait_for("the program on the accessibility bus", application)

        def showing(node):
            return pyatspi.STATE_SHOWING in set(node.getState().getStates())

        def window_named(name):
            return wait_for("the window '%s'" % name, lambda: next(
                (w for w in app if w is not None and w.name == name and showing(w)), None))

        def find(node, role, depth=5):
            found = []
            for child in node:
                if child is None:
                    continue
                if child.getRoleName() == role:
                    found.append(child)
                if depth > 0:
                    found += find(child, role, depth - 1)
            return found

        def press(node):
            action = node.queryAction()
            action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))

        warning = window_named("Warning")
        texts = [label.name for label in find(warning, "label")]
        expected = "%s: 3 records could not be read (Input/output error): records 22-24" % \
            os.path.join(folder, "reviews.dbf")
        check(expected in texts, "the warning says %r, not %r" % (expected, texts))
        press(wait_for("the warning's OK", lambda: [b for b in find(warning, "push button")
                                                  if b.name == "OK"])[0])

        menu = window_named("Menu Principale \u2014 Quorvel DISC")
        entry = [b for b in find(menu, "push button", 1) if b.name == "Database Recensioni"]
        check(len(entry) == 1, "the menu's reviews entry")
        press(entry[0])
        reviews = window_named("Database Recensioni \u2014 Quorvel DISC")
        def text_of(node):
            try:
                return node.queryText().getText(0, -1)
            except NotImplementedError:
                return node.name

        shown = [text_of(label) for label in find(reviews, "label", 1)]
        check("Ottobit Rally 2003" in shown, "the reviews window shows its first record: %r" % shown)

        exit_entry = [b for b in find(menu, "push button", 1) if b.name == "Uscita"]
        press(exit_entry[0])
        status = process.wait(timeout=20)
        check(status == 0, "the program ends with status 0 after Uscita, not %s" % status)


def main(fs, program, samples):
    work = tempfile.mkdtemp(prefix="damaged-browser-")
    try:
        for name in ARCHIVES:
            shutil.copy(os.path.join(samples, name), work)
        with DamagedMount(fs, work, bad={"reviews.dbf": [10]}) as mount:
            browse(program, mount.path)
    except Unavailable as e:
        print("skipped: %s" % e)
        return SKIPPED
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
