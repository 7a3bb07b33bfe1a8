"""Keys for the program, as a user types them (through the X server's XTEST, by xdotool or
directly) or sent to a window itself where a compositor has no seat; and xdotool's other help.
"""

import subprocess

from Xlib import XK, X, protocol
from Xlib.ext import xtest


def keycode(x, name):
    return x.keysym_to_keycode(XK.string_to_keysym(name))


def key_name(x, code):
    keysym = x.keycode_to_keysym(code, 0)
    return next((name[3:] for name in dir(XK)
                 if name.startswith("XK_") and getattr(XK, name) == keysym), f"key {code}")


def xdotool(env, *words, seconds=20):
    """Runs xdotool on the display of `env` (None: this process's own environment)."""
    subprocess.run(["xdotool", *words], env=env, stdin=subprocess.DEVNULL, check=True,
                   timeout=seconds)


def type_keys(x, env, *names):
    """Presses and releases each key in turn through the X server (XTEST), as a user types
    them. The server repeats none of them: on a busy machine xdotool may send a release so
    late that the server takes the key as held, and a Tab repeated moves the focus on past
    the button the keys were for. A session may turn repeating on for all keys once it
    runs (its keyboard settings), so each key's own repeat is turned off, just before."""
    for name in names:
        x.change_keyboard_control(key=keycode(x, name), auto_repeat_mode=X.AutoRepeatModeOff)
    x.sync()
    xdotool(env, "key", "--delay", "30", *names)


def tap(x, name):
    """One press and release of the key through XTEST, at once, from this connection."""
    code = keycode(x, name)
    xtest.fake_input(x, X.KeyPress, code)
    xtest.fake_input(x, X.KeyRelease, code)
    x.sync()


def send_keys(x, root, window, *names):
    """Key presses sent to `window` itself, as a headless compositor with no seat needs."""
    for name in names:
        code = keycode(x, name)
        for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
            event = kind(time=X.CurrentTime, root=root, window=window, same_screen=1,
                         child=X.NONE, root_x=0, root_y=0, event_x=0, event_y=0, state=0,
                         detail=code)
            window.send_event(event, event_mask=X.KeyPressMask | X.KeyReleaseMask,
                              propagate=True)
        x.sync()


def find_window(title, seconds, env=None):
    """The id (as xdotool prints it) of the first mapped window titled `title` exactly, waited
    for up to `seconds`; None when none comes."""
    found = subprocess.run(["timeout", str(seconds), "xdotool", "search", "--sync",
                            "--onlyvisible", "--limit", "1", "--name", f"^{title}$"],
                           env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    return found.stdout.split()[0] if found.returncode == 0 else None
