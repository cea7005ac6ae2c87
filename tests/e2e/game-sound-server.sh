#!/usr/bin/env bash
# game-sound-server.sh [BUILD_DIR]: the game on a private Xvfb display playing through a real
# PulseAudio server that this script starts itself (a null sink, a socket of its own, no
# autospawn), and ends by its PID. The server is killed while the game tune plays, started
# again and stopped at once (SIGSTOP), so that it takes connections and answers none; then the
# music button asks for the music, which needs a device opened afresh. Checks that
#   - the game tune reaches the server;
#   - while that opening hangs the window goes on: the falling piece is redrawn as often as
#     its timer ticks; the longest standstill of the window (the time between two redraws, as
#     the X server's DAMAGE extension reports them) is measured and printed;
#   - the box about the failed opening comes after the opening has given up;
#   - once the server answers again the music button plays again, and the game ends cleanly.
# Skips (status 77) without pulseaudio, pactl, Xvfb, xdotool, xprop, python3 or libXdamage.
# Run: tests/e2e/game-sound-server.sh build/release   (ctest -L e2e)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
for f in bin/kvadron data/korobka.ym data/over.ym; do
    if [[ ! -e "$build/$f" ]]; then
        echo "missing $build/$f (build the kvadron target)" >&2
        exit 1
    fi
done
for tool in pulseaudio pactl Xvfb xdotool xprop python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian: pulseaudio pulseaudio-utils xvfb xdotool x11-utils)"
        exit 77
    fi
done
if ! python3 -c 'import ctypes; ctypes.CDLL("libXdamage.so.1")' 2>/dev/null; then
    echo "SKIP: libXdamage.so.1 is not installed (Debian: libxdamage1)"
    exit 77
fi

# The longest the window may stand still while the opening hangs: far above one tick of the
# falling piece (0.5 s), far below the hang itself (3 s).
standstill_limit=1.5

export LC_ALL=C.UTF-8
work="$(mktemp -d)"
chmod 700 "$work"
server=
server_log="$work/pulse.log"
cat >"$work/server.pa" <<PA
load-module module-null-sink sink_name=kvadron_null
load-module module-native-protocol-unix socket=$work/native auth-anonymous=1
set-default-sink kvadron_null
PA
# A client that finds no server must not start one of its own: it would outlive the test.
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_SERVER="unix:$work/native" PULSE_CLIENTCONFIG="$work/client.conf"
export SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=xcb
export KVADRON_GAME_LOG="$work/game.log" KVADRON_SCREENSHOT_WAIT=0

fail() {
    echo "FAIL: $*" >&2
    if [[ -s "$work/game.log" ]]; then sed 's/^/  game: /' "$work/game.log" >&2; fi
    exit 1
}

# start_server: a server of our own on $work/native; its PID in server.
start_server() {
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    HOME="$work" XDG_RUNTIME_DIR="$work/runtime" pulseaudio -n -F "$work/server.pa" \
        --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        >>"$server_log" 2>&1 &
    server=$!
    for _ in $(seq 1 100); do
        if pactl info >/dev/null 2>&1; then return; fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    sed 's/^/  pulseaudio: /' "$server_log" >&2
    fail "the PulseAudio server did not start"
}

# stop_server: ends our server, stopped or not, by its PID.
stop_server() {
    if [[ -n "$server" ]]; then
        kill -CONT "$server" 2>/dev/null || true
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=
    fi
}

# Waits up to $1 seconds for a stream of the game to play on the server.
wait_stream() {
    for _ in $(seq 1 $(($1 * 10))); do
        if [[ -n "$(pactl list short sink-inputs 2>/dev/null)" ]]; then return; fi
        sleep 0.1
    done
    return 1
}

start_server
# shellcheck source-path=SCRIPTDIR/../.. source=tools/screenshot/game-on-xvfb.sh
source "$root/tools/screenshot/game-on-xvfb.sh"
trap 'cleanup; stop_server; rm -rf "$work"' EXIT
# shellcheck source-path=SCRIPTDIR source=window-helpers.sh
source "$root/tests/e2e/window-helpers.sh"

wait_stream 10 || fail "the game tune did not reach the server"
echo "game tune: a stream plays on the server"
start
xdotool windowfocus "$main"

# The server goes; the game notices its device lost and stops the music.
kill -KILL "$server"
wait "$server" 2>/dev/null || true
server=
sleep 1
running || fail "the game ended when its sound server was killed"

# Back, and stopped at once: it takes the next connection and never answers.
start_server
kill -STOP "$server"

redraws="$work/redraws"
python3 "$root/tests/e2e/window-redraws.py" "$main" 20 >"$redraws" &
monitor=$!
sleep 1
music                    # off: nothing plays
asked=$EPOCHREALTIME
music                    # on: the device has to be opened, and the opening hangs
box=$(wait_window "^Квадрон$" 15) || fail "no box said that the music could not start"
shown=$EPOCHREALTIME
kill "$monitor" 2>/dev/null || true
wait "$monitor" 2>/dev/null || true

# The longest time without a redraw between the request and the box.
read -r standstill redrawn < <(awk -v from="$asked" -v to="$shown" '
    BEGIN { last = from; most = 0; n = 0 }
    $1 > from && $1 < to { if ($1 - last > most) most = $1 - last; last = $1; n++ }
    END { if (to - last > most) most = to - last; printf "%.2f %d\n", most, n }' "$redraws")
waited=$(awk -v a="$asked" -v b="$shown" 'BEGIN { printf "%.1f", b - a }')
echo "hung opening: the box came $waited s after the request; the window redrew $redrawn times" \
    "meanwhile, its longest standstill was $standstill s"
awk -v s="$standstill" -v limit="$standstill_limit" 'BEGIN { exit !(s < limit) }' ||
    fail "the window stood still for $standstill s while the opening hung (limit $standstill_limit s)"
awk -v w="$waited" 'BEGIN { exit !(w >= 2.5) }' ||
    fail "the box came $waited s after the request, before the opening gave up"
running || fail "the game ended while the opening hung"

# The server answers again: the music button plays on it.
kill -CONT "$server"
close_window "$box"
sleep 0.5
music
music
wait_stream 15 || fail "after the server came back the music button did not play"
echo "server back: the music button plays again"
close_game "after the hang"
echo "the game ended with status 0"
