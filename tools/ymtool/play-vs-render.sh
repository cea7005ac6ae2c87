#!/usr/bin/env bash
# play-vs-render.sh [BUILD_DIR] [SONG]: plays SONG with `ymtool play --loop` for about five
# seconds into SDL's disk driver, stops it with Ctrl+C (SIGINT) and checks that the device got
# exactly what `ymtool render --raw --loop` writes: after the silence SDL plays before the first
# buffer comes, the same bytes, then nothing but the silence after the stop. Prints
# "same samples: N bytes after M bytes of leading silence" or the first difference; exit 1 on
# a difference.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
song="${2:-$build/data/korobka.ym}"
ymtool="$build/bin/ymtool"
play_seconds=5

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Bytes up to the first non-zero one (all of them when there is none). cmp against
# /dev/zero names the first byte that differs, counting from 1.
leading_zeros() {
    local report
    if report="$(cmp -- "$1" /dev/zero 2>&1)"; then
        echo 0
    elif [[ "$report" =~ differ:\ (byte|char)\ ([0-9]+) ]]; then
        echo $((BASH_REMATCH[2] - 1))
    else
        stat -c %s -- "$1" # EOF on the file: zeros only
    fi
}

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw" \
    "$ymtool" play "$song" --loop >"$work/play.out" 2>"$work/play.err" &
player=$!
sleep "$play_seconds"
kill -INT "$player" 2>/dev/null || true # it may have failed already
status=0
wait "$player" || status=$?
if [[ $status -ne 130 ]]; then
    echo "ymtool play exited with $status, not 130 after Ctrl+C:" >&2
    cat "$work/play.err" >&2
    exit 1
fi

# Twice the played time: the played samples must be a prefix of it.
"$ymtool" render "$song" - --raw --loop --seconds $((2 * play_seconds)) >"$work/rendered.raw"

played_size="$(stat -c %s "$work/played.raw")"
silence="$(leading_zeros "$work/played.raw")"
render_silence="$(leading_zeros "$work/rendered.raw")"
played_sound=$((played_size - silence))
if [[ $played_sound -eq 0 ]]; then
    echo "the device got nothing but $silence bytes of silence" >&2
    exit 1
fi

# The first byte where the played sound and the rendered one part (1-based), or none.
report="$(cmp -i "$silence:$render_silence" -- "$work/played.raw" "$work/rendered.raw" 2>&1)" ||
    true
if [[ "$report" =~ differ:\ (byte|char)\ ([0-9]+) ]]; then
    same=$((BASH_REMATCH[2] - 1))
elif [[ "$report" == *"EOF on $work/played.raw"* || -z "$report" ]]; then
    same=$played_sound
else
    echo "the rendered song is shorter than the played one: $report" >&2
    exit 1
fi

# After the common part, only the silence of a stopped device may follow.
if [[ $same -lt $played_sound ]]; then
    tail_report="$(cmp -i "$((silence + same)):0" -- "$work/played.raw" /dev/zero 2>&1)" || true
    if [[ "$tail_report" =~ differ:\ (byte|char)\ ([0-9]+) ]]; then
        at=$((silence + same))
        echo "first difference at offset $at of the played file (offset" \
            "$((render_silence + same)) of the rendered one):"
        echo "  played:   $(od -An -tx1 -j "$at" -N 16 "$work/played.raw")"
        echo "  rendered: $(od -An -tx1 -j "$((render_silence + same))" -N 16 \
            "$work/rendered.raw")"
        exit 1
    fi
fi
echo "same samples: $same bytes after $silence bytes of leading silence"
