#!/usr/bin/python3
"""The largest archive of the classic format (2,290,000 records of the shared
generator's 935-byte layout, 2.14 GB) against the million-record one: what
must not grow with the file, and what must stay right.

  tool     `quorvel-dbf dump` (csv, tsv, json) read through a pipe by this
           script, and `search --all --count` / `--all --list TITLE`, once
           on each file: wall time, peak RSS, and the lines or the count
           printed, checked against the record count and against the shared
           `scan` (and the generator's log, when it has one beside the file).
           The peak RSS must be the same on both files.
  browser  `browse_bench` startup, paging, search and dialog (the reviews
           window's search dialog listing every record) on the largest
           file, with the peak RSS of each against 1.1 x the file + 20 MB.
  dialog   `bench_search_dialog FILE " "` on the largest file: the dialog
           alone over the loaded table, every record listed (offscreen),
           fill time and peak RSS.

    /usr/bin/python3 bench/largest/run_largest_bench.py [--bin build/bin] [--bench-bin build/bench-bin] [--only tool|browser|dialog]

Files the generator has not made yet are made first (about 2 minutes for the
largest). Single runs: figures to read, not paired ratios. See bench/README.md.
"""
import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "load"))
from run_load_bench import NAMES, SHARED_BENCH, machine  # noqa: E402  (the same files, the same machine line)

SIZES = (1000000, 2290000)  # the million-record archive, and the largest
WORD = "zeldoria"  # in about 0.1 % of the records


def data_file(folder, records):
    path = os.path.join(folder, NAMES[records] + ".dbf")
    if not os.path.exists(path):
        print(f"generating {path} ...", flush=True)
        subprocess.run(["/usr/bin/python3", os.path.join(SHARED_BENCH, "gen_dbf.py"),
                        "--records", str(records), "--out", path], check=True)
    return path


def piped(argv, ok=(0,)):
    """Runs argv with its output read through a pipe here and dropped; returns
    (wall s, peak RSS KiB, lines of output, the output's first 4 KiB)."""
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        lines, head = 0, b""
        while True:
            chunk = child.stdout.read(1 << 20)
            if not chunk:
                break
            lines += chunk.count(b"\n")
            if len(head) < 4096:
                head += chunk[:4096]
        err = child.stderr.read()
        child.wait()
        wall = time.perf_counter() - start
        if child.returncode not in ok:
            sys.exit(f"{' '.join(argv)} failed ({child.returncode}): {err.decode().strip()}")
        return wall, int(rss.read().split()[-1]), lines, head


def generator_count(path, word):
    """The count of records holding `word` that the generator's log states, if any."""
    log = os.path.join(os.path.dirname(path), "gen" + os.path.basename(path)[1:-4] + ".log")
    try:
        with open(log) as f:
            found = re.search(r"(\d+) records contain '" + re.escape(word) + "'", f.read())
    except OSError:
        return None
    return int(found.group(1)) if found else None


def tool(args, files):
    cli = os.path.join(args.bin, "quorvel-dbf")
    scan = os.path.join(args.bench_bin, "scan")
    peaks = {}
    failures = []
    for records, path in files.items():
        out = subprocess.run([scan, path, WORD, "1", "simd", "mmap"], stdout=subprocess.PIPE,
                             text=True, check=True).stdout
        expected = int(re.match(r"(\d+) of (\d+)", out).group(1))
        logged = generator_count(path, WORD)
        print(f"  {NAMES[records]}: {records} records; '{WORD}' in {expected} (scan)"
              + (f", {logged} (generator's log)" if logged is not None else ""), flush=True)
        if logged is not None and logged != expected:
            failures.append(f"{NAMES[records]}: scan {expected} against the log's {logged}")
        cases = [
            ("dump --format csv", [cli, "dump", "--format", "csv", path], records + 1),
            ("dump --format tsv", [cli, "dump", "--format", "tsv", path], records + 1),
            ("dump --format json", [cli, "dump", "--format", "json", path], records),
            ("search --all --count", [cli, "search", path, WORD, "--all", "--count"], None),
            ("search --all --list TITLE", [cli, "search", path, WORD, "--all", "--list", "TITLE"],
             expected),
        ]
        for name, argv, want_lines in cases:
            wall, peak, lines, head = piped(argv)
            peaks.setdefault(name, {})[records] = peak
            if want_lines is None:  # the count is the output
                got = int(head.decode().strip())
                right = got == expected
                shown = f"printed {got}"
            else:
                right = lines == want_lines
                shown = f"{lines} lines"
            print(f"    {name}: {wall:.3f} s, peak RSS {peak / 1024:.1f} MiB, {shown}"
                  + ("" if right else "  WRONG"), flush=True)
            if not right:
                failures.append(f"{NAMES[records]} {name}: {shown}")
    small, large = SIZES
    if all(small in p and large in p for p in peaks.values()):
        print(f"  peak RSS, {NAMES[large]} against {NAMES[small]}:")
        for name, p in peaks.items():
            print(f"    {name}: {p[large] / 1024:.1f} / {p[small] / 1024:.1f} MiB "
                  f"= {p[large] / p[small]:.3f}")
    for failure in failures:
        print(f"  wrong: {failure}")


def browser(args, path):
    bench = os.path.join(args.bench_bin, "browse_bench")
    env = dict(os.environ, XDG_RUNTIME_DIR=tempfile.gettempdir())
    for mode, count in (("startup", args.runs), ("paging", 500), ("search", args.runs),
                        ("dialog", args.runs)):
        out = subprocess.run([bench, mode, path, str(count)], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, env=env, check=True).stdout
        for line in out.strip().splitlines()[1:]:
            print(f"  {mode}: {line}", flush=True)


def dialog(args, path):
    bench = os.path.join(args.bench_bin, "bench_search_dialog")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as config:
        env["XDG_CONFIG_HOME"] = config
        env["XDG_RUNTIME_DIR"] = config
        with tempfile.NamedTemporaryFile("r") as rss:
            out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name, bench, path, " ",
                                  "--passes", str(args.runs)], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, env=env, check=True).stdout
            peak = int(rss.read().split()[-1])
    size = os.path.getsize(path)
    print(f"  text ' '{out.rstrip()}; peak RSS {peak / 1024:.1f} MiB = {peak * 1024 / size:.3f} x the file "
          f"(budget 1.1 x + 20 MB = {(1.1 * size + 20e6) / 2**20:.1f} MiB)")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"),
                   help="folder holding quorvel-dbf")
    p.add_argument("--bench-bin", default=os.path.join(ROOT, "build", "bench-bin"),
                   help="folder holding scan, browse_bench and bench_search_dialog")
    p.add_argument("--data", default="/var/tmp/dbf-bench")
    p.add_argument("--runs", type=int, default=5, help="start-ups, searches and dialog fills")
    p.add_argument("--only", choices=("tool", "browser", "dialog"))
    args = p.parse_args()

    parts = [n for n in ("tool", "browser", "dialog") if args.only in (None, n)]
    needed = {"tool": [(args.bin, "quorvel-dbf"), (args.bench_bin, "scan")],
              "browser": [(args.bench_bin, "browse_bench")],
              "dialog": [(args.bench_bin, "bench_search_dialog")]}
    for part in parts:
        for folder, prog in needed[part]:
            if not os.access(os.path.join(folder, prog), os.X_OK):
                sys.exit(f"missing {prog} in {folder}: build it first")
    os.makedirs(args.data, exist_ok=True)
    files = {records: data_file(args.data, records)
             for records in (SIZES if "tool" in parts else SIZES[-1:])}
    largest = files[SIZES[-1]]

    print(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; {machine()}")
    print(f"largest file {largest}: {os.path.getsize(largest):,} bytes; "
          f"load average {os.getloadavg()[0]:.2f}")
    for path in files.values():  # warm the page cache
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
    if "tool" in parts:
        print("tool:", flush=True)
        tool(args, files)
    if "browser" in parts:
        print("browser:", flush=True)
        browser(args, largest)
    if "dialog" in parts:
        print("dialog:", flush=True)
        dialog(args, largest)
    print(f"load average at the end {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
