#!/usr/bin/env python3
"""window-redraws.py WINDOW SECONDS: prints the time (seconds since 1970, as bash's
EPOCHREALTIME) of every redraw of an X window for SECONDS seconds, one line each, as the X
server's DAMAGE extension reports them: what a person sees change. A window whose thread is
held redraws nothing."""
import ctypes
import select
import sys
import time

x = ctypes.CDLL("libX11.so.6")
damage = ctypes.CDLL("libXdamage.so.1")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
damage.XDamageCreate.restype = ctypes.c_ulong
damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                   ctypes.c_ulong]

REPORT_NON_EMPTY = 3  # one event, until the damage is taken away


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def main():
    window = int(sys.argv[1], 0)
    seconds = float(sys.argv[2])
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(display, ctypes.byref(event_base),
                                        ctypes.byref(error_base)):
        sys.exit("the X server has no DAMAGE extension")
    handle = damage.XDamageCreate(display, window, REPORT_NON_EMPTY)
    x.XFlush(display)
    connection = x.XConnectionNumber(display)
    event = XEvent()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            if event.type == event_base.value:  # XDamageNotify
                print(f"{time.time():.3f}", flush=True)
                damage.XDamageSubtract(display, handle, 0, 0)
                x.XFlush(display)
        select.select([connection], [], [], 0.02)
    x.XCloseDisplay(display)


main()
