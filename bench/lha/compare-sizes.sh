#!/usr/bin/env bash
# Sizes of "-lh5-" archives made by our packer (ymtool pack) and by jlha (level 0, -lh5-) for
# a YM register dump, generated prose and, where Debian has it, a real English text.
#   bash bench/lha/compare-sizes.sh [BUILD_DIR]
# BUILD_DIR defaults to build/release; it needs the targets ymtool and lha_sample_data.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
# shellcheck source=bench-setup.sh
source "$root/bench/lha/bench-setup.sh" jlha
"$sample" ym "$work/song.ym"
"$sample" text "$work/prose.txt"
inputs=(song.ym prose.txt)
if [[ -f /usr/share/common-licenses/GPL-3 ]]; then
    cp /usr/share/common-licenses/GPL-3 "$work/gpl3.txt"
    inputs+=(gpl3.txt)
fi

printf '%-10s %9s %9s %9s %8s\n' input size ours jlha ours/jlha
for name in "${inputs[@]}"; do
    "$ymtool" pack "$work/$name" "$work/$name.ours.lzh"
    (cd "$work" && jlha a0o5q "$name.jlha.lzh" "$name" >/dev/null 2>&1)
    size=$(stat -c %s "$work/$name")
    ours=$(stat -c %s "$work/$name.ours.lzh")
    theirs=$(stat -c %s "$work/$name.jlha.lzh")
    awk -v n="$name" -v s="$size" -v o="$ours" -v t="$theirs" \
        'BEGIN { printf "%-10s %9d %9d %9d %8.3f\n", n, s, o, t, o / t }'
done
