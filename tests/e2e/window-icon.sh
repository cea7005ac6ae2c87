#!/usr/bin/env bash
# window-icon.sh BUILD_DIR: the game's window on Xvfb carries an icon of its own
# (_NET_WM_ICON), which task bars and window switchers show: the installed hicolor theme's when
# the desktop's data folders hold one, else every size built into the program. Needs Xvfb,
# xdotool and xprop.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
themes="$(mktemp -d)"
trap 'rm -rf "$themes"' EXIT

# The sizes of the icons on the game's window, as "48x48 128x128 ...", with the desktop's data
# folders (XDG_DATA_DIRS) given.
window_icon_sizes() (
    # A real X window, whatever platform the test command chose for the other tests.
    export XDG_DATA_DIRS="$1" KVADRON_SCREENSHOT_WAIT=0.5 QT_QPA_PLATFORM=xcb
    # shellcheck source=../../tools/screenshot/game-on-xvfb.sh
    source "$root/tools/screenshot/game-on-xvfb.sh"
    xprop -id "$main" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x \([0-9]*\)):.*$/\1x\2/p' |
        sort -n | tr '\n' ' '
)

# An installed theme with one size only, so that the window shows which icon it took.
mkdir -p "$themes/installed/icons/hicolor/64x64/apps" "$themes/none"
printf '[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n' \
    >"$themes/installed/icons/hicolor/index.theme"
convert -size 64x64 xc:red "$themes/installed/icons/hicolor/64x64/apps/kvadron.png"

failures=0
check() {
    local data_dirs="$1" expected="$2" what="$3" sizes
    sizes="$(window_icon_sizes "$data_dirs")"
    if [[ "$sizes" == "$expected" ]]; then
        echo "$what: $sizes"
    else
        echo "FAIL: $what: the window's icons are '$sizes', not '$expected'" >&2
        failures=$((failures + 1))
    fi
}
check "$themes/installed" "64x64 " "the installed theme's icon"
# The 256x256 icon alone exceeds the largest request an X server takes, so Qt leaves it off.
check "$themes/none" "48x48 128x128 " "no installed icon: the built-in ones"
exit $((failures > 0))
