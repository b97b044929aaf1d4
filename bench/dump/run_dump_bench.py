#!/usr/bin/python3
"""Times `quorvel-dbf dump --format csv` against the fastest DBF decoder of the
shared baseline (`dbview -b -t`) and against GDAL (`ogr2ogr -f CSV`), whole
processes with their output thrown away, in rotation (A B C A B C ...), and
prints the medians, the medians of the per-round ratios and peak memory.

    /usr/bin/python3 bench/dump/run_dump_bench.py --bin build/bin [--records 1000000] [--rounds 5]
    /usr/bin/python3 bench/dump/run_dump_bench.py --bin build/bin --floor [--pin] [--rounds 5]

With --floor, each of `dump --format csv`, `tsv` and `json` is timed instead
against the floor of a tool whose output is about as large as its input:
`cat FILE` through the same pipe to the same reader, which drops what it
reads (the shared floor_ratio.py; median of the per-pair ratios).

With --pin as well, each format is timed twice, each time paired with its own
floor: once free to use both cores, once with everything on one core (the
tool or `cat`, and the reader). On two idle cores the floor swings with how
the scheduler hands the pipe between the cores (every hand-off costs much on
a VM), so the two-core ratio moves with it; on one core the floor is steady
and the ratio says how the tool's own CPU time compares with the copy.

Needs `apt-get install dbview gdal-bin` (only for this benchmark). The data
file is made by the shared generator when it is missing; `--records 2290000`
is the largest archive (2.14 GB, r2290k.dbf). See bench/README.md.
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


def run_quiet(argv):
    """Runs argv with its output sent to /dev/null; returns (wall s, peak RSS KiB)."""
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wall = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
        return wall, int(rss.read().split()[-1])


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"),
                   help="folder holding quorvel-dbf")
    p.add_argument("--records", type=int, default=1000000)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--data", default="/var/tmp/dbf-bench")
    p.add_argument("--floor", action="store_true",
                   help="time each format against `cat FILE` through the same pipe instead")
    p.add_argument("--pin", action="store_true",
                   help="with --floor: also time each format and its floor with everything on one core")
    p.add_argument("--cpu", type=int, default=0, help="the core --pin uses (default 0)")
    p.add_argument("--formats", default="csv,tsv,json",
                   help="with --floor: the formats to time, comma-separated (default csv,tsv,json)")
    args = p.parse_args()

    tool = os.path.join(args.bin, "quorvel-dbf")
    if not os.access(tool, os.X_OK):
        sys.exit(f"missing {tool}: build quorvel-dbf first")
    for peer in () if args.floor else ("dbview", "ogr2ogr"):
        if not shutil.which(peer):
            sys.exit(f"missing {peer}: apt-get install dbview gdal-bin")
    os.makedirs(args.data, exist_ok=True)
    data = os.path.join(args.data, load_bench.NAMES.get(args.records, f"r{args.records}") + ".dbf")
    if not os.path.exists(data):
        print(f"generating {data} ...", flush=True)
        subprocess.run(["/usr/bin/python3", os.path.join(load_bench.SHARED_BENCH, "gen_dbf.py"),
                        "--records", str(args.records), "--out", data], check=True)

    commands = {
        "quorvel-dbf dump --format csv": [tool, "dump", "--format", "csv", data],
        "dbview -b -t": ["dbview", "-b", "-t", data],
        "ogr2ogr -f CSV /vsistdout/": ["ogr2ogr", "-f", "CSV", "/vsistdout/", data],
    }
    print(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; "
          f"{load_bench.machine()}")
    print(f"file {data}: {os.path.getsize(data):,} bytes; "
          f"load average {os.getloadavg()[0]:.2f}")
    subprocess.run(["cat", data], stdout=subprocess.DEVNULL, check=True)  # warm the page cache
    if args.floor:
        ratio = os.path.join(load_bench.SHARED_BENCH, "floor_ratio.py")
        cores = [("two cores", None)] + ([(f"one core ({args.cpu})", {args.cpu})] if args.pin else [])
        for fmt in args.formats.split(","):
            for where, cpus in cores:
                # The affinity is set in the runner before it starts anything, so the
                # tool, cat and the reader all inherit it.
                line = subprocess.run(
                    ["/usr/bin/python3", ratio, data, str(args.rounds), "--floor", "cat",
                     "--", tool, "dump", "--format", fmt, data],
                    stdout=subprocess.PIPE, text=True, check=True,
                    preexec_fn=(lambda c=cpus: os.sched_setaffinity(0, c)) if cpus else None).stdout
                print(f"dump --format {fmt}, {where}: {line.split(': ', 1)[-1].strip()}",
                      flush=True)
        print(f"load average at the end {os.getloadavg()[0]:.2f}")
        return
    for argv in commands.values():
        run_quiet(argv)  # one warm-up run each

    times = {name: [] for name in commands}
    rss = {name: [] for name in commands}
    for i in range(args.rounds):
        line = []
        for name, argv in commands.items():
            wall, peak = run_quiet(argv)
            times[name].append(wall)
            rss[name].append(peak)
            line.append(f"{name.split()[0]} {wall:.3f} s")
        print(f"  round {i + 1}: " + ", ".join(line), flush=True)

    ours = times["quorvel-dbf dump --format csv"]
    for name in commands:
        t = times[name]
        print(f"{name}: median {statistics.median(t):.3f} s (min {min(t):.3f}, max {max(t):.3f}), "
              f"peak RSS {max(rss[name]) / 1024:.1f} MiB")
    for name, goal in (("dbview -b -t", "above 1"), ("ogr2ogr -f CSV /vsistdout/", "at least 3")):
        ratios = [peer / mine for peer, mine in zip(times[name], ours)]
        print(f"{name} / dump: median of per-round ratios {statistics.median(ratios):.2f} "
              f"(min {min(ratios):.2f}, max {max(ratios):.2f}; goal {goal})")


if __name__ == "__main__":
    main()
