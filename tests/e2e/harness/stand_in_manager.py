#!/usr/bin/python3
"""A stand-in window manager for bad answers: `stand_in_manager.py silent|nonsense` on $DISPLAY.
It says it answers the frame-extents request, so that a program asks it, and never does."""

import sys

from Xlib import X, Xatom, display, error


def run(mode):
    """Maps what asks to be mapped and configures what asks to be configured, draws no frame,
    and answers _NET_REQUEST_FRAME_EXTENTS never (silent) or with nonsense, which it also sets on
    every window it maps. Both say they answer the request, so that the program asks them."""
    x = display.Display()
    root = x.screen().root
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    check = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
    for window in (root, check):
        window.change_property(x.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32,
                               [check.id])
    check.change_property(x.intern_atom("_NET_WM_NAME"), x.intern_atom("UTF8_STRING"), 8,
                          b"stand-in")
    supported = ["_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_REQUEST_FRAME_EXTENTS"]
    if mode == "nonsense":
        supported.append("_NET_FRAME_EXTENTS")
    root.change_property(x.intern_atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                         [x.intern_atom(name) for name in supported])
    nonsense = [2**32 - 40, 5000, 2**31, 7]  # negative, wider than the screen, huge
    extents = x.intern_atom("_NET_FRAME_EXTENTS")
    request = x.intern_atom("_NET_REQUEST_FRAME_EXTENTS")
    x.sync()
    while True:
        event = x.next_event()
        if event.type == X.MapRequest:
            event.window.map()
            if mode == "nonsense":
                event.window.change_property(extents, Xatom.CARDINAL, 32, nonsense)
        elif event.type == X.ConfigureRequest:
            values = {}
            for name, bit in (("x", X.CWX), ("y", X.CWY), ("width", X.CWWidth),
                              ("height", X.CWHeight)):
                if event.value_mask & bit:
                    values[name] = getattr(event, name)
            try:
                event.window.configure(**values)
            except error.XError:
                pass
        elif event.type == X.ClientMessage and event.client_type == request:
            if mode == "nonsense":
                event.window.change_property(extents, Xatom.CARDINAL, 32, nonsense)
        x.flush()


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in ("silent", "nonsense"):
        sys.exit(__doc__.splitlines()[0])
    run(sys.argv[1])
