#!/usr/bin/env bash
# focus-pause.sh BUILD_DIR: the game on a private Xvfb display under a window manager (openbox),
# as a player meets it: a running game pauses when its window is minimised or another program
# takes the focus, and only the start button resumes it; the game's own boxes, dialogs and
# records window, which the game runs on beneath, leave it running. The start button's caption
# ("Пауза" while the game runs, "Старт" when it waits) is read off the screen. Needs Xvfb,
# xdotool, xmessage, ImageMagick's import and openbox.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
if ! command -v openbox >/dev/null 2>&1; then
    echo "FAIL: openbox is not installed (scripts/install-deps installs it)" >&2
    exit 1
fi

# UTF-8, so that xdotool matches the Cyrillic titles.
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb KVADRON_SCREENSHOT_WAIT=0
work="$(mktemp -d)"
export KVADRON_GAME_LOG="$work/game.log"
# shellcheck source-path=SCRIPTDIR/../.. source=tools/screenshot/game-on-xvfb.sh
source "$root/tools/screenshot/game-on-xvfb.sh"
wm=
other=
finish() {
    if [[ -n "$other" ]]; then kill "$other" 2>/dev/null || true; fi
    if [[ -n "$wm" ]]; then
        kill "$wm" 2>/dev/null || true
        wait "$wm" 2>/dev/null || true
    fi
    cleanup
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s "$work/game.log" ]]; then sed 's/^/  game: /' "$work/game.log" >&2; fi
    exit 1
}

# The window manager takes the game's window over as it starts; it is there once it names
# itself on the root window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    fail "openbox did not start: $(cat "$work/openbox.log")"
# It has taken the window over once it has framed it.
for _ in $(seq 1 100); do
    if xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q "="; then break; fi
    sleep 0.1
done
xdotool windowactivate --sync "$main"

# Clicks a point of the main window given in its client coordinates. The window manager has
# moved the window into its frame: xwininfo gives where it is now.
press() {
    local x y
    x="$(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left X: *//p')"
    y="$(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left Y: *//p')"
    xdotool mousemove $((x + $1)) $((y + $2)) click 1
    sleep 0.3
}
start() { press 244 163; }
records() { press 244 243; }
save() { press 244 323; }
load() { press 244 355; }

# A digest of the part of the game's window at x, y of that width and height, with the pointer
# off the window, where it lights no button up.
shot() {
    xdotool mousemove 0 0
    sleep 0.2
    import -window "$main" -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
caption() { shot 208 152 73 22; }
well() { shot 16 16 169 338; }

# Waits for the start button to show the caption of that digest, else fails.
expect_caption() {
    local expected="$1" what="$2"
    for _ in $(seq 1 30); do
        if [[ "$(caption)" == "$expected" ]]; then
            echo "$what"
            return
        fi
    done
    fail "$what: the start button does not say so"
}

# A visible window of the game other than its main one (a box or dialog it opened).
game_window() {
    local id
    for _ in $(seq 1 100); do
        for id in $(xdotool search --onlyvisible --pid "$game" 2>/dev/null || true); do
            if [[ "$id" != "$main" ]] && xdotool getwindowname "$id" >/dev/null 2>&1; then
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    fail "no window of the game opened"
}

# Opens one of the game's own windows by the command given, leaves it by the keys given, and
# gives the focus back to the main window.
through_window() {
    local what="$1" keys="$2" window
    shift 2
    "$@"
    window="$(game_window)"
    xdotool windowactivate --sync "$window" key --clearmodifiers "$keys"
    for _ in $(seq 1 50); do
        if ! xdotool search --onlyvisible --pid "$game" 2>/dev/null | grep -qvx "$main"; then break; fi
        sleep 0.1
    done
    xdotool windowactivate --sync "$main"
    sleep 0.3
    expect_caption "$running" "$what: the game runs on"
}

info_box() { xdotool windowactivate --sync "$main" key F1; }

waiting="$(caption)" # "Старт", before the first game
start
running="$(caption)"
[[ "$running" != "$waiting" ]] || fail "the start button did not change its caption"
echo "a game runs"

through_window "the information box" Escape info_box
through_window "the save dialog" Escape save
through_window "the open dialog" Escape load
through_window "the records window" alt+F4 records

# Another program, in a corner away from the game's window.
xmessage -geometry +0+0 -title "another program" "another program" 2>/dev/null &
other=$!
for _ in $(seq 1 100); do
    other_window="$(xdotool search --onlyvisible --name "^another program$" 2>/dev/null | head -1 ||
        true)"
    if [[ -n "$other_window" ]]; then break; fi
    sleep 0.1
done
[[ -n "$other_window" ]] || fail "xmessage did not show"
xdotool windowactivate --sync "$other_window"
expect_caption "$waiting" "another program takes the focus: the game pauses"
xdotool windowactivate --sync "$main"
sleep 0.3
expect_caption "$waiting" "back in the game's window: it still waits"
kill "$other"
other=

start
expect_caption "$running" "the start button resumes it"
xdotool windowminimize --sync "$main"
xdotool windowactivate --sync "$main"
expect_caption "$waiting" "the window minimised and shown again: the game waits"
field="$(well)"
sleep 1.2 # more than two falls of a piece at the start speed
[[ "$(well)" == "$field" ]] || fail "the piece falls on while the game waits"
echo "the piece stays where it was"
start
expect_caption "$running" "the start button resumes it"
