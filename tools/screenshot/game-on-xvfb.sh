# Sourced by the screenshot scripts, with root and build set: starts the game on a private Xvfb
# display (exported as DISPLAY) from a scratch data folder (data), and ends both on exit.
data="$(mktemp -d)"
"$root/scripts/make-data" "$build" "$data"
export DISPLAY=:$((90 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=
cleanup() {
    if [[ -n "$game" ]]; then kill "$game" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
sleep 1
(cd "$data" && exec "$build/bin/kvadron") >/dev/null 2>&1 &
game=$!
sleep "${KVADRON_SCREENSHOT_WAIT:-2}"
