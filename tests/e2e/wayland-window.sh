#!/usr/bin/env bash
# wayland-window.sh BUILD_DIR: the game on a Wayland desktop alone (WAYLAND_DISPLAY set, no
# DISPLAY), on a private headless Weston: its window shows, titled and named after its desktop
# entry, which compositors match to the icon and menu entry; without Qt's Wayland platform
# (Debian's qt6-wayland) one line names the package to install; with a socket that is not there
# one line gives the platform's own reason. Installs weston and qt6-wayland when they are
# missing; skipped (77) only where that cannot be done.
set -euo pipefail
build="$(cd "$1" && pwd)"
game="$build/bin/kvadron"
title="Ольвардекс Квадрон"

need=()
command -v weston >/dev/null 2>&1 || need+=(weston)
dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q "install ok installed" ||
    need+=(qt6-wayland)
install_missing() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=300 "${need[@]}" >/dev/null 2>&1
}
if ((${#need[@]})); then
    echo "installing ${need[*]}"
    # A machine that has never read the package lists reads them first.
    if ! install_missing && ! { apt-get update -qq >/dev/null 2>&1 && install_missing; }; then
        echo "SKIP: ${need[*]} could not be installed (apt-get install ${need[*]})"
        exit 77
    fi
fi

work="$(mktemp -d)"
weston_pid=
cleanup() {
    if [[ -n "$weston_pid" ]]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The compositor's sockets go into a runtime folder of the test's own, as a session's do.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
data="$work/data"
mkdir "$data"
"$(dirname "$0")/../../scripts/make-data" "$build" "$data" >/dev/null
socket="kvadron-test-$$"
# The protocol log tells what the game asked of the compositor: the toplevel window, its title
# and application id, and the picture it showed there.
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --no-config \
    --width=640 --height=480 --logger-scopes=log,proto --log="$work/weston.log" \
    >"$work/weston.out" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
    if [[ -S "$runtime/$socket" ]] || ! kill -0 "$weston_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
if [[ ! -S "$runtime/$socket" ]]; then
    echo "FAIL: weston did not start: $(cat "$work/weston.out" "$work/weston.log" 2>/dev/null)" >&2
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs a game on the Wayland display named, from the data folder, with silent music and no X11
# display: the command follows, after any more variables. Its PID is in game_pid, its error
# output in "$work/err".
start_game() {
    local display="$1"
    shift
    (
        cd "$data"
        exec env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
            WAYLAND_DISPLAY="$display" SDL_AUDIODRIVER=dummy "$@"
    ) >/dev/null 2>"$work/err" &
    game_pid=$!
}

# The one line a game that could not start printed, after it ended with status 1.
check_refusal() {
    local what="$1" expected="$2" status=0
    wait "$game_pid" || status=$?
    local lines
    lines="$(wc -l <"$work/err")"
    if [[ "$status" != 1 || "$lines" != 1 ]] || ! grep -qF -- "$expected" "$work/err"; then
        fail "$what: status $status and '$(cat "$work/err")', not one line with '$expected'"
    elif grep -q "even though it was found" "$work/err"; then
        fail "$what: the toolkit's words instead of the reason: $(cat "$work/err")"
    else
        echo "$what: $(cat "$work/err")"
    fi
}

# With Qt's Wayland platform: the window, as the compositor saw it made and shown.
start_game "$socket" "$game"
shown=
for _ in $(seq 1 200); do
    # The game's toplevel and the surface under it, then a picture committed to that surface.
    toplevel="$(grep -a -F ".set_title(\"$title\")" "$work/weston.log" | head -1 |
        sed -n 's/^.*client \([0-9a-fx]*\) rq \(xdg_toplevel@[0-9]*\)\..*$/\1 \2/p' || true)"
    if [[ -n "$toplevel" ]]; then
        read -r client object <<<"$toplevel"
        surface="$(grep -a -F "client $client rq" "$work/weston.log" |
            grep -a -F "get_toplevel(new id $object)" -B1 |
            sed -n 's/^.*get_xdg_surface(new id xdg_surface@[0-9]*, \(wl_surface@[0-9]*\)).*$/\1/p' |
            head -1 || true)"
        if [[ -n "$surface" ]] &&
            grep -a -F "client $client rq $surface.attach(wl_buffer@" "$work/weston.log" >/dev/null; then
            shown=yes
            break
        fi
    fi
    if ! kill -0 "$game_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
if [[ -z "$shown" ]]; then
    fail "the window did not show on Weston: $(cat "$work/err")"
elif ! grep -a -F "client $client rq $object.set_app_id(\"kvadron\")" "$work/weston.log" >/dev/null; then
    fail "the window names no desktop entry (app id kvadron)"
else
    echo "the window showed on Weston, its app id kvadron"
fi
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true

# Without it: the game as installed beside a Qt whose plugins are a copy that lacks the Wayland
# platform. Qt looks in its own plugin folder whatever the variables say, so the copy is also
# named in a qt.conf beside the program, which takes that folder's place.
plugins="$(qtpaths6 --plugin-dir 2>/dev/null || qmake6 -query QT_INSTALL_PLUGINS)"
mkdir -p "$work/bare/bin" "$work/bare/plugins/platforms"
for plugin in "$plugins"/platforms/*.so; do
    case "$(basename "$plugin")" in
    libqwayland*) ;;
    *) ln -s "$plugin" "$work/bare/plugins/platforms/" ;;
    esac
done
cp "$game" "$work/bare/bin/kvadron"
printf '[Paths]\nPlugins=%s\n' "$work/bare/plugins" >"$work/bare/bin/qt.conf"
start_game "$socket" QT_PLUGIN_PATH="$work/bare/plugins" \
    QT_QPA_PLATFORM_PLUGIN_PATH="$work/bare/plugins/platforms" "$work/bare/bin/kvadron" --data "$data"
check_refusal "without qt6-wayland" "install the package qt6-wayland"

# A socket that is not there.
start_game "no-such-socket-$$" "$game"
check_refusal "a socket that is not there" "\"no-such-socket-$$\": "

# The status: 0 when every check held.
((failures == 0))
