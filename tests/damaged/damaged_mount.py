"""A folder seen through bad_sector_fs: chosen 2048-byte sectors of chosen
files fail with EIO, and reads may be throttled to a drive's speed.

    with DamagedMount(fs, folder, bad={"reviews.dbf": [10]}, rate=None) as mount:
        ... mount.path ...

Where /dev/fuse or the mount is not available, Unavailable is raised: the
test then reports itself skipped (exit 77). The mount always goes: it is
unmounted on the way out, and the file system dies with the test's process
(auto_unmount then takes the mount away), even when the test is killed."""

import ctypes
import os
import signal
import subprocess
import tempfile
import time

SKIPPED = 77
PR_SET_PDEATHSIG = 1


class Unavailable(Exception):
    pass


def _die_with_parent():
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class DamagedMount:
    def __init__(self, fs, folder, bad=None, rate=None, lookup_delay=None, at=None):
        self.fs = fs
        self.folder = folder
        self.bad = bad or {}
        self.rate = rate
        self.lookup_delay = lookup_delay
        self.at = at  # the mount point to make and use; a folder of its own otherwise
        self.process = None
        self.dir = None
        self.path = None

    def __enter__(self):
        if not os.path.exists("/dev/fuse"):
            raise Unavailable("no /dev/fuse")
        if self.at:
            self.path = self.at
            try:
                os.makedirs(self.path, exist_ok=True)
                if os.listdir(self.path):
                    raise OSError("%s is in use" % self.path)
            except OSError as e:
                raise Unavailable("cannot make %s: %s" % (self.path, e))
        else:
            self.dir = tempfile.mkdtemp(prefix="damaged-disc-")
            self.path = os.path.join(self.dir, "disc")
            os.mkdir(self.path)
        argv = [self.fs, self.folder, self.path, "-f", "-o", "auto_unmount"]
        for name, sectors in self.bad.items():
            argv += ["--bad", "%s:%s" % (name, ",".join(str(s) for s in sectors))]
        if self.rate:
            argv += ["--rate", str(self.rate)]
        if self.lookup_delay:
            argv += ["--lookup-delay", str(self.lookup_delay)]
        self.process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 10
        while not self._mounted():
            if self.process.poll() is not None or time.monotonic() > deadline:
                error = self._stop()
                raise Unavailable("the FUSE mount did not come up: " + error)
            time.sleep(0.05)
        return self

    def _mounted(self):
        # From /proc/mounts: a look at the mount point itself would wait for
        # a mount whose lookups answer late.
        with open("/proc/self/mounts") as mounts:
            return any(line.split()[1] == self.path for line in mounts)

    def _stop(self):
        error = ""
        if self.path and self._mounted():
            subprocess.run(["fusermount3", "-u", "-z", self.path], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if self.process is not None:
            if self.process.poll() is None:
                self.process.terminate()
            try:
                _, err = self.process.communicate(timeout=5)
                error = (err or b"").decode(errors="replace").strip()
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # A lazy unmount may take a moment to let go of the mount point.
        for _ in range(50):
            try:
                os.rmdir(self.path)
                if self.dir:
                    os.rmdir(self.dir)
                break
            except FileNotFoundError:
                break
            except OSError:
                time.sleep(0.1)
        return error

    def __exit__(self, *exc):
        self._stop()
        return False
