# Sourced by the screenshot scripts and the end-to-end tests, with root and build set: starts
# the game on a private Xvfb display (exported as DISPLAY) from a scratch data folder (data),
# and ends both on exit. The game's PID is in game and its main window in main; click_in and
# the button functions (start, restart, music, save, load) click on it. The game inherits the
# caller's environment (SDL_AUDIODRIVER is dummy when unset). Optional: KVADRON_GAME_LOG names a file for the
# game's output (default none), KVADRON_SCREENSHOT_WAIT the seconds to wait after the window
# shows (default 2), KVADRON_DISMISS_START_BOX to answer a box shown at start-up.
build="$(cd "$build" && pwd)" # the game starts in the data folder
data="$(mktemp -d)"
"$root/scripts/make-data" "$build" "$data"
# Xvfb picks a free display itself and names it once it accepts clients, so neither a
# guessed number nor a fixed sleep can fail on a busy machine.
Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp >"$data/.display" 2>/dev/null &
xvfb=$!
game=
cleanup() {
    if [[ -n "$game" ]]; then kill "$game" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
    if [[ -s "$data/.display" ]]; then break; fi
    sleep 0.1
done
if [[ ! -s "$data/.display" ]]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$data/.display")"
export DISPLAY
rm -f "$data/.display"
# Silent music unless the caller picks an audio driver: a display-less machine has no sound
# card either, and the game would otherwise open with an error box instead of its window.
(
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
    cd "$data" && exec "$build/bin/kvadron"
) >"${KVADRON_GAME_LOG:-/dev/null}" 2>&1 &
game=$!
# The main window shows once the game has loaded its data and started its music (xdotool
# matches the Cyrillic title only in a UTF-8 locale). With KVADRON_DISMISS_START_BOX set, a box
# shown before it (no sound device) is answered with Enter.
for _ in $(seq 1 100); do
    if LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "Ольвардекс" >/dev/null 2>&1; then break; fi
    if [[ -n "${KVADRON_DISMISS_START_BOX:-}" ]]; then
        box=$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "^Квадрон$" 2>/dev/null | head -1 || true)
        if [[ -n "$box" ]]; then xdotool windowfocus --sync "$box" key Return 2>/dev/null || true; fi
    fi
    sleep 0.1
done
sleep "${KVADRON_SCREENSHOT_WAIT:-2}"
main=$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "Ольвардекс" | head -1) || true
if [[ -z "$main" ]]; then
    echo "the game's window did not show (KVADRON_GAME_LOG=FILE keeps its output)" >&2
    exit 1
fi

# Clicks a point of a window given in its client coordinates.
click_in() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^[XY]=')"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    sleep 0.3
}
# The main window's buttons.
start() { click_in "$main" 244 163; }
restart() { click_in "$main" 244 204; }
music() { click_in "$main" 244 283; }
save() { click_in "$main" 244 323; }
load() { click_in "$main" 244 355; }
