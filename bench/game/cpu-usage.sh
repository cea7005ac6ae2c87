#!/usr/bin/env bash
# cpu-usage.sh [BUILD_DIR] [SECONDS]: how much CPU the game takes while a game runs, with its
# music streaming in real time into SDL's dummy audio driver, then with the music switched
# off. Starts the game on a private Xvfb display, clicks "Старт" (pieces fall on their own),
# and reads the process's CPU time (utime + stime of all its threads, /proc/PID/stat) over
# SECONDS (default 60) of each phase. A game that ends is restarted, so one always runs.
# With a third argument "no-device" it measures one phase instead, the music on with no sound
# device at all (SDL's PulseAudio driver with no server to reach): the start-up box is answered,
# and the cues of the games that end and start again find no device either.
# Run: bench/game/cpu-usage.sh build/release 60 [no-device]   (needs Xvfb and xdotool; a
# measurement, not a test: the figures depend on the machine and on what else runs on it)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${2:-60}"
mode="${3:-}"

# UTF-8 so that xdotool matches the Cyrillic window titles.
export LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb KVADRON_SCREENSHOT_WAIT=1
if [[ "$mode" == no-device ]]; then
    export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:/nonexistent/kvadron-no-server
    export KVADRON_DISMISS_START_BOX=1
fi

# shellcheck source-path=SCRIPTDIR/../.. source=tools/screenshot/game-on-xvfb.sh
source "$root/tools/screenshot/game-on-xvfb.sh"

ticks_per_second=$(getconf CLK_TCK)

# CPU ticks the game has used so far, all its threads together.
cpu_ticks() {
    local fields
    # Fields after the command name, which ends with ") ": state is first, utime 12th, stime 13th.
    read -ra fields <<<"$(sed 's/.*) //' "/proc/$game/stat")"
    echo $((fields[11] + fields[12]))
}

# After a game over: no name (Escape keeps the default), close the records, a new game.
# Fails when no game is over.
new_game_after_game_over() {
    local namebox
    namebox=$(xdotool search --onlyvisible --name "^Квадрон$" 2>/dev/null | head -1 || true)
    if [[ -z "$namebox" ]]; then return 1; fi
    xdotool windowfocus "$namebox" 2>/dev/null || true
    xdotool key Escape
    sleep 0.5
    local records
    records=$(xdotool search --onlyvisible --name "Таблица рекордов" | head -1 || true)
    if [[ -n "$records" ]]; then click_in "$records" 108 372; fi
    restart
}

# measure LABEL: the game's CPU use over the next $seconds seconds.
measure() {
    local label="$1" restarts=0 ticks0 time0 ticks1 time1
    local end left
    ticks0=$(cpu_ticks)
    time0=$EPOCHREALTIME
    end=$((${time0/./} + seconds * 1000000))
    while left=$((end - ${EPOCHREALTIME/./})) && ((left > 0)); do
        if ((left >= 1000000)); then sleep 1; else sleep "0.$(printf %06d "$left")"; fi
        if new_game_after_game_over; then restarts=$((restarts + 1)); fi
    done
    ticks1=$(cpu_ticks)
    time1=$EPOCHREALTIME
    awk -v t="$((ticks1 - ticks0))" -v hz="$ticks_per_second" -v a="$time0" -v b="$time1" \
        -v label="$label" 'BEGIN {
            printf "kvadron: %.2f%% of one core over %.0f s (%s)\n", 100 * t / hz / (b - a), b - a, label
        }'
    if ((restarts > 0)); then echo "  (a game ended and a new one was started $restarts time(s))"; fi
}

start
if [[ "$mode" == no-device ]]; then
    measure "music on, no sound device, game running"
    exit 0
fi
measure "music playing, game running"
# The name box would keep the click from reaching the music button.
new_game_after_game_over || true
music
restart
measure "music off, game running"
