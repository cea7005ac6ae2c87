#!/usr/bin/env bash
# Times ymtool against lhasa, whole processes side by side: the two commands of each pair run
# in turn (A B A B ...) so that a drift of the machine's speed touches both alike, after one
# run each that is not counted. Pairs: the start-up alone (`--help`), unpacking the same 4 MiB
# member to /dev/null (`lhasa pq` to standard output), and unpacking it into a file (`lhasa x`).
# Prints the median wall and processor time (user + system, from the kernel's accounting of
# each finished process) of each command and the median of the pairs' ratios ymtool/lhasa
# (below 1 means ymtool is faster); processor time is the figure a busy machine disturbs less.
#   bash bench/lha/compare-lhasa.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build/release; it needs the targets ymtool and lha_sample_data.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-15}"
# shellcheck source=bench-setup.sh
source "$root/bench/lha/bench-setup.sh" lhasa
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }
"$sample" bench "$work/sample.bin"
"$ymtool" pack "$work/sample.bin" "$work/sample.lzh"
mkdir "$work/lhasa"

# Both unpack the same bytes, to /dev/null's pipe twin and to files.
"$ymtool" unpack "$work/sample.lzh" - | cmp -s - "$work/sample.bin" ||
    { echo "ymtool unpacked other bytes" >&2; exit 1; }
lhasa pq "$work/sample.lzh" | cmp -s - "$work/sample.bin" ||
    { echo "lhasa unpacked other bytes" >&2; exit 1; }

printf 'archive: %d bytes packed from %d; %d runs each\n' "$(stat -c %s "$work/sample.lzh")" \
    "$(stat -c %s "$work/sample.bin")" "$runs"
python3 - "$runs" "$ymtool" "$work" <<'PYTHON'
import os
import statistics
import sys
import time

runs = int(sys.argv[1])
ymtool, work = sys.argv[2], sys.argv[3]
archive = os.path.join(work, "sample.lzh")
pairs = [
    ("--help", [ymtool, "--help"], ["lhasa", "--help"]),
    ("unpack to /dev/null", [ymtool, "unpack", archive, "/dev/null"],
     ["lhasa", "pq", archive]),
    ("unpack to a file", [ymtool, "unpack", archive, os.path.join(work, "ours.bin")],
     ["lhasa", "xqfw=" + os.path.join(work, "lhasa"), archive]),
]
null = os.open(os.devnull, os.O_WRONLY)


def run(command):
    """Wall and processor seconds of one run, its output to /dev/null."""
    actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
    _, _, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


print(f"{'':22}{'ymtool wall':>12}{'lhasa wall':>12}{'ymtool cpu':>12}{'lhasa cpu':>12}"
      f"{'ratio wall':>12}{'ratio cpu':>11}")
for name, ours, theirs in pairs:
    run(ours)
    run(theirs)
    samples = [(run(ours), run(theirs)) for _ in range(runs)]
    median = lambda values: statistics.median(values)
    ours_wall = median([o[0] for o, _ in samples])
    theirs_wall = median([t[0] for _, t in samples])
    ours_cpu = median([o[1] for o, _ in samples])
    theirs_cpu = median([t[1] for _, t in samples])
    wall_ratio = median([o[0] / t[0] for o, t in samples])
    # The kernel counts in ticks for very short runs; a pair with no time counted has no ratio.
    cpu_ratios = [o[1] / t[1] for o, t in samples if t[1] > 0]
    cpu_ratio = f"{median(cpu_ratios):11.2f}" if cpu_ratios else f"{'n/a':>11}"
    print(f"{name:22}{ours_wall * 1000:9.1f} ms{theirs_wall * 1000:9.1f} ms"
          f"{ours_cpu * 1000:9.1f} ms{theirs_cpu * 1000:9.1f} ms{wall_ratio:12.2f}{cpu_ratio}")
PYTHON
cmp -s "$work/ours.bin" "$work/sample.bin" || { echo "ymtool unpacked other bytes" >&2; exit 1; }
cmp -s "$work/lhasa/sample.bin" "$work/sample.bin" ||
    { echo "lhasa unpacked other bytes" >&2; exit 1; }
