#!/usr/bin/env bash
# ymtool-pipewire-loss.sh [BUILD_DIR]: `ymtool play --loop` through SDL's PipeWire driver on a
# real, headless PipeWire that this script starts itself (pipewire, wireplumber and
# pipewire-pulse on a private D-Bus and runtime folder, with a null sink), then kills by its
# PID while the song plays. SDL's PipeWire driver never reports that loss: its thread waits for
# a server that is gone. ymtool must still report a lost device and exit non-zero within a few
# seconds, its counter stopped where the device stopped taking samples. Every process started
# here is ended by its PID.
# Skips (status 77) without pipewire, wireplumber, pipewire-pulse, pactl or dbus-daemon
# (Debian: pipewire pipewire-bin wireplumber pipewire-pulse pulseaudio-utils dbus).
# Run: tests/e2e/ymtool-pipewire-loss.sh build/release   (ctest -L e2e)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
for f in bin/ymtool data/korobka.ym; do
    if [[ ! -e "$build/$f" ]]; then
        echo "missing $build/$f (build the ymtool target)" >&2
        exit 1
    fi
done
for tool in pipewire wireplumber pipewire-pulse pactl dbus-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian: pipewire pipewire-bin wireplumber pipewire-pulse pulseaudio-utils dbus)"
        exit 77
    fi
done

# The longest ymtool may go on after the server has gone: the device is given up after about
# a second without a take; the rest is slack for a busy machine.
notice_limit=5

export LC_ALL=C.UTF-8
work="$(mktemp -d)"
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work" XDG_CONFIG_HOME="$work/config"
export XDG_STATE_HOME="$work/state" PULSE_SERVER="unix:$work/runtime/pulse/native"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
pids=()
player=

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [[ -s "$log" ]] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
    done
    exit 1
}

# Ends, last started first, every process started here that still runs; a player that does
# not end on SIGTERM within 3 s is killed.
finish() {
    if [[ -n "$player" ]]; then
        kill "$player" 2>/dev/null || true
        for _ in $(seq 1 30); do
            kill -0 "$player" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$player" 2>/dev/null || true
        wait "$player" 2>/dev/null || true
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# A session bus of our own; its address comes on descriptor 3 once it listens.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    [[ -s "$work/bus" ]] && break
    sleep 0.1
done
[[ -s "$work/bus" ]] || fail "the D-Bus daemon did not start"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
export DBUS_SESSION_BUS_ADDRESS

pipewire >"$work/pipewire.log" 2>&1 &
pipewire_pid=$!
pids+=("$pipewire_pid")
for _ in $(seq 1 100); do
    [[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]] && break
    sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]] || fail "PipeWire did not start"
wireplumber >"$work/wireplumber.log" 2>&1 &
pids+=($!)
pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || fail "pipewire-pulse did not start"
# Something to play to: without a sink no stream is ever driven.
pactl load-module module-null-sink sink_name=kvadron_null >/dev/null ||
    fail "no null sink could be made"
pactl set-default-sink kvadron_null

SDL_AUDIODRIVER=pipewire "$build/bin/ymtool" play "$build/data/korobka.ym" --loop \
    >"$work/ymtool.out" 2>"$work/ymtool.log" &
player=$!
# Playing: the song line, then a stream on the server that the null sink drives.
for _ in $(seq 1 100); do
    [[ -s "$work/ymtool.out" ]] && break
    kill -0 "$player" 2>/dev/null || break
    sleep 0.1
done
[[ -s "$work/ymtool.out" ]] || fail "ymtool did not start playing"
for _ in $(seq 1 100); do
    [[ -n "$(pactl list short sink-inputs 2>/dev/null)" ]] && break
    sleep 0.1
done
[[ -n "$(pactl list short sink-inputs 2>/dev/null)" ]] || fail "ymtool's stream did not reach PipeWire"
sleep 2
kill -0 "$player" 2>/dev/null || fail "ymtool ended while PipeWire ran"

kill "$pipewire_pid"
killed=$EPOCHREALTIME
for _ in $(seq 1 $((notice_limit * 10))); do
    kill -0 "$player" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$player" 2>/dev/null; then
    fail "ymtool still plays $notice_limit s after PipeWire was killed: the lost device went unnoticed"
fi
status=0
wait "$player" || status=$?
player=
took=$(awk -v a="$killed" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
((status != 0)) || fail "ymtool exited with status 0 after PipeWire was killed"
said="$(cat "$work/ymtool.log")"
[[ "$said" == "ymtool play: $build/data/korobka.ym: the sound device stopped working while playing" ]] ||
    fail "ymtool said: $said"
grep -q "^stopped at 00:0[2-9]$" "$work/ymtool.out" ||
    fail "ymtool's counter: $(tail -n 1 "$work/ymtool.out")"
echo "PipeWire killed: ymtool reported the lost device within $took s and exited with status $status" \
    "($(tail -n 1 "$work/ymtool.out"))"
