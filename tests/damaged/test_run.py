"""What both damaged-disc tests share: the failures gathered by check(), and
one run of a test's body in a working folder of its own that is removed
afterwards, reported skipped (77) where the FUSE mount is unavailable."""

import shutil
import sys
import tempfile

from damaged_mount import SKIPPED, Unavailable

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def run_test(body, prefix):
    """Runs body(work folder); returns the exit status for ctest."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        body(work)
    except Unavailable as e:
        print("skipped: %s" % e)
        return SKIPPED
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0
