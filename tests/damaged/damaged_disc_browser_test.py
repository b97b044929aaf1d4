"""The browser on a damaged disc: the four sample archives read through
bad_sector_fs with one sector of reviews.dbf unreadable. The program starts,
a warning names the file, how many records could not be read and which, the
menu follows, the reviews window shows its records, and Uscita ends it. Then
on a slow drive (20 KB/s: the archives take about 7 s): the menu shows while
they are read, saying which file and how far; the reviews window asked for
meanwhile shows its records once they are read; and Uscita ends the program
while it reads. Last, installed beside a mount below /media/$USER that
answers no lookup for a minute: the menu comes all the same (where /media
cannot be written, this part is left out). Read and driven over the real
AT-SPI bus, as a screen reader does.

    damaged_disc_browser_test.py BAD_SECTOR_FS PROGRAM SAMPLES_FOLDER
        (under tests/support/with_xvfb.sh, with Debian's /usr/bin/python3)

Reports itself skipped (77) where /dev/fuse or the FUSE mount is missing."""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "accessibility"))

from at_spi_session import Session, wait_for  # noqa: E402
from damaged_mount import DamagedMount, Unavailable  # noqa: E402
from test_run import check, run_test  # noqa: E402

ARCHIVES = ("reviews.dbf", "cd_demos.dbf", "patches.dbf", "company.dbf")
MENU = "Menu Principale \u2014 Quorvel DISC"
REVIEWS = "Database Recensioni \u2014 Quorvel DISC"

class Program:
    """The program started in `session`, as the accessibility bus shows it."""

    def __init__(self, session, argv):
        import pyatspi
        self.pyatspi = pyatspi
        self.process = session.start(argv)
        self.app = wait_for("the program on the accessibility bus", self._application)

    def _application(self):
        if self.process.poll() is not None:
            raise SystemExit("the program ended at start-up with status %d" %
                             self.process.returncode)
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def showing(self, node):
        return self.pyatspi.STATE_SHOWING in set(node.getState().getStates())

    def window(self, name, seconds=20):
        return wait_for("the window '%s'" % name, lambda: next(
            (w for w in self.app if w is not None and w.name == name and self.showing(w)), None),
            seconds)

    def find(self, node, role, depth=5):
        found = []
        for child in node:
            if child is None:
                continue
            if child.getRoleName() == role:
                found.append(child)
            if depth > 0:
                found += self.find(child, role, depth - 1)
        return found

    def press(self, node):
        action = node.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))

    def entry(self, window, name):
        found = [b for b in self.find(window, "push button", 1) if b.name == name]
        check(len(found) == 1, "the entry '%s'" % name)
        return found[0]

    @staticmethod
    def text_of(node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return node.name

    def labels(self, window):
        return [self.text_of(label) for label in self.find(window, "label", 1)]

    def exit_by_menu(self, menu, seconds=20):
        self.press(self.entry(menu, "Uscita"))
        status = self.process.wait(timeout=seconds)
        check(status == 0, "the program ends with status 0 after Uscita, not %s" % status)


def damaged(session, program, folder):
    p = Program(session, [program, folder])
    warning = p.window("Warning")
    expected = "%s: 3 records could not be read (Input/output error): records 22-24" % \
        os.path.join(folder, "reviews.dbf")
    texts = [label.name for label in p.find(warning, "label")]
    check(expected in texts, "the warning says %r, not %r" % (expected, texts))
    p.press(wait_for("the warning's OK", lambda: [b for b in p.find(warning, "push button")
                                                if b.name == "OK"])[0])
    wait_for("the warning to close", lambda: not p.showing(warning))
    menu = p.window(MENU)
    p.press(p.entry(menu, "Database Recensioni"))
    reviews = p.window(REVIEWS)
    check("Ottobit Rally 2003" in p.labels(reviews),
          "the reviews window shows its first record: %r" % p.labels(reviews))
    p.exit_by_menu(menu)


def slow(session, program, folder):
    for end_while_reading in (False, True):
        p = Program(session, [program, folder])
        menu = p.window(MENU)

        def reading():
            return [label.name for label in p.find(menu, "label", 1)
                    if label.name.startswith("Lettura di ") and p.showing(label)]

        line = reading()
        check(len(line) == 1 and line[0].endswith("%"),
              "the menu shows while the archives are read, saying so: %r" % line)
        if end_while_reading:
            p.exit_by_menu(menu, seconds=10)
            continue
        p.press(p.entry(menu, "Database Recensioni"))
        reviews = p.window(REVIEWS, 60)
        check("Ottobit Rally 2003" in p.labels(reviews),
              "the reviews window asked for while reading shows its first record: %r" %
              p.labels(reviews))
        wait_for("the reading to end", lambda: not reading(), 60)
        p.exit_by_menu(menu)


def dead_mount(session, fs, program, samples, work):
    """Installed (no archives beside the program, the samples in its data
    folder) with a mount below /media/$USER whose every lookup answers after
    a minute: the menu still comes, from the data folder's archives."""
    user = "quorvel-dead-mount-%d" % os.getpid()
    prefix = os.path.join(work, "prefix")
    os.makedirs(os.path.join(prefix, "bin"))
    os.makedirs(os.path.join(prefix, "share", "quorvel-disc"))
    installed = os.path.join(prefix, "bin", "quorvel-disc")
    shutil.copy(program, installed)
    for name in ARCHIVES:
        shutil.copy(os.path.join(samples, name), os.path.join(prefix, "share", "quorvel-disc"))
    empty = os.path.join(work, "empty")
    os.mkdir(empty)
    try:
        mount = DamagedMount(fs, empty, lookup_delay=60, at=os.path.join("/media", user))
        mount.__enter__()
    except Unavailable as e:
        print("dead mount not tried: %s" % e)
        return
    try:
        os.environ["USER"] = user
        p = Program(session, [installed])
        menu = p.window(MENU, 20)
        p.press(p.entry(menu, "Database Recensioni"))
        reviews = p.window(REVIEWS)
        check("Ottobit Rally 2003" in p.labels(reviews),
              "with a dead mount, the data folder's reviews are read: %r" % p.labels(reviews))
        # Uscita closes the program's windows at once. The process itself
        # can end only once the system has answered the search's lookup,
        # which the kernel does not give up: when the mount goes, below.
        p.press(p.entry(menu, "Uscita"))
        wait_for("the program's windows to close", lambda: p.process.poll() is not None or
                 not any(w is not None and p.showing(w) for w in p.app), 10)
    finally:
        mount.__exit__(None, None, None)
    status = p.process.wait(timeout=20)
    check(status == 0, "with a dead mount, the program ends with 0 once it goes, not %s" % status)


def main(fs, program, samples):
    def body(work):
        for name in ARCHIVES:
            shutil.copy(os.path.join(samples, name), work)
        # One accessibility session for every run: pyatspi keeps to the
        # first bus it meets.
        with Session() as session:
            with DamagedMount(fs, work, bad={"reviews.dbf": [10]}) as mount:
                damaged(session, program, mount.path)
            with DamagedMount(fs, work, rate=20000) as mount:
                slow(session, program, mount.path)
            dead_mount(session, fs, program, samples, work)

    return run_test(body, "damaged-browser-")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
