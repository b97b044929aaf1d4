"""A private accessibility bus for one test: a session bus of its own
(dbus-launch), the AT-SPI bus on it (at-spi-bus-launcher) with accessibility
switched on, and the program under test started on it. Everything started
here is ended by its process id when the session closes. Also what the
tests over it share: their checks and how they run.

Run with Debian's /usr/bin/python3, which has pyatspi; the display is the
caller's (tests/support/with_xvfb.sh)."""

import os
import signal
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Timeout(Exception):
    pass


failures = []


def check(condition, what):
    """Notes a failed check and goes on."""
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def checked():
    """A test's exit status from its checks: 0 when none failed."""
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        return 1
    return 0


def run_test(main):
    """Runs main(PROGRAM) as the test's body and exits with its status; a
    timeout fails the test. A test run that is stopped still ends, through
    the sessions' clean-up, the buses and the programs it started."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        sys.exit(main(sys.argv[1]))
    except Timeout as error:
        print("FAIL: %s" % error, file=sys.stderr)
        sys.exit(1)


def wait_for(what, probe, seconds=20.0, step=0.05):
    """Polls probe() until it returns something true; returns it."""
    deadline = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            raise Timeout("timed out waiting for " + what)
        time.sleep(step)


def descendants(pid):
    """The process ids below pid, children first found by their parent id."""
    found = []
    try:
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True,
                             text=True).stdout
    except OSError:
        return found
    for child in (int(word) for word in out.split()):
        found.append(child)
        found.extend(descendants(child))
    return found


def end(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 3
    for pid in pids:
        while time.monotonic() < deadline:
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.02)
        else:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


class Session:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.pids = []  # in the order they are to be ended
        self.program = None

    def __enter__(self):
        runtime = os.path.join(self.dir.name, "run")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        os.environ["XDG_CONFIG_HOME"] = os.path.join(self.dir.name, "config")
        out = subprocess.run(["dbus-launch", "--sh-syntax"], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            if "=" in line and line.startswith("DBUS_SESSION_BUS_"):
                name, value = line.split("=", 1)
                value = value.rstrip(";").strip("'")
                os.environ[name] = value
        self.pids.append(int(os.environ["DBUS_SESSION_BUS_PID"]))
        launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.launcher = launcher
        self._switch_on()
        return self

    def _switch_on(self):
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def a11y_bus_up():
            try:
                bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              None, Gio.DBusCallFlags.NONE, 1000, None)
                return True
            except GLib.Error:
                return False

        wait_for("the accessibility bus", a11y_bus_up)
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                             GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)

    def start(self, argv):
        env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM="xcb")
        self.program = subprocess.Popen(argv, env=env, cwd=self.dir.name)
        return self.program

    def __exit__(self, *exc):
        if self.program is not None and self.program.poll() is None:
            end([self.program.pid])
        # The launcher's own bus and the registry it started go with it.
        end(descendants(self.launcher.pid)[::-1] + [self.launcher.pid])
        self.launcher.wait()
        end(self.pids)
        self.dir.cleanup()
        return False
