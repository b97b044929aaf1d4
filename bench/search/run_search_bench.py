#!/usr/bin/python3
"""Search benchmarks on the shared generator's archive, each against its limit,
run in alternation (A B A B ...) so that ratios hold up on a busy machine:

  walk    SearchTable through every match (find_ms) and the search dialog's
          walk (list_ms) over a table already loaded, against the in-memory
          folding scan of the same bytes (`scan FILE WORD 9 simd read`,
          scan_ms); medians of 9 passes inside each process;
  tool    `quorvel-dbf search --all --count FILE WORD`, whole process, against
          `scan FILE WORD 1 simd mmap`; wall time and peak RSS;
  dialog  the search dialog filling and painting its list: every record (the
          text " ", which every title holds) and the hit word; offscreen;
          with the process's peak RSS against 1.1 x the file + 20 MiB
          (--records 2290000: the 2.14 GB archive);
  floor   `quorvel-dbf search FILE WORD --all --count` and `--all --list TITLE`
          against the floor of a tool that reads the cached file once,
          `dd if=FILE of=/dev/null bs=4M`, through the shared floor_ratio.py
          (whole processes, output read through a pipe, median of the
          per-pair ratios), on all cores and then pinned to one core.
          Needs only quorvel-dbf.

    /usr/bin/python3 bench/search/run_search_bench.py [--bin build/bin] [--bench-bin build/bench-bin] [--pairs 5] [--only walk|tool|dialog|floor]

    ... [--records 1000000|2290000]

The data file is made by the shared generator when it is missing (about 35 s
for a million records; `--records 2290000` is the largest archive, 2.14 GB,
r2290k.dbf). See bench/README.md.
"""
import argparse
import datetime
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "load"))
from run_load_bench import NAMES, SHARED_BENCH, machine  # noqa: E402  (the same files, the same machine line)
WORDS = ("zeldoria", "kyrandor")  # about 0.1 % of the records, and none


def run(argv, env=None, ok=(0,)):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if done.returncode not in ok:
        sys.exit(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def run_timed(argv, ok=(0,)):
    """Runs argv under /usr/bin/time; returns (wall seconds, peak RSS KiB, stdout)."""
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        wall = time.perf_counter() - start
        if done.returncode not in ok:
            sys.exit(f"{' '.join(argv)} failed: {done.stderr.strip()}")
        return wall, int(rss.read().split()[-1]), done.stdout.strip()


def number(pattern, text):
    found = re.search(pattern, text)
    if not found:
        sys.exit(f"no {pattern!r} in: {text}")
    return float(found.group(1))


def summary(name, values, unit=""):
    return (f"{name}: median {statistics.median(values):.3f}{unit} "
            f"(min {min(values):.3f}, max {max(values):.3f}, {len(values)} pairs)")


def walk(args, data):
    bench, scan = os.path.join(args.bench_bin, "bench_search"), os.path.join(args.bench_bin, "scan")
    ratios = {w: {"find": [], "list": []} for w in WORDS}
    for i in range(args.pairs):
        limits = {w: number(r"scan_ms ([\d.]+)", run([scan, data, w, "9", "simd", "read"]))
                  for w in WORDS}
        out = run([bench, data, *WORDS, "--passes", "9"])
        for w in WORDS:
            line = next(l for l in out.splitlines() if l.startswith(w + ":"))
            find, lst = number(r"find_ms ([\d.]+)", line), number(r"list_ms ([\d.]+)", line)
            ratios[w]["find"].append(find / limits[w])
            ratios[w]["list"].append(lst / limits[w])
            print(f"  pair {i + 1} {w}: scan_ms {limits[w]:.1f}  find_ms {find:.1f}  "
                  f"list_ms {lst:.1f}", flush=True)
    for w in WORDS:
        print("  " + summary(f"{w} SearchTable / scan", ratios[w]["find"]))
        print("  " + summary(f"{w} dialog walk / scan", ratios[w]["list"]))


def tool(args, data):
    cli, scan = os.path.join(args.bin, "quorvel-dbf"), os.path.join(args.bench_bin, "scan")
    for w in WORDS:
        tool_cmd = [cli, "search", "--all", "--count", data, w]
        limit_cmd = [scan, data, w, "1", "simd", "mmap"]
        run_timed(tool_cmd, ok=(0, 1)), run_timed(limit_cmd)  # warm-up
        a_t, b_t, ratios, a_rss, b_rss = [], [], [], [], []
        for _ in range(args.pairs):
            a, ra, out = run_timed(tool_cmd, ok=(0, 1))
            b, rb, _ = run_timed(limit_cmd)
            a_t.append(a), b_t.append(b), ratios.append(a / b), a_rss.append(ra), b_rss.append(rb)
        print(f"  {w}: tool printed {out}; tool median {statistics.median(a_t):.3f} s "
              f"({max(a_rss) / 1024:.1f} MiB), scan mmap median {statistics.median(b_t):.3f} s "
              f"({max(b_rss) / 1024:.1f} MiB)")
        print("  " + summary(f"{w} tool / scan mmap", ratios))


def floor(args, data):
    cli, ratio = os.path.join(args.bin, "quorvel-dbf"), os.path.join(SHARED_BENCH, "floor_ratio.py")
    cases = [(f"{w} --all --count", [cli, "search", data, w, "--all", "--count"]) for w in WORDS]
    cases.append((f"{WORDS[0]} --all --list TITLE",
                  [cli, "search", data, WORDS[0], "--all", "--list", "TITLE"]))
    # On every core the machine gives, and then with everything (the timer,
    # the tool or dd, and the reader) on one core: a figure that does not
    # depend on how the two ends of the pipe land on the processors.
    for cores, prefix in (("all cores", []), ("one core", ["taskset", "-c", "0"])):
        for label, argv in cases:
            line = run(prefix + ["/usr/bin/python3", ratio, data, str(args.pairs), "--floor", "dd",
                                 "--"] + argv)
            print(f"  {cores}, {label}: {line.split(': ', 1)[-1].strip()}", flush=True)


def dialog(args, data):
    bench = os.path.join(args.bench_bin, "bench_search_dialog")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # The whole process (the table held, the dialog and its lines) against
    # the memory a browser may take for the file.
    limit = (1.1 * os.path.getsize(data) + 20 * 2**20) / 2**10
    with tempfile.TemporaryDirectory() as config:
        env["XDG_CONFIG_HOME"] = config
        for text in (" ", WORDS[0]):
            with tempfile.NamedTemporaryFile("r") as rss:
                out = run(["/usr/bin/time", "-f", "%M", "-o", rss.name, bench, data, text,
                           "--passes", "5"], env=env)
                peak = int(rss.read().split()[-1])
            print(f"  {out.strip()}; peak RSS {peak / 1024:.0f} MiB "
                  f"({peak / limit:.3f} of 1.1 x file + 20 MiB)", flush=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"),
                   help="folder holding quorvel-dbf")
    p.add_argument("--bench-bin", default=os.path.join(ROOT, "build", "bench-bin"),
                   help="folder holding bench_search, bench_search_dialog and scan")
    p.add_argument("--records", type=int, default=1000000)
    p.add_argument("--pairs", type=int, default=5)
    p.add_argument("--data", default="/var/tmp/dbf-bench")
    p.add_argument("--only", choices=("walk", "tool", "dialog", "floor"))
    args = p.parse_args()

    programs = [] if args.only == "floor" else [
        (args.bench_bin, p) for p in ("bench_search", "bench_search_dialog", "scan")]
    for folder, prog in programs + [(args.bin, "quorvel-dbf")]:
        if not os.access(os.path.join(folder, prog), os.X_OK):
            sys.exit(f"missing {prog} in {folder}: build the bench targets first")
    os.makedirs(args.data, exist_ok=True)
    name = NAMES.get(args.records, f"r{args.records}")
    data = os.path.join(args.data, name + ".dbf")
    if not os.path.exists(data):
        print(f"generating {data} ...", flush=True)
        subprocess.run(["/usr/bin/python3", os.path.join(SHARED_BENCH, "gen_dbf.py"),
                        "--records", str(args.records), "--out", data], check=True)

    print(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; {machine()}")
    print(f"file {data}: {os.path.getsize(data):,} bytes; load average {os.getloadavg()[0]:.2f}")
    subprocess.run(["cat", data], stdout=subprocess.DEVNULL, check=True)  # warm the page cache
    for name, part in (("walk", walk), ("tool", tool), ("dialog", dialog), ("floor", floor)):
        if args.only in (None, name):
            print(f"{name}:", flush=True)
            part(args, data)
    print(f"load average at the end {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
