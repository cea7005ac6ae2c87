#!/usr/bin/env bash
# screenshot.sh [OUTPUT.png] [BUILD_DIR]: starts the game on a private Xvfb display from a
# scratch data folder (the build's img.bmp, the shipped empty res.res) and saves a picture of
# the screen. Needs Xvfb and ImageMagick's import.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
output="${1:-/tmp/kvadron-screenshot.png}"
build="${2:-$root/build/release}"

data="$(mktemp -d)"
"$root/scripts/make-data" "$build" "$data"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=
cleanup() {
    if [[ -n "$game" ]]; then kill "$game" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
sleep 1

(cd "$data" && DISPLAY="$display" exec "$build/bin/kvadron") >/dev/null 2>&1 &
game=$!
sleep "${KVADRON_SCREENSHOT_WAIT:-2}"
DISPLAY="$display" import -window root "$output"
echo "$output"
