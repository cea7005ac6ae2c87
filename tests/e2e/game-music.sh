#!/usr/bin/env bash
# game-music.sh [BUILD_DIR]: plays the game on a private Xvfb display with SDL's disk audio
# driver, which writes what the sound card is given to a file in real time, and checks that
#   - at start-up the card receives exactly what `ymtool render korobka.ym - --raw --loop` writes;
#   - after a game played to its end (xdotool), it receives exactly the render of over.ym,
#     on a new device (SDL starts the file anew) or on the same one after the game tune;
#   - closing the main window as a window manager does ends the game promptly with status 0;
#   - with no sound device at all, one box says so and a game over still keeps its entry.
# Leading silence (SDL writes zeros before the first buffer) is skipped on both sides; a gap
# of silence later on means a buffer came too late and fails the check.
# Run: tests/e2e/game-music.sh build/release   (needs Xvfb, xdotool, python3; ctest -L e2e)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
for f in bin/kvadron bin/ymtool data/korobka.ym data/over.ym; do
    if [[ ! -e "$build/$f" ]]; then
        echo "missing $build/$f (build the kvadron and ymtool targets)" >&2
        exit 1
    fi
done

# English messages from cmp, and UTF-8 so that xdotool matches the Cyrillic titles.
export LC_ALL=C.UTF-8
frame=4                     # bytes per sample frame: 16-bit stereo
rate=44100
work="$(mktemp -d)"
card="$work/card.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$card" QT_QPA_PLATFORM=xcb
export KVADRON_GAME_LOG="$work/game.log" KVADRON_SCREENSHOT_WAIT=0

# shellcheck source-path=SCRIPTDIR/../.. source=tools/screenshot/game-on-xvfb.sh
source "$root/tools/screenshot/game-on-xvfb.sh"
trap 'cleanup; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s "$work/game.log" ]]; then sed 's/^/  game: /' "$work/game.log" >&2; fi
    exit 1
}

# lead FILE [FROM]: the whole frames of silence in a file from byte FROM (default 0) up to
# its first sound; the rest of the file when no sound follows.
lead() {
    local from="${2:-0}" out zeros
    out=$(tail -c +$((from + 1)) "$1" | cmp - /dev/zero 2>&1 || true)
    if [[ "$out" =~ differ:\ (byte|char)\ ([0-9]+) ]]; then
        zeros=$((BASH_REMATCH[2] - 1))
    else
        zeros=$(($(stat -c %s "$1") - from))
    fi
    echo $((zeros / frame * frame))
}

# same CAPTURE FROM RENDER RFROM: how many whole frames' bytes of the capture from FROM equal
# the render from RFROM.
same() {
    local length out
    length=$((($(stat -c %s "$1") - $2) / frame * frame))
    if out=$(cmp -i "$2:$4" -n "$length" "$1" "$3" 2>&1); then
        echo "$length"
    elif [[ "$out" =~ (differ:\ (byte|char)|after\ byte)\ ([0-9]+) ]]; then
        # cmp counts differing bytes from 1 and equal ones before an end of file from 0.
        local equal=${BASH_REMATCH[3]}
        if [[ "${BASH_REMATCH[1]}" != "after byte" ]]; then equal=$((equal - 1)); fi
        echo $((equal / frame * frame))
    else
        echo 0
    fi
}

# render SONG SECONDS: renders a song looping, as the card should get it; prints the file.
render() {
    "$build/bin/ymtool" render "$data/$1" - --raw --loop --seconds "$2" >"$work/$1.raw"
    echo "$work/$1.raw"
}

# check_tune LABEL CAPTURE SONG [EARLIER]: the capture, from its first sound on, must equal
# the looping render of SONG from its first sound on, over every whole frame it holds. With
# EARLIER, a device kept open across the change of tune may first hold EARLIER's render and
# a pause of silence; those are skipped.
check_tune() {
    local label="$1" capture="$2" song="$3" earlier="${4:-}"
    local size seconds at silence note="" kept length tune equal
    size=$(stat -c %s "$capture")
    seconds=$((size / (rate * frame) + 2))
    ((seconds >= 10)) || seconds=10
    at=$(lead "$capture")
    silence=$at
    if [[ -n "$earlier" ]]; then
        local before
        before=$(render "$earlier" "$seconds")
        kept=$(same "$capture" "$at" "$before" "$(lead "$before")")
        if ((kept > 0)); then
            note=" (same device: $silence bytes of silence and $kept bytes equal to the $earlier render came first)"
            at=$((at + kept))
            silence=$(lead "$capture" "$at")
            at=$((at + silence))
        fi
    fi
    length=$(((size - at) / frame * frame))
    if ((length < rate * frame)); then
        fail "$label: less than a second of sound ($length bytes after $silence bytes of silence)$note"
    fi
    tune=$(render "$song" "$seconds")
    equal=$(same "$capture" "$at" "$tune" "$(lead "$tune")")
    if ((equal == length)); then
        echo "$label: $length bytes equal to ymtool render after $silence bytes of silence$note"
        return
    fi
    local gap
    gap=$(lead "$capture" $((at + equal)))
    fail "$label: differs from ymtool render at byte $equal of the tune (byte $((at + equal)) of" \
        "the capture, after $silence bytes of silence); the card got $gap bytes of silence there$note"
}


# shellcheck source-path=SCRIPTDIR source=window-helpers.sh
source "$root/tests/e2e/window-helpers.sh"

main=$(wait_window "Ольвардекс" 20) || fail "the main window did not show"

# Start-up: the game tune plays before any game is started.
sleep 4
running || fail "the game ended at start-up"
cp "$card" "$work/game-tune.raw"
check_tune "game tune" "$work/game-tune.raw" korobka.ym

# play_to_game_over: a game to its end: holds the down arrow per piece (every spawn puts the
# slow interval back) until the name box shows; sets namebox.
play_to_game_over() {
    start
    xdotool windowfocus "$main"
    namebox=
    local deadline=$((SECONDS + 80))
    while ((SECONDS < deadline)); do
        namebox=$(xdotool search --onlyvisible --name "^Квадрон$" 2>/dev/null | head -1 || true)
        if [[ -n "$namebox" ]]; then return; fi
        running || fail "the game ended while playing"
        xdotool keydown Down
        sleep 0.4
        xdotool keyup Down
    done
    fail "no game over within 80 s"
}

# close_records: leaves the name box without a name (closing keeps the default), then closes
# the records window that must follow.
close_records() {
    close_window "$namebox"
    records=$(wait_window "Таблица рекордов" 10) || fail "the records window did not show"
    close_window "$records"
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "Таблица рекордов" >/dev/null 2>&1 || break
        sleep 0.1
    done
}

# The game-over tune then replaces the game tune.
play_to_game_over
sleep 3
cp "$card" "$work/over-tune.raw"
check_tune "game-over tune" "$work/over-tune.raw" over.ym korobka.ym

# Close the main window after the records and expect a prompt, clean exit.
close_records
close_window "$main"
closed=$EPOCHREALTIME
for _ in $(seq 1 30); do
    running || break
    sleep 0.1
done
running && fail "the game still runs 3 s after its window was closed"
status=0
wait "$game" || status=$?
game=
elapsed=$(awk -v a="$closed" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
((status == 0)) || fail "the game exited with status $status after its window was closed"
echo "window closed: the game exited with status 0 within $elapsed s"

# No sound device at all, as on a machine without a sound server: one box says so at start-up,
# and a game over still asks for the name, writes the entry and shows the records, with no
# further box. The terminal gets no lines of the sound library's own.
silent="$work/silent"
mkdir "$silent"
"$root/scripts/make-data" "$build" "$silent"
(
    cd "$silent" && SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$work/no-sound-server" \
        exec "$build/bin/kvadron"
) >"$work/silent.log" 2>&1 &
game=$!
box=$(wait_window "^Квадрон$" 20) || fail "no sound device, and no box at start-up said so"
close_window "$box"
main=$(wait_window "Ольвардекс" 20) || fail "no sound device: the main window did not show"
play_to_game_over
close_records
if xdotool search --onlyvisible --name "^Квадрон$" >/dev/null 2>&1; then
    fail "no sound device: a box showed after the records"
fi
entry=$(head -c 8 "$silent/res.res" | iconv -f CP1251 -t UTF-8)
[[ "$entry" == "Анонимус" ]] || fail "no sound device: the records hold no entry (\"$entry\")"
if grep -q "ALSA lib" "$work/silent.log"; then
    fail "no sound device: the sound library wrote to the terminal"
fi
close_window "$main"
for _ in $(seq 1 30); do
    running || break
    sleep 0.1
done
status=0
wait "$game" || status=$?
game=
((status == 0)) || fail "no sound device: the game exited with status $status"
echo "no sound device: one box at start-up, the game over asked for the name and kept the entry"
