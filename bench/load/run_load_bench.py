#!/usr/bin/python3
"""Times loading a DBF file with TDBFAccess against readall (one read() of the
whole file into one buffer), in alternation (A B A B ...), and prints the
medians, the median of the per-pair ratios and the peak resident memory.

    /usr/bin/python3 bench/load/run_load_bench.py --bench-bin build/bench-bin [--records 1000000] [--pairs 7]

The data file is made by the shared generator when it is missing (about 35 s
for a million records, about 2 minutes for the largest archive,
`--records 2290000`). Whole-process wall times, start-up included, as in
the shared baseline. See bench/README.md.
"""
import argparse
import datetime
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SHARED_BENCH = os.path.normpath(os.path.join(ROOT, "..", "shared", "bench"))
# The generator's files by record count. 2290000 records of its 935-byte
# layout (2.14 GB) is the largest archive the classic format is used for:
# the file stays under 2^31 bytes.
NAMES = {10000: "r10k", 100000: "r100k", 1000000: "r1m", 2290000: "r2290k"}


def run_timed(argv):
    """Runs argv under /usr/bin/time; returns (wall seconds, peak RSS KiB, stdout)."""
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        wall = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{' '.join(argv)} failed: {done.stderr.strip()}")
        return wall, int(rss.read().split()[-1]), done.stdout.strip()


def machine():
    cpu = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_kib = int(re.search(r"MemTotal:\s+(\d+)", f.read()).group(1))
    return (f"{os.cpu_count()} cpus, {cpu}, {mem_kib / 2**20:.0f} GiB RAM, "
            f"Linux {platform.release()}")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bench-bin", default=os.path.join(ROOT, "build", "bench-bin"),
                   help="folder holding dbf_load_bench and readall")
    p.add_argument("--records", type=int, default=1000000)
    p.add_argument("--pairs", type=int, default=7)
    p.add_argument("--data", default="/var/tmp/dbf-bench")
    args = p.parse_args()

    load = os.path.join(args.bench_bin, "dbf_load_bench")
    readall = os.path.join(args.bench_bin, "readall")
    for prog in (load, readall):
        if not os.access(prog, os.X_OK):
            sys.exit(f"missing {prog}: build the bench targets first")
    os.makedirs(args.data, exist_ok=True)
    data = os.path.join(args.data, NAMES.get(args.records, f"r{args.records}") + ".dbf")
    if not os.path.exists(data):
        print(f"generating {data} ...", flush=True)
        subprocess.run(["/usr/bin/python3", os.path.join(SHARED_BENCH, "gen_dbf.py"),
                        "--records", str(args.records), "--out", data], check=True)
    size = os.path.getsize(data)

    print(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; {machine()}")
    print(f"file {data}: {size:,} bytes; load average {os.getloadavg()[0]:.2f}")
    subprocess.run(["cat", data], stdout=subprocess.DEVNULL, check=True)  # warm the page cache
    run_timed([load, data])  # one warm-up run each
    run_timed([readall, data])

    a_times, b_times, ratios, a_rss, b_rss = [], [], [], [], []
    for i in range(args.pairs):
        a, ra, out = run_timed([load, data])
        b, rb, _ = run_timed([readall, data])
        a_times.append(a), b_times.append(b), ratios.append(a / b)
        a_rss.append(ra), b_rss.append(rb)
        print(f"  pair {i + 1}: TDBFAccess {a:.3f} s ({out}), readall {b:.3f} s, ratio {a / b:.3f}",
              flush=True)

    mib = 2**10
    goal_kib = (1.1 * size + 20e6) / 1024
    print(f"TDBFAccess load: median {statistics.median(a_times):.3f} s "
          f"(min {min(a_times):.3f}, max {max(a_times):.3f}), peak RSS {max(a_rss) / mib:.1f} MiB")
    print(f"readall (limit): median {statistics.median(b_times):.3f} s "
          f"(min {min(b_times):.3f}, max {max(b_times):.3f}), peak RSS {max(b_rss) / mib:.1f} MiB")
    print(f"paired ratio TDBFAccess / readall: median {statistics.median(ratios):.3f} "
          f"(min {min(ratios):.3f}, max {max(ratios):.3f}) over {args.pairs} pairs")
    print(f"peak RSS / file size: {max(a_rss) * 1024 / size:.3f} "
          f"(goal: at most 1.1 x size + 20 MB = {goal_kib / mib:.1f} MiB)")


if __name__ == "__main__":
    main()
