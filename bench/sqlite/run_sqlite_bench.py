#!/usr/bin/python3
"""Times `quorvel-dbf dump --format sqlite` against GDAL's `ogr2ogr -f SQLite`
(as it comes, and tuned: one transaction, no syncs) and against the tool's own
CSV dump, whole processes on the same cached archive, in rotation (A B C D
A B C D ...), and prints the medians, the medians of the per-round ratios and
peak memory. Each database is written anew into an empty folder, and checked
afterwards for its row count with the sqlite3 program.

    /usr/bin/python3 bench/sqlite/run_sqlite_bench.py --bin build/bin [--records 1000000] [--rounds 5]

A missing ogr2ogr (Debian package gdal-bin) is reported and its rows left
out; nothing fails for it. The data file is made by the shared generator when
it is missing. See bench/README.md.
"""
import argparse
import datetime
import importlib.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The machine description and the data files are the load benchmark's.
_location = importlib.util.spec_from_file_location(
    "run_load_bench", os.path.join(ROOT, "bench", "load", "run_load_bench.py"))
load_bench = importlib.util.module_from_spec(_location)
_location.loader.exec_module(load_bench)


def run_quiet(argv, folder):
    """Runs argv in an emptied `folder`, its output sent to /dev/null;
    returns (wall s, peak RSS KiB)."""
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv, cwd=folder,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wall = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
        return wall, int(rss.read().split()[-1])


def rows(db, table):
    """The rows of `table` in `db`, as sqlite3 counts them (None without sqlite3)."""
    if not shutil.which("sqlite3"):
        return None
    out = subprocess.run(["sqlite3", db, f'SELECT COUNT(*) FROM "{table}"'],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    return int(out)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"),
                   help="folder holding quorvel-dbf")
    p.add_argument("--records", type=int, default=1000000)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--data", default="/var/tmp/dbf-bench")
    args = p.parse_args()

    tool = os.path.abspath(os.path.join(args.bin, "quorvel-dbf"))
    if not os.access(tool, os.X_OK):
        sys.exit(f"missing {tool}: build quorvel-dbf first")
    os.makedirs(args.data, exist_ok=True)
    name = load_bench.NAMES.get(args.records, f"r{args.records}")
    data = os.path.join(args.data, name + ".dbf")
    if not os.path.exists(data):
        print(f"generating {data} ...", flush=True)
        subprocess.run(["/usr/bin/python3", os.path.join(load_bench.SHARED_BENCH, "gen_dbf.py"),
                        "--records", str(args.records), "--out", data], check=True)

    ours = "quorvel-dbf dump --format sqlite"
    commands = {
        ours: [tool, "dump", "--format", "sqlite", "--output", "out.db", data],
        "quorvel-dbf dump --format csv": [tool, "dump", "--format", "csv", data],
    }
    if shutil.which("ogr2ogr"):
        commands["ogr2ogr -f SQLite"] = ["ogr2ogr", "-f", "SQLite", "out.db", data]
        # GDAL at its fastest: every feature in one transaction, no syncs.
        commands["ogr2ogr -f SQLite -gt unlimited, no syncs"] = [
            "ogr2ogr", "-f", "SQLite", "-gt", "unlimited",
            "--config", "OGR_SQLITE_SYNCHRONOUS", "OFF", "out.db", data]
    else:
        print("ogr2ogr missing (apt-get install gdal-bin): its rows are left out")

    print(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; "
          f"{load_bench.machine()}")
    print(f"file {data}: {os.path.getsize(data):,} bytes; "
          f"load average {os.getloadavg()[0]:.2f}")
    subprocess.run(["cat", data], stdout=subprocess.DEVNULL, check=True)  # warm the page cache

    with tempfile.TemporaryDirectory(dir=args.data) as folder:
        for label, argv in commands.items():
            run_quiet(argv, folder)  # one warm-up run each
            if "out.db" in argv:
                db = os.path.join(folder, "out.db")
                print(f"  {label}: {rows(db, name)} rows in table {name}", flush=True)
        times = {label: [] for label in commands}
        rss = {label: [] for label in commands}
        for i in range(args.rounds):
            line = []
            for label, argv in commands.items():
                wall, peak = run_quiet(argv, folder)
                times[label].append(wall)
                rss[label].append(peak)
                line.append(f"{wall:.2f} s")
            print(f"  round {i + 1}: " + ", ".join(line), flush=True)

    for label in commands:
        t = times[label]
        print(f"{label}: median {statistics.median(t):.3f} s (min {min(t):.3f}, "
              f"max {max(t):.3f}), peak RSS {max(rss[label]) / 1024:.1f} MiB")
    mine = times[ours]
    for label in commands:
        if label == ours:
            continue
        ratios = [other / me for other, me in zip(times[label], mine)]
        print(f"{label} / {ours}: median of per-round ratios {statistics.median(ratios):.2f} "
              f"(min {min(ratios):.2f}, max {max(ratios):.2f})")
    print(f"load average at the end {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
