"""quorvel-dbf on a damaged disc: tables read through bad_sector_fs, which
fails chosen 2048-byte sectors with EIO. Every readable record is printed,
the lost ones are named on standard error, and the exit status is 2; check
counts them; a memo in an unreadable sector is named, the memos beside it
are read. On a slow drive a long read shows its progress.

    damaged_disc_tool_test.py BAD_SECTOR_FS QUORVEL_DBF SAMPLES_FOLDER

Reports itself skipped (77) where /dev/fuse or the FUSE mount is missing."""

import json
import os
import shutil
import subprocess
import sys

from damaged_mount import DamagedMount
from dbf_fixture import write_dbf, write_dbt
from test_run import check, run_test

SECTOR = 2048

def run(tool, *args, env=None):
    done = subprocess.run([tool] + list(args), capture_output=True, timeout=120,
                          env=dict(os.environ, **(env or {})))
    return done.returncode, done.stdout.decode("utf-8", "replace"), \
        done.stderr.decode("utf-8", "replace")


def lost_records(path, sectors):
    """The 1-based numbers of the records that touch the sectors."""
    with open(path, "rb") as f:
        head = f.read(12)
    header_length = int.from_bytes(head[8:10], "little")
    record_length = int.from_bytes(head[10:12], "little")
    count = int.from_bytes(head[4:8], "little")
    lost = set()
    for s in sectors:
        begin, end = s * SECTOR, (s + 1) * SECTOR
        for i in range(count):
            start = header_length + i * record_length
            if start < end and start + record_length > begin:
                lost.add(i + 1)
    return sorted(lost)


def ranges(numbers):
    parts, i = [], 0
    while i < len(numbers):
        j = i
        while j + 1 < len(numbers) and numbers[j + 1] == numbers[j] + 1:
            j += 1
        parts.append(str(numbers[i]) if i == j else "%d-%d" % (numbers[i], numbers[j]))
        i = j + 1
    return ", ".join(parts)


def lost_text(numbers):
    return "%d records could not be read (Input/output error): records %s" % (
        len(numbers), ranges(numbers))


def without(lines, lost):
    return [line for number, line in enumerate(lines, 1) if number not in lost]


def records_case(tool, fs, folder, name, sectors, search_text):
    """Every way of reading the table's records, whole against damaged."""
    original = os.path.join(folder, name)
    lost = lost_records(original, sectors)
    check(len(lost) > 0, "%s: sectors %s hold records" % (name, sectors))
    with DamagedMount(fs, folder, bad={name: sectors}) as mount:
        damaged = os.path.join(mount.path, name)
        for how in (["dump"], ["dump", "--strict"], ["dump", "--strict", "--in-memory"]):
            for ahead in ("0", "1"):
                env = {"QUORVEL_DBF_READ_AHEAD": ahead}
                # Every record, deleted ones too (the browser's readings keep
                # them anyway): the lost ones are named by their place in the
                # file.
                every = [] if "--strict" in how else ["--deleted", "all"]
                _, whole, _ = run(tool, *how, *every, "--format", "json", original, env=env)
                status, out, err = run(tool, *how, *every, "--format", "json", damaged, env=env)
                what = "%s %s (read-ahead %s)" % (" ".join(how), name, ahead)
                check(status == 2, "%s: exit 2, got %d" % (what, status))
                check(out.splitlines() == without(whole.splitlines(), set(lost)),
                      "%s: every readable record, in order, and no other" % what)
                check(lost_text(lost) in err, "%s: names the lost records: %r" % (what, err))
        for how in (["search", "--all"], ["search", "--all", "--strict"],
                    ["search", "--all", "--strict", "--in-memory"]):
            _, whole, _ = run(tool, *how, original, search_text)
            status, out, err = run(tool, *how, damaged, search_text)
            what = "%s %s" % (" ".join(how), name)
            expected = [line for line in whole.splitlines()
                        if int(line.split("\t")[0]) not in lost]
            if "--in-memory" in how:
                # The loaded table's record numbers: its positions, as the
                # browser numbers them, the lost records not counted.
                def position(line):
                    number, rest = line.split("\t", 1)
                    return "%d\t%s" % (int(number) - sum(n < int(number) for n in lost), rest)
                expected = [position(line) for line in expected]
            check(status == 2, "%s: exit 2, got %d" % (what, status))
            check(len(expected) > 0 and out.splitlines() == expected,
                  "%s: every match in the readable records (%d of %d lines)" %
                  (what, len(out.splitlines()), len(expected)))
            check(lost_text(lost) in err, "%s: names the lost records: %r" % (what, err))
        status, out, _ = run(tool, "check", damaged)
        count = int(run(tool, "check", original)[1].split("(")[1].split()[0])
        check(status == 2, "check %s: exit 2, got %d" % (name, status))
        check("%s: %d records read, %s" % (damaged, count - len(lost), lost_text(lost)) in out,
              "check %s counts the lost records: %r" % (name, out))


def header_case(tool, fs, folder):
    """An unreadable header: the load fails, saying why and where."""
    with DamagedMount(fs, folder, bad={"reviews.dbf": [0]}) as mount:
        damaged = os.path.join(mount.path, "reviews.dbf")
        status, out, _ = run(tool, "check", damaged)
        check(status == 2, "check, header unreadable: exit 2, got %d" % status)
        check("%s: Input/output error reading the header (Error code: 5)" % damaged in out,
              "check, header unreadable: the cause and where: %r" % out)


def memo_case(tool, fs, work):
    """Memos in an unreadable sector of the .dbt are named; those in the same
    8 KiB piece before it, and all others, are read."""
    folder = os.path.join(work, "memo")
    os.mkdir(folder)
    texts = ["memo %d " % i + "x" * 300 for i in range(40)]
    blocks = write_dbt(os.path.join(folder, "notes.dbt"), texts)
    rows = [["TITLE%d" % i, "%d" % b] for i, b in enumerate(blocks)]
    write_dbf(os.path.join(folder, "notes.dbf"), [("TITLE", "C", 10), ("NOTE", "M", 10)], rows,
              memo_version=True)
    bad_sector = 3  # blocks 12..15
    unreadable = [i + 1 for i, b in enumerate(blocks) if b * 512 // SECTOR == bad_sector]
    check(len(unreadable) == 4, "memo fixture: four memos in sector 3, got %s" % unreadable)
    with DamagedMount(fs, folder, bad={"notes.dbt": [bad_sector]}) as mount:
        status, out, err = run(tool, "dump", "--format", "json",
                               os.path.join(mount.path, "notes.dbf"))
        check(status == 2, "memo: exit 2, got %d" % status)
        lines = [json.loads(line) for line in out.splitlines()]
        check(len(lines) == 40, "memo: every record printed, got %d" % len(lines))
        for number, line in enumerate(lines, 1):
            if number in unreadable:
                check(line.get("NOTE") == "", "memo: record %d's memo is empty, not (Memo): %r" %
                      (number, line.get("NOTE")))
                check("record %d, field NOTE: the memo at byte" % number in err and
                      "could not be read (Input/output error)" in err,
                      "memo: record %d's memo named as unreadable: %r" % (number, err))
            else:
                check(line.get("NOTE") == texts[number - 1],
                      "memo: record %d's memo read: %r" % (number, line.get("NOTE", "")[:20]))
        check("(Memo)" not in out, "memo: no (Memo) stands for an unreadable memo")


def big_case(tool, fs, work):
    """80,000 records, one bad sector in the middle of a 256 KiB block: the
    records before and after it in the block and every later block are read."""
    folder = os.path.join(work, "big")
    os.mkdir(folder)
    rows = [["R%07d" % i, "v%d" % (i % 977)] for i in range(80000)]
    write_dbf(os.path.join(folder, "big.dbf"), [("ID", "C", 9), ("VALUE", "C", 10)], rows)
    return folder


def slow_case(tool, fs, folder):
    """On a slow drive (400 KB/s: 1.6 MB in about 4 s) a long read shows its
    progress on the terminal while it runs, dump and search alike (run
    under a pseudo-terminal by script(1))."""
    with DamagedMount(fs, folder, rate=400000) as mount:
        damaged = os.path.join(mount.path, "big.dbf")
        for words, prefix in ((["dump"], "dump: "), (["search", "--all", "--count"], "search: ")):
            command = " ".join([tool] + words + [damaged] + (["v13"] if "search" in words else []))
            done = subprocess.run(["script", "-qfec", command + " >/dev/null", "/dev/null"],
                                  capture_output=True, timeout=120)
            seen = done.stdout.decode("utf-8", "replace")
            shown = [part for part in seen.split("\r") if part.startswith(prefix)]
            check(len(shown) > 0 and all(" of 80000 records" in part for part in shown),
                  "%s on a slow drive shows its progress: %r" % (words[0], seen[:200]))
            check(done.returncode == 0, "%s on a slow drive: exit 0, got %d" %
                  (words[0], done.returncode))


def main(fs, tool, samples):
    def body(work):
        samples_copy = os.path.join(work, "samples")
        os.mkdir(samples_copy)
        shutil.copy(os.path.join(samples, "reviews.dbf"), samples_copy)
        records_case(tool, fs, samples_copy, "reviews.dbf", [10], "e")
        big = big_case(tool, fs, work)
        records_case(tool, fs, big, "big.dbf", [400, 402], "v13")
        slow_case(tool, fs, big)
        header_case(tool, fs, samples_copy)
        memo_case(tool, fs, work)

    return run_test(body, "damaged-tool-")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
