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
    def __init__(self, fs, folder, bad=None, rate=None):
        self.fs = fs
        self.folder = folder
        self.bad = bad or {}
        self.rate = rate
        self.process = None
        self.dir = None
        self.path = None

    def __enter__(self):
        if not os.path.exists("/dev/fuse"):
            raise Unavailable("no /dev/fuse")
        self.dir = tempfile.mkdtemp(prefix="damaged-disc-")
        self.path = os.path.join(self.dir, "disc")
        os.mkdir(self.path)
        argv = [self.fs, self.folder, self.path, "-f", "-o", "auto_unmount"]
        for name, sectors in self.bad.items():
            argv += ["--bad", "%s:%s" % (name, ",".join(str(s) for s in sectors))]
        if self.rate:
            argv += ["--rate", str(self.rate)]
        self.process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 10
        while not os.path.ismount(self.path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                error = self._stop()
                raise Unavailable("the FUSE mount did not come up: " + error)
            time.sleep(0.05)
        return self

    def _stop(self):
        error = ""
        if self.path and os.path.ismount(self.path):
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
        if self.dir:
            try:
                os.rmdir(self.path)
                os.rmdir(self.dir)
            except OSError:
                pass
        return error

    def __exit__(self, *exc):
        self._stop()
        return False
