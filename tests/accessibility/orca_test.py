"""What a blind user hears: the program driven by keys only, with Debian's
own screen reader, Orca, speaking it. Orca runs for real on the test's
display with openbox, a private session bus and the AT-SPI bus, its
settings in a home of the test's own; its speech goes through
speech-dispatcher and espeak-ng to a sound device that discards it, and
what it says is read from its debug log's "SPEECH OUTPUT" lines.

In the main menu and in each of the four archive windows and their search
dialogs it checks what Orca says: the window's title, every field in a
read-all of the window (each caption once), a field as caption and value,
a side-bar entry with its key, the navigator and its focused button, the
new record after Right, after a find and Search Again, after a jump from
the dialog's list and after End and Home (said to be the last and the
first), the dialog's count of lines found and the first line on the first
Down.

    orca_test.py PROGRAM     (under tests/support/with_xvfb.sh, with
                              Debian's /usr/bin/python3)

PROGRAM reads the sample archives beside it. Without orca, openbox, xdotool
or speech-dispatcher's espeak-ng module, or while another Orca of the same
user runs (Orca then refuses to start), the test reports itself skipped
(status 77). Every wait polls, with room for a loaded machine. With
ORCA_TEST_LOG=FILE set, Orca's debug log is kept there."""

import codecs
import os
import pty
import re
import shutil
import subprocess
import sys
import threading
import tty

from at_spi_session import Session, Timeout, check, checked, end, run_test, wait_for

SKIPPED = 77
SPEECHD_MODULES = "/usr/lib/speech-dispatcher-modules"
# How long one thing Orca is to say may take to come: Orca with its debug
# log on a loaded two-core machine takes seconds per key.
HEARING = 90.0

# One row per archive window: the menu's key, the window's heading, the
# headline field's caption and the headline of records 1 and 2, another
# caption and its value on record 1, a text Search finds from record 2 and
# the headlines it and Search Again land on, the dialog's title, a text it
# lists, the number of lines and the first two lines (each line the
# headline of its record), the Tabs from the navigator to the search box.
WINDOWS = [
    dict(key="alt+r", heading="Database Recensioni", caption="Titolo",
         first="Ottobit Rally 2003", second="Il Mistero del Faro Spento",
         other=("Editore", "Ottobit Interattiva"), memos=("Pro", "Contro", "Giudizio"),
         find="Faro", found="Il Mistero del Faro Spento", again="Mercanti di Spezie",
         dialog="Ricerca Recensioni", listed="automobilistiche", count=4,
         lines=("Ottobit Rally 2003", "Tortellino Kart")),
    dict(key="alt+d", heading="Database Demo", caption="Demo:",
         first="Ottobit Rally 2003 - Demo giocabile", second="Il Mistero del Faro Spento",
         other=("Editore", "Ottobit Interattiva"), memos=(),
         find="Faro", found="Il Mistero del Faro Spento", again="Mercanti di Spezie",
         dialog="Ricerca Demo", listed="Faro", count=2,
         lines=("Il Mistero del Faro Spento", "Mercanti di Spezie")),
    dict(key="alt+p", heading="Database Patch", caption="Patch del gioco",
         first="Ottobit Rally 2003 - Aggiornamento 1.02",
         second="Cronache di Valcartuccia - Patch 1.1",
         other=("Editore", "Ottobit Interattiva"), memos=(),
         find="Faro", found="Il Mistero del Faro Spento - Patch 1.01",
         again="Mercanti di Spezie - Eventi casuali",
         dialog="Ricerca patch", listed="Faro", count=2,
         lines=("Il Mistero del Faro Spento - Patch 1.01",
                "Mercanti di Spezie - Eventi casuali")),
    dict(key="alt+s", heading="Database Software House", caption="Software House",
         first="Ottobit Interattiva", second="Pixelmonte Software",
         other=("Indirizzo", "Via dei Cartucciai 7"), memos=(),
         find="Studios", found="Lumaca Rossa Studios", again="Volpe Argentata Studios",
         dialog="Ricerca Software House", listed="Ottobit", count=4,
         lines=("Ottobit Interattiva", "Pinguino Ribelle")),
]
SIDE_BAR_ENTRY = ("Menu Principale", "Alt+M")
MENU_ENTRIES = (("Database Recensioni", "Alt+R"), ("Database Demo", "Alt+D"))



def why_not_here():
    """Why the test cannot run here; None when it can."""
    missing = [tool for tool in ("orca", "openbox", "xdotool", "xprop", "speech-dispatcher")
               if shutil.which(tool) is None]
    if not os.path.exists(os.path.join(SPEECHD_MODULES, "sd_espeak-ng")):
        missing.append("speech-dispatcher-espeak-ng")
    if missing:
        return ", ".join(missing) + " missing"
    # Orca does not start while another Orca of the same user runs.
    if subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                      stdout=subprocess.DEVNULL).returncode == 0:
        return "another Orca runs for this user"
    return None


class Speech:
    """What Orca has said, read from its debug log as Orca writes it.

    Orca opens its debug file with Python's default buffering, which holds
    back the last few kilobytes of a plain file for as long as Orca is
    quiet; for a terminal it writes every line at once. So the log goes to
    a pseudo-terminal of the test's own, read here as it comes (and copied
    to `copy`)."""

    # The text in quotes, then the voice: "{...}", "[{...}]" or "None".
    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: ?\{.*\}| ?\[.*\]|None)?\s*$")

    def __init__(self, copy):
        self.master, self.terminal = pty.openpty()
        tty.setraw(self.terminal)  # the lines as written, no carriage returns added
        self.path = os.ttyname(self.terminal)
        self.copy = open(copy, "w", encoding="utf-8")
        self.lock = threading.Lock()
        self.said = []
        self.reader = threading.Thread(target=self._read_all, daemon=True)
        self.reader.start()

    def _read_all(self):
        decoder = codecs.getincrementaldecoder("utf-8")("replace")
        partial = ""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            text = partial + decoder.decode(chunk)
            lines = text.split("\n")
            partial = lines.pop()
            self.copy.write(text[:len(text) - len(partial)])
            with self.lock:
                for line in lines:
                    found = self.LINE.search(line)
                    if found:
                        self.said.append(found.group(1))

    def close(self):
        os.close(self.terminal)
        os.close(self.master)
        self.reader.join(5)
        self.copy.close()

    def mark(self):
        """Where what is said from now on begins."""
        with self.lock:
            return len(self.said)

    def since(self, mark):
        with self.lock:
            return self.said[mark:]

    def hear(self, what, match, since, seconds=HEARING):
        """Waits until Orca has said, after `since`, an utterance for which
        match(utterance) holds (a string: the utterance is it, a full stop
        aside); returns its position."""
        if isinstance(match, str):
            text = match
            match = lambda said: said.rstrip(".") == text
        found = []

        def probe():
            said = self.since(since)
            for index, utterance in enumerate(said):
                if match(utterance):
                    found.append(since + index)
                    return True
            return False
        try:
            wait_for(what, probe, seconds, 0.1)
        except Timeout:
            print("Orca said since then: %r" % self.since(since), file=sys.stderr)
            raise
        return found[0]


class Desktop:
    """openbox, speech-dispatcher and Orca on the session's display and buses,
    each ended by its process id."""

    def __init__(self, session):
        self.session = session
        self.home = os.path.join(session.dir.name, "home")
        self.log = os.path.join(self.home, "orca-debug.out")
        self.processes = []
        self.daemons = []  # process ids of servers that left for the background
        self.speech = None

    def __enter__(self):
        try:
            self._start_all()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start_all(self):
        home = self.home
        data = os.path.join(home, ".local", "share")
        os.makedirs(data)
        os.environ.update(HOME=home, XDG_DATA_HOME=data,
                          XDG_CACHE_HOME=os.path.join(home, ".cache"))
        # No sound device: ALSA's default device discards what is played.
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", config)
        with open(os.path.join(config, "speechd.conf"), "a") as f:
            f.write('\nAudioOutputMethod "alsa"\nDefaultModule espeak-ng\n')

        self._start(["openbox", "--sm-disable"])
        wait_for("openbox", lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout, 60)

        # Its own speech server, where Orca looks for it; it goes to the
        # background as when Orca starts it, and is ended by the process id
        # it writes. Should that be missed, it ends itself two minutes after
        # its last client (Orca) has gone.
        runtime = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher")
        os.makedirs(runtime, exist_ok=True)
        socket = os.path.join(runtime, "speechd.sock")
        pid_file = os.path.join(runtime, "speechd.pid")
        subprocess.run(["speech-dispatcher", "--spawn", "--timeout", "120", "--config-dir", config,
                        "--communication-method", "unix_socket", "--socket-path", socket,
                        "--pid-file", pid_file, "--log-dir", runtime],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

        def server_pid():
            try:
                with open(pid_file) as f:
                    return int(f.read().strip() or 0)
            except (OSError, ValueError):
                return 0
        self.daemons.append(wait_for("speech-dispatcher", server_pid, 60))
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), 60)

        prefs = os.path.join(data, "orca")
        os.makedirs(prefs)
        # Orca takes two presses of a key as a double press (read-all is
        # KP_Add twice) only within half a second of taking in the first; on
        # a loaded machine it can be busier than that with the first.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.settings\norca.settings.doubleClickTimeout = 3.0\n")
        self.speech = Speech(self.log)
        self._start(["orca", "--user-prefs", prefs, "--debug-file", self.speech.path])
        self.speech.hear("Orca to start", "Screen reader on", 0, 120)

    def _start(self, argv):
        self.processes.append(subprocess.Popen(argv, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))

    def __exit__(self, *exc):
        end([p.pid for p in reversed(self.processes) if p.poll() is None])
        for p in self.processes:
            p.wait()
        end(self.daemons)
        if self.speech is not None:
            self.speech.close()
        # Orca's whole log, to look into a failure: ORCA_TEST_LOG=FILE.
        if os.environ.get("ORCA_TEST_LOG") and os.path.exists(self.log):
            shutil.copyfile(self.log, os.environ["ORCA_TEST_LOG"])
        return False


def keys(*names):
    # One call: a key pressed twice reaches Orca as a double press.
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), check=True)


def main(program):
    reason = why_not_here()
    if reason:
        print("skipped: " + reason)
        return SKIPPED

    with Session() as session, Desktop(session) as desktop:
        speech = desktop.speech

        def hear(what, match, since):
            return speech.hear(what, match, since)

        def transcript(title, since):
            print("--- %s" % title)
            for utterance in speech.since(since):
                print("    %r" % utterance)

        start = speech.mark()
        process = session.start([program])
        menu = "Menu Principale \u2014 Quorvel DISC"
        hear("the menu window", menu + " frame", start)
        mark = speech.mark()
        keys("Insert+KP_Enter")  # Orca: speak the window's title
        hear("the menu's title", menu, mark)
        review_lines("the main menu", speech, hear,
                     [(entry, "%s push button %s" % (entry, key)) for entry, key in MENU_ENTRIES])
        transcript("main menu", start)

        for window in WINDOWS:
            run_window(window, speech, hear)
            transcript(window["heading"], start)
            start = speech.mark()
            keys("alt+m")  # back to the main menu
            hear("the menu again", lambda said: said.startswith(menu), start)

        keys("alt+u")
        try:
            status = process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise Timeout("the program did not end after Uscita")
        check(status == 0, "the program ends with status 0 after Uscita, not %s" % status)

    return checked()


def review_lines(where, speech, hear, targets):
    """Flat review from the top of the window, a line at a time: on the
    first line that begins with each target's text in turn, the object
    under review is to be spoken as the target says."""
    mark = speech.mark()
    keys("Insert+KP_Home")  # Orca: review from the top
    hear("flat review at the top", lambda said: True, mark)
    for target, spoken in targets:
        for _ in range(12):
            mark = speech.mark()
            keys("KP_Page_Up")  # the next line
            line = speech.since(hear("the next line", lambda said: True, mark))[0]
            if line.startswith(target):
                break
        else:
            check(False, "%s: no line of flat review begins with %r" % (where, target))
            continue
        mark = speech.mark()
        keys("Insert+KP_Begin")  # the object under review
        hear("%s under review" % target, spoken, mark)


def run_window(w, speech, hear):
    title = w["heading"] + " \u2014 Quorvel DISC"
    caption = w["caption"]

    # The window: a frame; the focus on the navigator's first button.
    mark = speech.mark()
    keys(w["key"])
    hear("the window", title + " frame", mark)
    hear("the navigator", "Navigator tool bar", mark)
    hear("the navigator's focused button", "First record push button grayed", mark)

    mark = speech.mark()
    keys("Insert+KP_Enter")
    hear("the window's title", title, mark)

    # Read-all of the window (flat review, all lines): every field, each
    # caption once.
    mark = speech.mark()
    keys("KP_Add", "KP_Add")
    end_line = hear("read-all to its last line", lambda said: said.endswith("Cerca Ancora"),
                    mark)
    lines = speech.since(mark)[:end_line - mark + 1]
    for label, value in ((caption, w["first"]), w["other"]):
        check(any(value in line for line in lines),
              "%s: read-all says %r: %r" % (w["heading"], value, lines))
        saying = [line for line in lines if line != w["heading"] and
                  re.search(r"(^| )%s( |$)" % re.escape(label), line)]
        check(len(saying) == 1, "%s: read-all says the caption %r once: %r" %
              (w["heading"], label, saying))

    # Line by line from the top: the side-bar entry with its key, then the
    # headline field as caption and value (the current-object command).
    entry, key = SIDE_BAR_ENTRY
    review_lines(w["heading"], speech, hear,
                 ((entry, "%s push button %s" % (entry, key)),
                  (w["first"], "%s %s label" % (caption, w["first"]))))

    # Right: the navigator's next button, then the new record.
    mark = speech.mark()
    keys("Right")
    hear("the button after Right", "Prior record push button", mark)
    hear("the record after Right", "notification %s %s" % (caption, w["second"]), mark)

    # Find and Search Again from the search box.
    # One key at a time, each heard: Orca silently passes over a focus that
    # a newer one has already replaced.
    for memo in w["memos"]:
        mark = speech.mark()
        keys("Tab")
        hear("the memo " + memo, memo + " read only text", mark)
    # Orca does not speak the search box reached by Tab: Qt's line edit
    # tells of its caret before its focus, which Orca takes for a silent
    # move of its focus. The program gets the keys in their order, so the
    # text typed next goes to the box.
    mark = speech.mark()
    keys("Tab")
    hear("the Tab to the search box", "tab ", mark)
    subprocess.run(["xdotool", "type", "--delay", "60", w["find"]], check=True)
    mark = speech.mark()
    keys("Return")
    hear("the record found", "notification %s %s" % (caption, w["found"]), mark)
    mark = speech.mark()
    keys("ctrl+Return")
    hear("the record found again", "notification %s %s" % (caption, w["again"]), mark)

    # The search dialog, its box focused at its first show: its count, its
    # named list, the first line on the first Down, and the record of the
    # second line after the jump.
    mark = speech.mark()
    keys("alt+r")
    hear("the dialog", w["dialog"] + " dialog", mark)
    hear("the dialog's search box", "Digita una stringa: editable combo box", mark)
    subprocess.run(["xdotool", "type", "--delay", "60", w["listed"]], check=True)
    mark = speech.mark()
    keys("Return")
    hear("the count", "notification %d records found" % w["count"], mark)
    mark = speech.mark()
    keys("shift+Tab")
    hear("the dialog's button", "Cerca push button", mark)
    mark = speech.mark()
    keys("shift+Tab")
    hear("the named list", lambda said: said.startswith("Records found"), mark)
    hear("the list", "List with %d items" % w["count"], mark)
    mark = speech.mark()
    keys("Down")
    hear("the first line", w["lines"][0], mark)
    mark = speech.mark()
    keys("Down")
    hear("the second line", w["lines"][1], mark)
    hear("the jump", "notification %s %s" % (caption, w["lines"][1]), mark)
    mark = speech.mark()
    keys("Insert+KP_Enter")
    hear("the dialog's title", w["dialog"], mark)
    mark = speech.mark()
    keys("Escape")
    hear("the window after the dialog", lambda said: said.startswith(title), mark)

    # Out of the search box (it keeps End and Home to itself): the last and
    # the first record, each said to be so.
    mark = speech.mark()
    keys("shift+Tab")
    hear("the control before the search box",
         lambda said: said.rstrip(".").endswith(("push button", "read only text")), mark)
    mark = speech.mark()
    keys("End")
    hear("the last record", lambda said: said.startswith("notification %s " % caption) and
         said.endswith(" Last record."), mark)
    mark = speech.mark()
    keys("Home")
    hear("the first record", "notification %s %s First record" % (caption, w["first"]), mark)


if __name__ == "__main__":
    run_test(main)
