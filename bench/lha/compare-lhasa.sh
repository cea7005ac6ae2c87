#!/usr/bin/env bash
# Times `ymtool unpack` against `lhasa x` on the same 4 MiB archive and prints both times and
# their ratios (below 1 means ymtool is faster): the best wall time of RUNS runs each, and the
# mean processor time (user + system) per run, which a busy machine disturbs less.
#   bash bench/lha/compare-lhasa.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build/release; it needs the targets ymtool and lha_sample_data.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-15}"
# shellcheck source=bench-setup.sh
source "$root/bench/lha/bench-setup.sh" lhasa
"$sample" bench "$work/sample.bin"
"$ymtool" pack "$work/sample.bin" "$work/sample.lzh"
mkdir "$work/lhasa"

# Best wall time in milliseconds of RUNS runs of a command.
best_ms() {
    local best="" start end ms
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000 ))
        if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
    done
    echo "$best"
}

# Mean processor time (user + system) in milliseconds per run, over RUNS runs.
cpu_ms() {
    /usr/bin/time -f '%U %S' -o "$work/time" bash -c \
        'for ((i = 0; i < $0; i++)); do "$@" >/dev/null 2>&1; done' "$runs" "$@"
    awk -v n="$runs" '{ printf "%d", ($1 + $2) * 1000000 / n }' "$work/time"
}

ours=$(best_ms "$ymtool" unpack "$work/sample.lzh" "$work/ours.bin")
theirs=$(best_ms lhasa xqfw="$work/lhasa" "$work/sample.lzh")
ours_cpu=$(cpu_ms "$ymtool" unpack "$work/sample.lzh" "$work/ours.bin")
theirs_cpu=$(cpu_ms lhasa xqfw="$work/lhasa" "$work/sample.lzh")
cmp -s "$work/ours.bin" "$work/sample.bin" || { echo "ymtool unpacked other bytes" >&2; exit 1; }
cmp -s "$work/lhasa/sample.bin" "$work/sample.bin" || { echo "lhasa unpacked other bytes" >&2; exit 1; }

printf 'archive: %d bytes packed from %d\n' "$(stat -c %s "$work/sample.lzh")" "$(stat -c %s "$work/sample.bin")"
awk -v o="$ours" -v t="$theirs" -v oc="$ours_cpu" -v tc="$theirs_cpu" 'BEGIN {
    printf "                best wall   mean cpu\n"
    printf "ymtool unpack: %7.1f ms %7.1f ms\n", o / 1000, oc / 1000
    printf "lhasa x:       %7.1f ms %7.1f ms\n", t / 1000, tc / 1000
    printf "ratio ymtool/lhasa: wall %.2f, cpu %.2f\n", o / t, oc / tc
}'
