#!/usr/bin/env bash
# decode-vs-library.sh [BUILD_DIR] [RUNS]: how fast GStreamer plays the game tune through the
# plugin beside the library's own render, on the same ten minutes of music: the tune with its
# loop played nine times over (614.4 s, the first whole count of loops past 600 s), as
#   A  gst-launch-1.0 filesrc ! decodebin ! fakesink   (the decoder's num-loops set to 9)
#   B  ymtool render --raw --loop --seconds 614.4      (the samples written to /dev/null)
# The library's pass of the tune is a few samples longer than its 67.2 s, so B renders exactly
# as many samples as A gives (counted first), and both are checked to give the same bytes. Then
# they run in turn, A B A B ...,
# RUNS times each (default 10) after one of each as a warm-up, and the script prints each one's
# median wall time and the GStreamer route's speed as a share of the library's: the median of the
# pair-by-pair ratios B/A, which we hold at 0.8 or more. A measurement, not a test: the
# figures depend on the machine and on what else runs on it.
# Run: bash bench/gstreamer/decode-vs-library.sh build/release 10
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
runs="${2:-10}"
tune="$build/data/korobka.ym"
ymtool="$build/bin/ymtool"
for needed in "$tune" "$ymtool" "$build/gstreamer-1.0/libgstkvadronym.so"; do
    [[ -e "$needed" ]] || { echo "decode-vs-library: $needed is missing; build the release first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Our plugin from the build, the system's own, a registry of the bench's own (made by the first
# run, a warm-up), no debug output.
export GST_PLUGIN_PATH="$build/gstreamer-1.0" GST_REGISTRY="$work/registry.bin" GST_DEBUG=0
unset GST_PLUGIN_SYSTEM_PATH
loops=9
gst=(gst-launch-1.0 -q filesrc "location=$tune" ! decodebin "kvadronymdec0::num-loops=$loops")
gst_bytes="$("${gst[@]}" ! fdsink fd=1 | wc -c)"
# 44,100 Hz stereo 16-bit: 4 bytes a frame; --seconds takes its decimals exactly and rounds to
# the nearest frame.
seconds="$(awk -v bytes="$gst_bytes" 'BEGIN { printf "%.8f\n", bytes / 4 / 44100 }')"
library=("$ymtool" render --raw --loop --seconds "$seconds" "$tune")
library_bytes="$("${library[@]}" - | wc -c)"
if [[ "$gst_bytes" != "$library_bytes" ]]; then
    echo "decode-vs-library: GStreamer gives $gst_bytes bytes, the library $library_bytes" >&2
    exit 1
fi
if ! cmp -s <("${gst[@]}" ! fdsink fd=1) <("${library[@]}" -); then
    echo "decode-vs-library: GStreamer and the library give different samples" >&2
    exit 1
fi

# seconds COMMAND...: the command's wall time.
seconds_of() {
    local start="$EPOCHREALTIME"
    "$@" >/dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

seconds_of "${gst[@]}" ! fakesink >/dev/null
seconds_of "${library[@]}" /dev/null >/dev/null
: >"$work/a"
: >"$work/b"
: >"$work/ratio"
for ((i = 0; i < runs; i++)); do
    a="$(seconds_of "${gst[@]}" ! fakesink)"
    b="$(seconds_of "${library[@]}" /dev/null)"
    echo "$a" >>"$work/a"
    echo "$b" >>"$work/b"
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", b / a }' >>"$work/ratio"
done

a_median="$(median <"$work/a")" b_median="$(median <"$work/b")" ratio="$(median <"$work/ratio")"
echo "$(nproc) processors; $runs runs each, in turn, after one warm-up each; ${seconds} s of music, $library_bytes bytes"
echo "A gst-launch-1.0 filesrc ! decodebin ! fakesink: median wall $a_median s"
echo "B ymtool render --raw --loop:                    median wall $b_median s"
awk -v r="$ratio" -v a="$a_median" -v b="$b_median" 'BEGIN {
    printf "GStreamer route at %.2f of the library'"'"'s speed (median of B/A pair by pair; %.2f from the medians): %s\n",
        r, b / a, (r >= 0.8 ? "at least 0.8" : "below 0.8")
}'
