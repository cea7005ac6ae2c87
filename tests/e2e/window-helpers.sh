# shellcheck shell=bash
# Sourced by the end-to-end tests after tools/screenshot/game-on-xvfb.sh, which sets game and
# main, and with fail defined: closing windows as a window manager does, waiting for windows,
# whether the game runs, and ending it by closing its main window.
# shellcheck disable=SC2154 # main and game come from game-on-xvfb.sh

# Asks a window to close the way a window manager does: a WM_DELETE_WINDOW client message.
# Xvfb runs no window manager, this xdotool has no windowclose, and windowkill cuts the
# connection instead of closing, so the message is sent through Xlib directly.
close_window() {
    xprop -id "$1" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW ||
        fail "window $1 does not take WM_DELETE_WINDOW"
    python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x.XFlush(display)
x.XCloseDisplay(display)
EOF
}

# Whether the game process is alive (a zombie not yet waited for does not count).
running() {
    local state
    state=$(sed 's/.*) //' "/proc/$game/stat" 2>/dev/null | cut -d' ' -f1) || return 1
    [[ -n "$state" && "$state" != Z ]]
}

# Waits up to $2 seconds for a visible window whose title matches $1; prints its id.
wait_window() {
    local id
    for _ in $(seq 1 $(($2 * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        if [[ -n "$id" ]]; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
    return 1
}

# Closes the main window and waits up to 3 s for the game to end; fails unless it ends with
# status 0. $1 names the case in the message.
close_game() {
    close_window "$main"
    for _ in $(seq 1 30); do
        running || break
        sleep 0.1
    done
    running && fail "$1: the game still runs 3 s after its window was closed"
    local status=0
    wait "$game" || status=$?
    game=
    ((status == 0)) || fail "$1: the game exited with status $status"
}
