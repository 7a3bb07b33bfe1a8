#!/usr/bin/python3
"""What each keyboard and input method puts into the real window's fields: keys pressed through
the X server (XTEST) under several keyboard layouts, with Qt's own compose and with a real IBus,
each field read back over AT-SPI and each bell counted as the X server tells of it (XkbBellNotify
on a connection of this test's own).

A case types into Edit1 or a spin edit and ends with Tab: once the focus has left the field, the
program has handled every key before that Tab, so the field's text and the bells rung are final
and no wait is a guess. A spin edit takes a sign, a digit or the locale's decimal separator and
refuses any other character with one bell, whether a key or an input method brought it; Edit1
takes everything.

The program runs once for each layout, locale and input method in turn, each time on an X server
of its own whose keyboard has the layout from its start: this test's own XKB rules name the
components `setxkbmap -print` gives for that layout, because Debian 12's Xvfb takes no keymap
changed while it runs. All share one session bus and its accessibility bus.

Usage: input_test.py KEYINDEX WM_CLOSE [--keep] [--run RUN]...
--keep keeps the work folder with all the logs; --run runs only those entries of RUNS.
"""

import argparse
import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile

from Xlib import X, display
from Xlib.ext import xtest

from harness.private_session import XVFB_SCREEN, PrivateSession, run_test
from harness.processes import Failure, wait_for
from harness.xserver import start_xvfb

SECONDS = 30  # the deadline of anything the program is waited for
FIELDS = {"Edit1": ("text", "Text key part:"), "SpinEdit1": ("spin button", "Binary key part:"),
          "SpinEdit2": ("spin button", "Index:")}
# The tab order, which a case's closing Tab follows and which brings the focus to each field.
TAB_ORDER = [("push button", "Create Index"), FIELDS["Edit1"], FIELDS["SpinEdit1"],
             ("push button", "Add key"), ("push button", "List"), ("table", "Index entries"),
             FIELDS["SpinEdit2"]]

# Keyboard layouts, as setxkbmap takes them.
LAYOUTS = {
    "us(intl)": ["-layout", "us", "-variant", "intl"],
    "us, compose:ralt": ["-layout", "us", "-option", "compose:ralt"],
    "de": ["-layout", "de"],
    "fr": ["-layout", "fr"],
    "ru": ["-layout", "ru"],
}
# A run of the program: its layout, locale and input method (None: Qt's own compose).
RUNS = {
    "us(intl)": ("us(intl)", "C.UTF-8", None),
    "compose": ("us, compose:ralt", "C.UTF-8", None),
    "de": ("de", "C.UTF-8", None),
    "de, de_DE": ("de", "de_DE.UTF-8", None),
    "fr": ("fr", "C.UTF-8", None),
    "ru": ("ru", "C.UTF-8", None),
    "IBus": ("us(intl)", "C.UTF-8", "ibus"),
}
# The cases: run, field, its text before, the keys, NumLock (None: as it is), and the text and
# bells expected. The keys are chords of keysyms held together, as named in the run's layout, in
# groups split by "|" that each type one character or ring once.
CASES = [
    ("us(intl)", "SpinEdit1", "", "Shift_L+equal | 4 | minus | 2", None, "+4-2", 0),
    ("us(intl)", "SpinEdit2", "", "1 | a | 2 | Shift_L+4 | space", None, "12", 3),
    ("us(intl)", "SpinEdit1", "7", "Return", None, "7", 1),
    ("us(intl)", "SpinEdit1", "", "KP_1 | KP_Add | KP_2 | KP_Subtract | KP_Multiply | KP_Divide"
     " | KP_Decimal | KP_Enter", True, "1+2-.", 3),
    ("us(intl)", "SpinEdit2", "12", "KP_Home KP_Delete | KP_Up", False, "3", 0),
    ("us(intl)", "SpinEdit1", "", "1 | dead_acute e | 2", None, "12", 1),
    ("us(intl)", "SpinEdit2", "5", "dead_acute space", None, "5", 1),
    ("us(intl)", "Edit1", "", "c | a | f | dead_acute e", None, "café", 0),
    ("compose", "SpinEdit1", "", "1 | Multi_key Shift_L+apostrophe u", None, "1", 1),
    ("compose", "Edit1", "", "Multi_key Shift_L+apostrophe u", None, "ü", 0),
    ("de", "SpinEdit1", "", "dead_acute e", None, "", 1),
    ("de", "SpinEdit1", "", "1 | ISO_Level3_Shift+e", None, "1", 1),
    ("de", "SpinEdit2", "", "1 | comma | period | 5", None, "1.5", 1),
    ("de", "Edit1", "", "ISO_Level3_Shift+e | 5 | dead_acute e", None, "€5é", 0),
    ("de, de_DE", "SpinEdit1", "", "1 | period | comma | 5", None, "1,5", 1),
    ("de, de_DE", "SpinEdit2", "", "KP_1 | KP_Separator | KP_5", True, "1,5", 0),
    ("fr", "SpinEdit1", "", "ampersand | Shift_L+ampersand | Shift_L+eacute", None, "12", 1),
    ("ru", "SpinEdit1", "", "1 | Cyrillic_a | 2", None, "12", 1),
    ("ru", "Edit1", "", "Cyrillic_ve | Cyrillic_a", None, "ва", 0),
    ("IBus", "SpinEdit1", "", "1 | dead_acute e", None, "1", 1),
    ("IBus", "SpinEdit1", "", "1 | Control_L+Shift_L+u 2 0 a c space", None, "1", 1),
    ("IBus", "SpinEdit2", "", "Control_L+Shift_L+u 3 7 space | 4 | x", None, "74", 1),
    ("IBus", "Edit1", "", "dead_acute e | Control_L+Shift_L+u 2 0 a c space | 1", None, "é€1", 0),
]


# Xlib itself, for what python-xlib lacks: XKB, and the names of all keysyms.
libx11 = ctypes.CDLL(ctypes.util.find_library("X11"))
libx11.XOpenDisplay.restype = ctypes.c_void_p
libx11.XOpenDisplay.argtypes = [ctypes.c_char_p]
libx11.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
libx11.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong,
                                   ctypes.c_ulong]
libx11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
libx11.XPending.argtypes = [ctypes.c_void_p]
libx11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
libx11.XCloseDisplay.argtypes = [ctypes.c_void_p]
libx11.XStringToKeysym.restype = ctypes.c_ulong
libx11.XStringToKeysym.argtypes = [ctypes.c_char_p]


class Bells:
    """Counts the bells the X server rings, through XKB's bell notification, on a connection of
    its own."""

    BELL_NOTIFY = 8
    BELL_NOTIFY_MASK = 1 << 8
    USE_CORE_KEYBOARD = 0x100

    def __init__(self, name):
        x = self.x = libx11
        self.connection = x.XOpenDisplay(name.encode())
        numbers = [ctypes.c_int(1), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(1),
                   ctypes.c_int(0)]
        if not self.connection or not x.XkbQueryExtension(self.connection, *numbers):
            raise Failure(f"no XKB on {name}")
        self.event_base = numbers[1].value
        x.XkbSelectEvents(self.connection, self.USE_CORE_KEYBOARD, self.BELL_NOTIFY_MASK,
                          self.BELL_NOTIFY_MASK)
        x.XSync(self.connection, 0)
        self.rung = 0

    def count(self):
        """The bells rung since this connection listens: every one the server has rung by now."""
        self.x.XSync(self.connection, 0)
        event = (ctypes.c_long * 24)()  # an XEvent
        while self.x.XPending(self.connection):
            self.x.XNextEvent(self.connection, event)
            raw = bytes(event)
            # XkbAnyEvent: int type, then at 40 bytes in, int xkb_type.
            if (int.from_bytes(raw[0:4], "little") == self.event_base
                    and int.from_bytes(raw[40:44], "little") == self.BELL_NOTIFY):
                self.rung += 1
        return self.rung

    def close(self):
        self.x.XCloseDisplay(self.connection)


class Keyboard:
    """Presses keys through XTEST, named by the keysyms the server's layout has on them."""

    def __init__(self, name):
        self.display = display.Display(name)
        first = self.display.display.info.min_keycode
        count = self.display.display.info.max_keycode - first + 1
        self.keys = {}  # keysym: keycode, the lowest level and keycode first
        mapping = self.display.get_keyboard_mapping(first, count)
        for level in range(6):
            for offset, syms in enumerate(mapping):
                if level < len(syms) and syms[level]:
                    self.keys.setdefault(syms[level], first + offset)
        num_lock = self.keycode("Num_Lock")
        self.num_lock_mask = next(1 << index for index, codes in
                                  enumerate(self.display.get_modifier_mapping())
                                  if num_lock in codes)

    def keycode(self, name):
        keysym = libx11.XStringToKeysym(name.encode())
        if keysym not in self.keys:
            raise Failure(f"the layout has no key {name!r}")
        return self.keys[keysym]

    def press(self, keys):
        """Presses each chord of `keys` (like "1 Shift_L+apostrophe"), in turn."""
        for chord in keys.split():
            codes = [self.keycode(name) for name in chord.split("+")]
            for code in codes:
                xtest.fake_input(self.display, X.KeyPress, code)
            for code in reversed(codes):
                xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()

    def num_lock_on(self):
        return bool(self.display.screen().root.query_pointer().mask & self.num_lock_mask)

    def set_num_lock(self, on):
        if self.num_lock_on() != on:
            self.press("Num_Lock")
            wait_for("NumLock to turn " + ("on" if on else "off"), SECONDS,
                     lambda: self.num_lock_on() == on)

    def close(self):
        self.display.close()


class Window:
    """The program's window over AT-SPI: its fields and where the focus is."""

    def __init__(self, pid):
        def found():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return next((c for c in app if c and c.getRoleName() == "frame"), None)
            return None
        frame = wait_for("the program's window on the accessibility bus", SECONDS, found)
        self.controls = {}
        stack = list(frame)
        while stack:
            node = stack.pop()
            if node is None:
                continue
            self.controls[(node.getRoleName(), node.name)] = node
            if node.getRoleName() != "table":
                stack.extend(node)
        self.at = 0  # where in TAB_ORDER the focus is
        self.wait_for_focus(0)

    def wait_for_focus(self, at):
        node = self.controls[TAB_ORDER[at]]
        wait_for(f"the focus on {TAB_ORDER[at][1]!r}", SECONDS,
                 lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
        self.at = at

    def tab(self, keyboard, backward=False):
        keyboard.press("Shift_L+Tab" if backward else "Tab")
        self.wait_for_focus((self.at + (-1 if backward else 1)) % len(TAB_ORDER))

    def focus(self, keyboard, field):
        """Brings the focus to the field by Tab or Backtab, one control at a time."""
        target = TAB_ORDER.index(FIELDS[field])
        forward = (target - self.at) % len(TAB_ORDER)
        for _ in range(min(forward, len(TAB_ORDER) - forward)):
            self.tab(keyboard, backward=forward > len(TAB_ORDER) // 2)

    def text(self, field):
        return self.controls[FIELDS[field]].queryText().getText(0, -1)

    def set_text(self, field, text):
        self.controls[FIELDS[field]].queryEditableText().setTextContents(text)
        wait_for(f"{field} to read {text!r}", SECONDS, lambda: self.text(field) == text)


class InputTest:
    def __init__(self, program, wm_close, work):
        self.session = PrivateSession(program, work)
        self.wm_close = wm_close
        self.work = work
        self.plain_display = None
        self.plain_env = None

    def stop(self):
        self.session.stop()

    def tail(self, name, lines):
        return self.session.tail(name, lines)

    def start(self):
        self.session.start_buses()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.session.env["DBUS_SESSION_BUS_ADDRESS"]
        global pyatspi
        import pyatspi  # it joins the session bus as it is imported
        pyatspi.setTimeout(SECONDS * 1000, SECONDS * 1000)
        self.plain_env = dict(self.session.env)

    def server(self, layout):
        """A new X server whose keyboard has the layout from its start on."""
        if self.plain_display is None:  # where setxkbmap works out each layout's components
            self.plain_display = self.start_server(None)
        told = subprocess.run(["setxkbmap", "-display", self.plain_display, "-print",
                               *LAYOUTS[layout]], check=True, capture_output=True,
                              text=True).stdout
        rules = tempfile.mkdtemp(prefix="xkb-", dir=self.work)
        os.makedirs(os.path.join(rules, "rules"))
        for part in ("compat", "geometry", "keycodes", "symbols", "types"):
            os.symlink(os.path.join("/usr/share/X11/xkb", part), os.path.join(rules, part))
        with open(os.path.join(rules, "rules", "evdev"), "w") as evdev:
            for line in told.splitlines():  # like: xkb_symbols { include "pc+de+inet(evdev)" };
                words = line.split()
                if len(words) >= 4 and words[0].startswith("xkb_"):
                    evdev.write(f"! model = {words[0][4:]}\n  * = {words[3].strip(chr(34))}\n")
        return self.start_server(rules)

    def start_server(self, xkb_dir):
        arguments = list(XVFB_SCREEN)
        if xkb_dir:
            arguments += ["-xkbdir", xkb_dir]
        return start_xvfb(arguments, self.plain_env, self.session.processes)

    def locale_env(self, name):
        """LANG and LC_ALL for the locale, generated into the work folder if the system lacks
        it."""
        env = {"LANG": name, "LC_ALL": name}
        installed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
        if name.lower().replace("utf-8", "utf8") in installed.lower().split():
            return env
        path = os.path.join(self.work, "locale")
        if not os.path.isdir(os.path.join(path, name)):
            os.makedirs(path, exist_ok=True)
            source, charmap = name.split(".")
            subprocess.run(["localedef", "-i", source, "-f", charmap.upper(),
                            os.path.join(path, name)], capture_output=True)
            if not os.path.isdir(os.path.join(path, name)):
                raise Failure(f"localedef could not make {name}")
        env["LOCPATH"] = path
        return env

    def start_ibus(self, env):
        """A real ibus-daemon with the xkb:us::eng engine, for this run's X server."""
        self.session.env = env
        # IBus leaves the keyboard's layout to the desktop, as under GNOME, rather than setting
        # its engine's own (us, without the dead keys).
        subprocess.run(["gsettings", "set", "org.freedesktop.ibus.general",
                        "use-system-keyboard-layout", "true"], env=env, check=True)
        self.session.start(["ibus-daemon", "-rx", "--panel", "disable"], "ibus.log")

        def engine_set():
            asked = subprocess.run(["ibus", "engine", "xkb:us::eng"], env=env,
                                   capture_output=True, text=True)
            told = subprocess.run(["ibus", "engine"], env=env, capture_output=True, text=True)
            return asked.returncode == 0 and told.stdout.strip() == "xkb:us::eng"
        wait_for("ibus-daemon with the engine xkb:us::eng", SECONDS, engine_set)

    def run(self, name, cases):
        """Runs the program for one entry of RUNS and types the cases into it; yields what each
        field read and the bells it rang."""
        layout, locale, method = RUNS[name]
        env = dict(self.plain_env, DISPLAY=self.server(layout), QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **self.locale_env(locale))
        if method:
            env["QT_IM_MODULE"] = method
            self.start_ibus(env)
        self.session.env = env
        self.session.start_program()
        keyboard = Keyboard(env["DISPLAY"])
        bells = Bells(env["DISPLAY"])
        try:
            window = Window(self.session.app.pid)
            for _, field, start, keys, num_lock, _, rung in cases:
                window.focus(keyboard, field)
                window.set_text(field, start)
                if num_lock is not None:
                    keyboard.set_num_lock(num_lock)
                before = bells.count()
                for group in keys.split("|"):
                    # A user sees each character come before typing the next. Typed faster, a
                    # character an input method makes overtakes the keys still queued before it.
                    shown = (window.text(field), bells.count())
                    keyboard.press(group)
                    wait_for(f"{group.strip()!r} to change {field} or ring", SECONDS,
                             lambda: (window.text(field), bells.count()) != shown)
                window.tab(keyboard)  # the focus leaves once every key before it is handled
                # The program rang each bell before it took the Tab, so the server has them or
                # is about to; a bell missing is waited for a little, in case it is on its way.
                wait_for_or_not(lambda: bells.count() - before >= rung, 2)
                yield window.text(field), bells.count() - before
            self.session.close_program(self.wm_close)
        finally:
            keyboard.close()
            bells.close()


def wait_for_or_not(probe, seconds):
    try:
        wait_for("", seconds, probe)
    except Failure:
        pass


def type_cases(test, runs):
    faults = []
    test.start()
    counted = 0
    for name in runs:
        cases = [case for case in CASES if case[0] == name]
        counted += len(cases)
        for case, (text, rung) in zip(cases, test.run(name, cases)):
            run, field, start, keys, num_lock, want_text, want_rung = case
            lock = "" if num_lock is None else f", NumLock {'on' if num_lock else 'off'}"
            ok = (text, rung) == (want_text, want_rung)
            line = (f"{run}: {keys!r} into {field} ({start!r} before{lock}): "
                    f"{text!r} with {rung} bells, expected {want_text!r} with {want_rung}")
            print(("ok   " if ok else "FAIL ") + line)
            if not ok:
                faults.append(line)
    if faults:
        raise Failure(f"{len(faults)} of {counted} cases typed wrong:\n  "
                      + "\n  ".join(faults))
    print(f"e2e: the {counted} input cases typed as they should")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("wm_close")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--run", action="append", choices=RUNS, help="only these runs")
    args = parser.parse_args()
    tools = ["Xvfb", "setxkbmap", "xdotool", "dbus-daemon", "ibus-daemon", "localedef",
             "/usr/libexec/at-spi-bus-launcher"]
    return run_test("input", tools, args.keep,
                    lambda work: InputTest(os.path.abspath(args.program),
                                           os.path.abspath(args.wm_close), work),
                    lambda test: type_cases(test, args.run or RUNS),
                    ("app.log", "ibus.log", "bus.log"))


if __name__ == "__main__":
    sys.exit(main())
