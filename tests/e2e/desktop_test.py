#!/usr/bin/python3
"""keyindex on a real desktop, measured from outside the way a user sees it.

Starts an X server (Xvfb, or weston with Xwayland, or a whole GNOME Shell or KWin session), a
window manager, and the built program with no platform chosen; then Add key before any index
(four trace boxes and the error box), Create Index and Add key (five trace boxes), and checks each
box and the main window through the X server itself: frames centred, titles drawn whole, dialog
hints, each box owned by the main window from its first map and never moved once shown, the main
window at its place and size from its first map and drawn only at its size, its icon and
desktop entry, and the boxes of each run answered each a different way.
What the server did is read from its own record (see WindowHistory), so nothing comes and goes
unseen, however slow this script is; where weston's own placement race decides where a window
goes, the program is judged by what it asked for (see judge_weston).

Usage: desktop_test.py KEYINDEX --manager NAME [--scale 2] [--icon SVG] [--kill-manager-at N]
NAME: none, openbox, xfwm4, metacity, weston, a whole desktop session (gnome-wayland, gnome-x11,
kwin-wayland, kwin-x11: see desktop_sessions.py), or silent / nonsense (a stand-in manager of
this script that never answers the frame-extents request, or answers it with nonsense).
"""

import argparse
import faulthandler
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, Xatom, Xutil, display, error, protocol
from Xlib.ext import record
from Xlib.protocol import rq

import desktop_sessions
from e2e_support import Failure, start_xvfb, wait_for

SCREEN = (1280, 1024)
MAIN_OUTER = (198, 117, 928, 592)
# Two runs of boxes, each opened by keys sent to Form1: Add key before any index (its four trace
# boxes, then the error box), and then Create Index and Add key (its five trace boxes). The focus
# starts on Create Index, and after the error box it is back on Add key.
RUNS = [(["Tab", "Tab", "Tab", "Return"], ["a1", "a2", "a3", "a4", "error"]),
        (["Tab", "Tab", "Tab", "Tab", "Return", "Tab", "Tab", "Tab", "Return"],
         ["a1", "a2", "a3", "a4", "a5"])]
# How each box is answered, in turn: every way a user has of closing one.
ANSWERS = ["Return", "Escape", "space", "close box", "click on OK"]
MANAGER_COMMANDS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "metacity": ["metacity", "--sm-disable"],
}
# Managers that draw a title bar this script can read the title from.
TITLED = {"openbox", "xfwm4", "metacity"}
# Managers that frame every window.
FRAMING = TITLED | set(desktop_sessions.SESSIONS)
# Managers that minimise a box when asked, as a pager would. GNOME's keeps a modal dialog
# attached to its owner, where it cannot be minimised alone.
MINIMISABLE = FRAMING - {"gnome-wayland", "gnome-x11"}
# Managers that place a box themselves, centred on the window it is modal for (GNOME's
# attach-modal-dialogs); the others centre it where it asked, on the screen.
CENTRE_ON_OWNER = {"gnome-wayland", "gnome-x11"}
# Managers that let every dialog be minimised, whatever its hints say; that is recovered from.
MINIMISE_ANY_DIALOG = {"openbox", "kwin-wayland", "kwin-x11"}
# Managers that tell a window's frame only once they have drawn it: there the client is fitted
# into its outer size after the map, before it is first drawn.
FRAME_TOLD_AFTER_MAP = {"kwin-wayland", "kwin-x11"}
# The desktop entry the program names on its windows, as KDE and GTK programs do.
DESKTOP_ENTRY = b"keyindex"


# Weston 10 frames an X window with a border of 6 px and a title bar of 27 px, and tells no one
# (no _NET_FRAME_EXTENTS); it puts the frame where the client asked to be.
WESTON_FRAME = (6, 27)
# Weston's window manager for X lets Xwayland show a new window's frame before it has told the
# shell where the window asked to be; when the shell sees the frame first, it puts the window at
# a spot of its own, here its client area. The program cannot influence that race: where weston
# decides, the test judges the program by what it asked for, and when (see judge_weston).
WESTON_OWN_SPOT = (38, 59)


class Desktop:
    """The X server, the window manager and the program, and what the server says of them."""

    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.scale = args.scale
        self.size = (SCREEN[0] * self.scale, SCREEN[1] * self.scale)
        self.processes = []
        self.kept = []  # windows of this script's put away: see put_away
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        self.env.pop("WAYLAND_DISPLAY", None)
        self.manager = None
        self.app = None

    # --- starting -------------------------------------------------------------------------

    def start(self, command, log, env=None):
        process = subprocess.Popen(command, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                                   env=env or self.env, start_new_session=True)
        self.processes.append(process)
        return process

    def start_server(self):
        if self.args.manager == "weston":
            return self.start_weston()
        if self.args.manager in desktop_sessions.SESSIONS:
            self.env = desktop_sessions.start_session(self.args.manager, self.scale, self.work,
                                                      self.env, self.start, self.start_xvfb,
                                                      wait_for)
            return
        self.env["DISPLAY"] = self.start_xvfb()

    def start_xvfb(self):
        width, height = self.size
        # With no key repeated (-r): see press.
        return start_xvfb(["-screen", "0", f"{width}x{height}x24", "-dpi", "96", "-nolisten",
                           "tcp", "-r"], self.env, self.processes)

    def start_weston(self):
        if shutil.which("weston") is None or shutil.which("Xwayland") is None:
            raise Failure("weston or Xwayland is not installed (the test command's set-up "
                          "installs them)")
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        log = os.path.join(self.work, "weston.log")
        socket = "keyindex-test"
        self.start(["weston", "--backend=headless-backend.so", "--xwayland",
                    f"--width={SCREEN[0]}", f"--height={SCREEN[1]}", f"--socket={socket}",
                    "--idle-time=0", f"--log={log}", "--logger-scopes=log,xwm-wm-x11"],
                   os.path.join(self.work, "weston.out"), env={**self.env,
                                                               "XDG_RUNTIME_DIR": runtime})

        def listening():
            if not os.path.exists(log):
                return None
            for line in open(log, errors="replace"):
                if "xserver listening on display" in line:
                    return line.split("display")[-1].strip()
            return None

        self.env["DISPLAY"] = wait_for("weston's Xwayland", 30, listening)
        self.env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket,
                        XDG_SESSION_TYPE="wayland")

    def connect(self):
        if "XAUTHORITY" in self.env:  # the server's cookie, which python-xlib reads from here
            os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
        self.x = display.Display(self.env["DISPLAY"])
        self.root = self.x.screen().root
        self.atom = lambda name: self.x.intern_atom(name)

    def start_manager(self):
        name = self.args.manager
        if name == "weston":
            # Its window manager for X starts with Xwayland, and names itself once it runs.
            wait_for("weston's window manager for X", 20, self.manager_running)
            log = os.path.join(self.work, "weston.log")
            wait_for("weston to create its window manager", 20,
                     lambda: "created wm" in open(log, errors="replace").read())
            # Weston 10 puts the first X window of a session at a place of its own, wherever it
            # asked to be (later ones go where they ask): a session has had one before ours.
            first = self.root.create_window(300, 300, 100, 50, 0, X.CopyFromParent)
            first.map()
            self.x.sync()
            wait_for("weston to show a first window", 20,
                     lambda: first.get_attributes().map_state == X.IsViewable)
            first.destroy()
            self.x.sync()
            return
        if name == "none":
            return
        if name in desktop_sessions.SESSIONS:
            return self.wait_for_session(name)
        if name in ("silent", "nonsense"):
            command = [sys.executable, os.path.abspath(__file__), "--stand-in", name]
        else:
            if shutil.which(MANAGER_COMMANDS[name][0]) is None:
                raise Failure(f"{name} is not installed (the test command's set-up installs it)")
            command = MANAGER_COMMANDS[name]
        # A manager names itself before it has read its settings and theme, and may lose a
        # window mapped while it starts; the windows already mapped it frames last, just before
        # its event loop: one of those framed is a manager ready.
        probe = self.root.create_window(0, 0, 100, 50, 0, X.CopyFromParent)
        probe.map()
        self.x.sync()
        started = time.monotonic()
        self.manager = self.start(command, os.path.join(self.work, "manager.log"),
                                  env={**self.env, "HOME": self.work})
        wait_for(f"{name} to take the screen", 20, self.manager_running)
        if name in TITLED:
            wait_for(f"{name} to frame the windows already there", 20, lambda: self.window_property(
                probe, "_NET_FRAME_EXTENTS", Xatom.CARDINAL))
        self.put_away(probe)
        print(f"{name} took the screen in {time.monotonic() - started:.2f} s")

    def wait_for_session(self, name):
        """A session's manager starts with its server: it is ready once it frames a new window."""
        started = time.monotonic()
        wait_for(f"{name} to take the screen", 40, self.manager_running)
        probe = self.root.create_window(0, 0, 100, 50, 0, X.CopyFromParent)
        probe.map()
        self.x.sync()
        wait_for(f"{name} to frame a window", 20, lambda: self.window_property(
            probe, "_NET_FRAME_EXTENTS", Xatom.CARDINAL))
        self.put_away(probe)
        if name.startswith("gnome"):
            desktop_sessions.leave_overview(self.env, wait_for)
        print(f"{name} took the screen in {time.monotonic() - started:.2f} s")

    def put_away(self, window):
        """Unmaps a window of this script's and keeps it till the end: Xlib would give the next
        new window the id of one destroyed, and a manager still busy with the old one may take
        the new one's map for the old one's (openbox left such a window unmapped)."""
        window.unmap()
        self.x.sync()
        self.kept.append(window)

    def activate(self, window, seconds=30):
        """Makes `window` active until the manager says it is: asked as a pager asks, and given
        the keyboard as xdotool gives it. A manager may pass over a request that comes while it
        is busy with the window, and set the focus with a time older than the last focus
        change (openbox), which the server ignores; the focus set at the current time it
        follows."""
        def active():
            if (self.window_property(self.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW) or
                    [None])[0] == window.id:
                return True
            self.send_to_root(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
            try:
                if window.get_attributes().map_state == X.IsViewable:
                    window.set_input_focus(X.RevertToParent, X.CurrentTime)
                    self.x.sync()
            except error.XError:
                pass  # unmapped meanwhile: the next round asks again
            return False
        try:
            wait_for("a window to be made active", seconds, active, interval=0.2)
        except Failure as failure:
            focus = self.x.get_input_focus().focus
            raise Failure(f"{failure}: {window.id:#x} is {window.get_attributes().map_state} "
                          f"(2: viewable), the focus on {getattr(focus, 'id', focus)}, "
                          "_NET_ACTIVE_WINDOW "
                          f"{self.window_property(self.root, '_NET_ACTIVE_WINDOW')}")

    def top_level(self, window):
        """The child of the root that holds `window`: its frame, where the manager gave it one."""
        while True:
            tree = window.query_tree()
            if tree.parent.id == self.root.id:
                return window
            window = tree.parent

    def manager_running(self):
        check = self.window_property(self.root, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW)
        if not check:
            return False
        try:
            own = self.x.create_resource_object("window", check[0])
            return self.window_property(own, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW) == check
        except error.XError:
            return False

    def start_program(self):
        env = dict(self.env)
        if self.scale != 1:
            env["QT_SCALE_FACTOR"] = str(self.scale)
        self.app = self.start([self.args.keyindex], os.path.join(self.work, "keyindex.log"),
                              env=env)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)

    # --- reading the server ---------------------------------------------------------------

    def window_property(self, window, name, kind=X.AnyPropertyType):
        try:
            reply = window.get_full_property(self.atom(name), kind)
        except error.XError:
            return None
        return list(reply.value) if reply is not None and reply.format == 32 else (
            reply.value if reply is not None else None)

    def title(self, window):
        value = self.window_property(window, "_NET_WM_NAME")
        if isinstance(value, bytes):
            return value.decode("utf-8", "replace")
        return ""

    def program_windows(self):
        """The program's top-level client windows that are mapped."""
        found = []

        def walk(window, depth):
            try:
                tree = window.query_tree()
            except error.XError:
                return
            for child in tree.children:
                pid = self.window_property(child, "_NET_WM_PID", Xatom.CARDINAL)
                if pid and pid[0] == self.app.pid:
                    try:
                        if child.get_attributes().map_state == X.IsViewable:
                            found.append(child)
                    except error.XError:
                        pass
                elif depth < 3:
                    walk(child, depth + 1)

        walk(self.root, 0)
        return found

    def client_rect(self, window):
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def extents(self, window):
        value = self.window_property(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        if not value or len(value) != 4 or self.args.manager in ("none", "weston", "silent",
                                                                 "nonsense"):
            return (0, 0, 0, 0)
        return tuple(value)  # left, right, top, bottom

    def frame_rect(self, window):
        if self.args.manager == "weston":
            x, y, width, height = self.client_rect(window)
            left, top = WESTON_FRAME
            return (x - left, y - top, width + 2 * left, height + top + left)
        x, y, width, height = self.client_rect(window)
        left, right, top, bottom = self.extents(window)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def atoms(self, window, name):
        return {self.x.get_atom_name(a) for a in (self.window_property(window, name) or [])}

    def capture(self, rect):
        x, y, width, height = rect
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return width, height, image.data

    def send_to_root(self, window, message, data):
        event = protocol.event.ClientMessage(window=window, client_type=self.atom(message),
                                             data=(32, (data + [0] * 5)[:5]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask |
                             X.SubstructureNotifyMask)
        self.x.flush()

    def ask_to_close(self, window):
        event = protocol.event.ClientMessage(
            window=window, client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()

    def send_keys(self, window, *names):
        """Key presses sent to `window` itself, as a headless compositor with no seat needs."""
        from Xlib import XK
        for name in names:
            code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
            for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
                event = kind(time=X.CurrentTime, root=self.root, window=window,
                             same_screen=1, child=X.NONE, root_x=0, root_y=0, event_x=0,
                             event_y=0, state=0, detail=code)
                window.send_event(event, event_mask=X.KeyPressMask | X.KeyReleaseMask,
                                  propagate=True)
            self.x.sync()

    def key_name(self, code):
        from Xlib import XK
        keysym = self.x.keycode_to_keysym(code, 0)
        return next((name[3:] for name in dir(XK)
                     if name.startswith("XK_") and getattr(XK, name) == keysym), f"key {code}")

    def focus(self):
        """Which window has the keyboard focus, told for a failure."""
        focus = self.x.get_input_focus().focus
        if not hasattr(focus, "id"):
            return f"focus {focus}"
        return f"focus on {focus.id:#x} ({self.title(focus)!r})"

    def press(self, *names):
        """Presses and releases each key in turn through the X server (XTEST), as a user types
        them. The server repeats none of them: on a busy machine xdotool may send a release so
        late that the server takes the key as held, and a Tab repeated moves the focus on past
        the button the keys were for. A session may turn repeating on for all keys once it
        runs (its keyboard settings), so each key's own repeat is turned off, just before."""
        from Xlib import XK
        for name in names:
            self.x.change_keyboard_control(key=self.x.keysym_to_keycode(
                XK.string_to_keysym(name)), auto_repeat_mode=X.AutoRepeatModeOff)
        self.x.sync()
        self.xdotool("key", "--delay", "30", *names)

    def clients(self):
        """Each client of the X server with its process, told for a failure that another
        program may have caused: "0x1000000 pid 1234 (its command)"."""
        from Xlib.ext import res
        try:
            bases = [c.resource_base for c in self.x.res_query_clients().clients]
            # Asked one client at a time, so that each answer goes with its resource base.
            ids = [(base, self.x.res_query_client_ids(
                [{"client": base, "mask": res.LocalClientPIDMask}]).ids) for base in bases]
        except Exception as failure:  # the server has gone, or has no X-Resource extension
            return f"not known ({failure})"
        told = []
        for base, answers in ids:
            pid = answers[0].value[0] if answers and answers[0].value else None
            try:
                command = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ")
                command = command.decode(errors="replace").strip()[:100]
            except OSError:
                command = "gone"
            told.append(f"{base:#x} pid {pid} ({command})")
        return ", ".join(told)

    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], env=self.env, check=True, timeout=20)


def record_range(core_requests=(0, 0), ext_requests=(0, 0, 0, 0), delivered_events=(0, 0)):
    """One range of what a RECORD context takes from every client."""
    return {"core_requests": core_requests, "core_replies": (0, 0), "ext_requests": ext_requests,
            "ext_replies": (0, 0, 0, 0), "delivered_events": delivered_events,
            "device_events": (0, 0), "errors": (0, 0), "client_started": False,
            "client_died": False}


class Recording(threading.Thread):
    """What the X server takes from and delivers to every client in the ranges that
    ranges(control) returns, in the order it does so, from the moment this is made: handed to
    take_requests(major, minor, request, client) (`client`: the resource id base of the client
    that made the request) and take_events(data) on a thread of its own, under
    self.lock (notified after each)."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.control = display.Display(name)
        if not self.control.has_extension("RECORD"):
            raise Failure("the X server has no RECORD extension to follow windows with")
        self.context = self.control.record_create_context(0, [record.AllClients],
                                                          self.ranges(self.control))
        self.control.sync()
        self.data = display.Display(name)
        self.lock = threading.Condition()
        self.started = False
        self.start()
        with self.lock:
            if not self.lock.wait_for(lambda: self.started, timeout=20):
                raise Failure("the X server did not start recording within 20 s")

    def run(self):
        try:
            self.data.record_enable_context(self.context, self.take)
        except Exception:  # the server has gone at the end of the test
            return

    def take(self, reply):
        with self.lock:
            if reply.category == record.StartOfData:
                self.started = True
            elif reply.category == record.FromClient and not reply.client_swapped:
                for major, minor, request in self.requests(reply.data):
                    self.take_requests(major, minor, request, reply.id_base)
            elif reply.category == record.FromServer and not reply.client_swapped:
                self.take_events(reply.data)
            self.lock.notify_all()

    @staticmethod
    def requests(data):
        """Each request in `data` as the core protocol lays it out: a four-byte header first, also
        where it came as a big request (a 32-bit length after a zero one)."""
        while len(data) >= 4:
            length, skip = struct.unpack_from("<H", data, 2)[0] * 4, 0
            if length == 0 and len(data) >= 8:
                length, skip = struct.unpack_from("<I", data, 4)[0] * 4, 4
            if length < 4 + skip:
                return
            yield data[0], data[1], data[:4] + data[4 + skip:length]
            data = data[length:]

    def ranges(self, control):
        raise NotImplementedError

    def take_requests(self, major, minor, request, client):
        pass

    def take_events(self, data):
        pass


class WindowHistory(Recording):
    """Every window's creation, sizes and maps in the order the X server made them, as it
    delivered them to any client, recorded through the RECORD extension from before the program
    starts: no event can come and go before it is asked for, however slow this script is."""

    # Creation, reparenting, maps and sizes, and what a client asked its manager for (a place,
    # a map); property changes (who owns a box, what a client changed after its map); and the
    # keys and focus changes each window was given, which tell a key lost from one repeated.
    EVENTS = ((X.CreateNotify, X.ConfigureRequest), (X.PropertyNotify, X.PropertyNotify),
              (X.KeyPress, X.KeyRelease), (X.FocusIn, X.FocusOut))
    # And who set or read a window's _NET_FRAME_EXTENTS, and when: whether the manager had
    # answered the program's frame request before the program last looked.
    CHANGE_PROPERTY, GET_PROPERTY = 18, 20

    def __init__(self, name):
        self.seen = []  # (kind, window id, parent id or None, x, y, width, height)
        super().__init__(name)

    def ranges(self, control):
        self.extents_atom = control.intern_atom("_NET_FRAME_EXTENTS")
        # The marks that sync() makes are delivered to this connection, and so recorded.
        control.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        return ([record_range(delivered_events=events) for events in self.EVENTS] +
                [record_range(core_requests=(self.CHANGE_PROPERTY, self.GET_PROPERTY))])

    def take_events(self, data):
        parse = rq.EventField(None).parse_binary_value
        while len(data) >= 32:
            event, data = parse(data, self.data.display, None, None)
            self.note(event)

    def take_requests(self, major, minor, request, client):
        """Notes each setting and reading of _NET_FRAME_EXTENTS: ("set extents" | "read extents",
        window id, the values set, the resource id base of the client that set or read it)."""
        kind = {self.CHANGE_PROPERTY: "set extents", self.GET_PROPERTY: "read extents"}.get(major)
        if kind and len(request) >= 12:
            window, atom = struct.unpack_from("<II", request, 4)
            if atom == self.extents_atom:
                values = (struct.unpack_from("<4I", request, 24)
                          if kind == "set extents" and len(request) >= 40 else None)
                self.seen.append((kind, window, None, values, client, None, None))

    def answered_before(self, window_id):
        """Whether the manager had set _NET_FRAME_EXTENTS on a window the program read it from
        (its probes) before the program last read it there ahead of making `window_id`."""
        with self.lock:
            made = next((i for i, e in enumerate(self.seen)
                         if e[0] == "create" and e[1] == window_id), len(self.seen))
            before = self.seen[:made]
        last_read = {}
        for number, (kind, window, *_) in enumerate(before):
            if kind == "read extents" and window != window_id:
                last_read[window] = number
        return any(kind == "set extents" and number < last_read.get(window, -1)
                   for number, (kind, window, *_) in enumerate(before))

    def note(self, event):
        if event.type == X.CreateNotify:
            self.seen.append(("create", event.window.id, event.parent.id, event.x, event.y,
                              event.width, event.height))
        elif event.type == X.ConfigureNotify:
            self.seen.append(("configure", event.window.id, None, event.x, event.y,
                              event.width, event.height))
        elif event.type == X.MapNotify:
            self.seen.append(("map", event.window.id, None, None, None, None, None))
        elif event.type == X.UnmapNotify:
            self.seen.append(("unmap", event.window.id, None, None, None, None, None))
        elif event.type == X.ReparentNotify:
            self.seen.append(("reparent", event.window.id, event.parent.id, event.x, event.y,
                              None, None))
        elif event.type == X.ConfigureRequest:
            asked = [getattr(event, name) if event.value_mask & bit else None for name, bit in
                     (("x", X.CWX), ("y", X.CWY), ("width", X.CWWidth), ("height", X.CWHeight))]
            self.seen.append(("ask to configure", event.window.id, None, *asked))
        elif event.type == X.MapRequest:
            self.seen.append(("ask to map", event.window.id, None, None, None, None, None))
        elif event.type == X.PropertyNotify:
            self.seen.append(("property", event.window.id, None, event.atom, None, None, None))
        elif event.type in (X.KeyPress, X.KeyRelease):
            kind = "key press" if event.type == X.KeyPress else "key release"
            self.seen.append((kind, event.window.id, None, event.detail, event.time, None, None))
        elif event.type in (X.FocusIn, X.FocusOut):
            kind = "focus in" if event.type == X.FocusIn else "focus out"
            self.seen.append((kind, event.window.id, None, event.detail, event.mode, None, None))

    def input_since(self, start, key_name):
        """What a failure needs to tell where keys went: the keys and focus changes delivered
        after the first `start` events of the history, and the windows made meanwhile, in
        order; `key_name` names a key code."""
        self.sync()
        with self.lock:
            later = self.seen[start:]
        told, info = [], self.control.display.info
        for kind, window, parent, detail, extra, *_ in later:
            if kind.startswith("key"):
                told.append(f"{key_name(detail)} {kind[4:]} on {window:#x} at {extra}")
            elif kind.startswith("focus"):
                told.append(f"{kind} on {window:#x} (detail {detail}, mode {extra})")
            elif kind == "create" and parent == self.control.screen().root.id and (
                    window & ~info.resource_id_mask) != info.resource_id_base:  # not a mark
                told.append(f"{window:#x} made")
        return ", ".join(told) or "nothing"

    def property_changes(self, window_id, atom):
        """Where in the window's events (as events() gives them) `atom` changed, and where the
        window was first mapped (None when it was not)."""
        found = self.events(window_id)
        mapped = next((i for i, e in enumerate(found) if e[0] == "map"), None)
        return [i for i, e in enumerate(found) if e[0] == "property" and e[1] == atom], mapped

    def sync(self, seconds=20):
        """Returns once every event the server made before this call is in the history."""
        with self.lock:
            start = len(self.seen)
        # Xlib gives a new window the id of the one it destroyed last, so every mark has the id
        # of the one before: only its creation after this call counts.
        mark = self.control.screen().root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        self.control.sync()
        with self.lock:
            if not self.lock.wait_for(lambda: any(e[0] == "create" and e[1] == mark.id
                                                  for e in self.seen[start:]), seconds):
                raise Failure(f"the X server's record fell {seconds} s behind")
        mark.destroy()
        self.control.sync()

    def events(self, window_id):
        """The window's events in order: (kind, x, y, width, height), each once."""
        with self.lock:
            found = []
            for kind, window, _, x, y, width, height in self.seen:
                if window == window_id and (not found or found[-1] != (kind, x, y, width, height)):
                    found.append((kind, x, y, width, height))
            return found

    def of(self, window_id):
        """The window's sizes from its creation on: ("create" | "configure" | "map", width,
        height), a map with the size it was mapped at."""
        sizes = []
        for kind, _, _, width, height in self.events(window_id):
            if kind in ("create", "configure"):
                sizes.append((kind, width, height))
            elif kind == "map" and sizes:
                sizes.append(("map",) + sizes[-1][1:])
        return sizes

    def asked(self, window_id):
        """What the window's client asked of its manager up to its first request to be mapped:
        the place and size of its client area, the properties it changed after that request and
        the places it asked for after it; None while it has not asked to be mapped."""
        place, size = [None, None], [None, None]
        with self.lock:
            mine = [e for e in self.seen if e[1] == window_id]
        for number, (kind, _, atom, x, y, width, height) in enumerate(mine):
            if kind in ("create", "ask to configure"):
                place = [x if x is not None else place[0], y if y is not None else place[1]]
                size = [width or size[0], height or size[1]]
            elif kind == "ask to map":
                later = {self.control.get_atom_name(e[3]) for e in mine[number:]
                         if e[0] == "property"}
                moves = [e[3:5] for e in mine[number:]
                         if e[0] == "ask to configure" and e[3:5] != (None, None)]
                return tuple(place), tuple(size), later, moves
        return None

    def count(self):
        with self.lock:
            return len(self.seen)

    def unmapped_since(self, window_id, start):
        """Whether the window was unmapped after the first `start` events of the history."""
        with self.lock:
            return any(kind == "unmap" and window == window_id
                       for kind, window, *_ in self.seen[start:])

    def moves_after_map(self, window_id, client_id=None, before=None):
        """The places a child of the root went to after it was first shown, until it was first
        unmapped or the history had `before` events: [] for a window that stayed where it was
        shown. A frame holding `client_id` is shown when the client is mapped: a manager may map
        its frame before it places it (mutter), or map it at a size of 1x1 (KWin), and neither
        shows anything."""
        with self.lock:
            seen = self.seen[:before]
        shown_by = client_id or window_id
        place, shown, moves = None, False, []
        for kind, window, _, x, y, width, height in seen:
            if window == window_id and kind in ("create", "configure"):
                if shown and place is not None and (x, y) != place:
                    moves.append((x, y))
                place = (x, y) if (width, height) != (1, 1) else None
            elif window == shown_by and kind == "map":
                shown = True
            elif window in (window_id, shown_by) and kind == "unmap" and shown:
                break
        return moves


class Drawings(Recording):
    """How far the program's own drawings into each window reach: the places its image requests
    (PutImage, CopyArea, MIT-SHM's PutImage) name, recorded through the RECORD extension from
    before the program starts. The server's damage reports would count the server's own filling
    of a window's new pixmap on a map or a resize (Xwayland does), which no program controls."""

    PUT_IMAGE, COPY_AREA, SHM_PUT_IMAGE = 72, 62, 3

    def __init__(self, name):
        self.reach = {}  # window id: (width, height) reached so far
        super().__init__(name)

    def ranges(self, control):
        shm = control.query_extension("MIT-SHM")
        self.shm = shm.major_opcode if shm.present else None
        ranges = [record_range(core_requests=(self.PUT_IMAGE, self.PUT_IMAGE)),
                  record_range(core_requests=(self.COPY_AREA, self.COPY_AREA))]
        if self.shm is not None:
            ranges.append(record_range(ext_requests=(self.shm, self.shm, self.SHM_PUT_IMAGE,
                                                     self.SHM_PUT_IMAGE)))
        return ranges

    def take_requests(self, major, minor, request, client):
        if major == self.PUT_IMAGE and len(request) >= 24:
            drawable, _, width, height, x, y = struct.unpack_from("<IIHHhh", request, 4)
        elif major == self.COPY_AREA and len(request) >= 28:
            _, drawable, _, _, _, x, y, width, height = struct.unpack_from(
                "<IIIhhhhHH", request, 4)
        elif major == self.shm and minor == self.SHM_PUT_IMAGE and len(request) >= 28:
            drawable, _, _, _, _, _, width, height, x, y = struct.unpack_from(
                "<IIHHHHHHhh", request, 4)
        else:
            return
        reached = self.reach.get(drawable, (0, 0))
        self.reach[drawable] = (max(reached[0], x + width), max(reached[1], y + height))

    def of(self, window_id):
        with self.lock:
            return self.reach.get(window_id)


# --- the title bar ------------------------------------------------------------------------

def ink_of_title(desktop, title):
    """The pixels of `title` as the manager draws it in an active dialog's title bar: the
    difference between two wide reference windows, one titled and one not, each drawn active."""
    windows = []  # kept till the end: a new window may reuse the id of one destroyed

    def bar(text):
        window = desktop.root.create_window(100, 100, 600, 80, 0, X.CopyFromParent,
                                            X.InputOutput, X.CopyFromParent,
                                            background_pixel=desktop.x.screen().white_pixel)
        window.change_property(desktop.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                               [desktop.atom("_NET_WM_WINDOW_TYPE_DIALOG")])
        window.change_property(desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"), 8,
                               text.encode())
        window.set_wm_hints(flags=Xutil.InputHint, input=1)  # as the boxes: it takes focus
        window.map()
        desktop.x.sync()
        wait_for("a reference window's frame", 10,
                 lambda: desktop.window_property(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL))
        desktop.activate(window)

        def placed():  # a busy manager tells the frame before it has placed it
            x, y, width, height = desktop.frame_rect(window)
            return (desktop.extents(window)[2] > 0 and x >= 0 and y >= 0 and
                    x + width <= desktop.size[0] and y + height <= desktop.size[1])
        wait_for("a reference window placed on the screen", 10, placed)
        top = desktop.extents(window)[2]
        x, y, width, _ = desktop.frame_rect(window)
        windows.append(window)
        return settled_capture(desktop, (x, y, width, top))

    def ink():
        # A bar caught before the manager drew its title or its active look differs from one
        # drawn: two titled bars alike, and unlike the untitled one only in a title's width, were
        # both drawn whole. A rounded corner (metacity's) shows what lies beneath the window,
        # which is an earlier reference window for the later ones, so the corners do not count:
        # no corner is wider than the bar is high.
        bars = last[:] = [bar(title), bar(""), bar(title)]
        (width, height, titled), (_, _, untitled), (_, _, again) = bars

        def pixel(bar_pixels, r, c):
            return bar_pixels[(r * width + c) * 4:(r * width + c) * 4 + 3]
        inner = range(height, width - height)
        if len({b[:2] for b in bars}) > 1:
            return why(f"bars of different sizes {[b[:2] for b in bars]}")
        if any(pixel(again, r, c) != pixel(titled, r, c) for c in inner for r in range(height)):
            return why("the two titled bars differ")
        columns = [c for c in inner for r in range(height)
                   if pixel(titled, r, c) != pixel(untitled, r, c)]
        if not columns:
            return why("no title drawn")  # a busy manager had drawn neither title yet
        if max(columns) - min(columns) > width // 2:
            return why("unlike all over")  # one was caught before it was drawn active
        first, last_column = min(columns), max(columns)
        return ([titled[(r * width + first) * 4:(r * width + last_column + 1) * 4]
                 for r in range(height)], last_column - first + 1)
    last, reasons = [], []

    def why(reason):
        reasons.append(reason)
        return None
    try:
        return wait_for("reference title bars drawn alike but for the title", 60, ink)
    except Failure as failure:
        # The last three bars are kept beside the logs, for a look at what the manager drew.
        from PIL import Image
        for number, (width, height, pixels) in enumerate(last, start=1):
            Image.frombytes("RGBX", (width, height), pixels).convert("RGB").save(
                os.path.join(desktop.work, f"reference-bar-{number}.png"))
        raise Failure(f"{failure}: {len(reasons)} tries, the last three {reasons[-3:]}; the "
                      "last bars are in reference-bar-*.png beside the logs")
    finally:
        for window in windows:
            window.destroy()
        desktop.x.sync()


def settled_capture(desktop, rect, quiet=0.25, seconds=10):
    """The pixels of `rect` once they have not changed for `quiet` seconds."""
    last = [None, time.monotonic()]

    def alike():
        now = desktop.capture(rect)
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return now if time.monotonic() - last[1] >= quiet else None
    return wait_for(f"{rect} to stop changing", seconds, alike, interval=0.05)


def title_drawn_whole(desktop, box, ink):
    rows, ink_width = ink
    x, y, width, _ = desktop.frame_rect(box)
    _, height, bar = desktop.capture((x, y, width, len(rows)))
    for start in range(0, width - ink_width + 1):
        if all(bar[(r * width + start) * 4:(r * width + start + ink_width) * 4] == rows[r]
               for r in range(height)):
            return True
    return False


# --- the checks ---------------------------------------------------------------------------

def near(a, b, slack):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def describe(desktop, window):
    """What a failure needs to tell which window it looked at."""
    try:
        attributes = window.get_attributes()
        geometry = window.get_geometry()
    except error.XError:
        return f"window {window.id:#x}, gone"
    return (f"window {window.id:#x} titled {desktop.title(window)!r}, "
            f"{geometry.width}x{geometry.height}, override-redirect "
            f"{bool(attributes.override_redirect)}, map state {attributes.map_state}, type "
            f"{sorted(desktop.atoms(window, '_NET_WM_WINDOW_TYPE'))}")


def check_main_window(desktop, history, report):
    """Form1's frame at its place and size; under weston, which of the two decided where it is.
    Returns whether it is where it asked to be."""
    main = wait_for("the window Form1", 30, lambda: next(
        (w for w in desktop.program_windows() if desktop.title(w) == "Form1"), None))
    scale = desktop.scale
    expected = tuple(v * scale for v in MAIN_OUTER)
    slack = 0 if scale == 1 else 1  # a frame of an odd number of pixels halves unevenly
    if desktop.args.manager == "weston":
        # Its frame is its own size, whatever the window asks; told no frame, the program asks
        # for its client area at the frame's place and size.
        placed = judge_weston(desktop, history, main, "Form1", [expected[:2]], expected[2:],
                              lambda: near(desktop.frame_rect(main)[:2], expected[:2], slack))
        report.append(placed[1])
        return placed[0]
    try:
        wait_for(f"Form1's frame at {expected}", 10,
                 lambda: near(desktop.frame_rect(main), expected, slack))
    except Failure:
        raise Failure(f"Form1's frame is at {desktop.frame_rect(main)}, not {expected}")
    report.append(f"main window frame {desktop.frame_rect(main)}")
    return True


def judge_weston(desktop, history, window, name, places, size, where_asked, seconds=5):
    """Under weston: whether `window` came where the program asked (`where_asked` comes true
    within `seconds`), and a line that says which way it was judged. Either way the program must
    have asked for its client area at one of `places` with `size` and a position hint, all before it
    asked to be mapped, and asked for no other place after that: what it controls. Where weston
    put the window at a spot of its own instead, that is all there is to judge; a wrong request
    fails at once."""
    history.sync()  # the window is shown: its requests are in the record once it has caught up
    asked = history.asked(window.id)
    if asked is None:
        raise Failure(f"{name} is shown but never asked to be mapped: {describe(desktop, window)}; "
                      f"its record: {history.events(window.id)}")
    asked_place, asked_size, later, moves = asked
    hints = desktop.window_property(window, "WM_NORMAL_HINTS") or [0]
    wrong = []
    if not any(near(asked_place, place, 1) for place in places) or asked_size != tuple(size):
        wrong.append(f"asked for {asked_size[0]}x{asked_size[1]} at {asked_place}, not "
                     f"{size[0]}x{size[1]} at {' or '.join(map(str, places))}")
    if not hints[0] & (X_US_POSITION | X_P_POSITION):
        wrong.append("has no position hint")
    if "WM_NORMAL_HINTS" in later:
        wrong.append("changed its size hints after it asked to be mapped")
    if moves:
        wrong.append(f"asked to move to {moves} after it asked to be mapped")
    if wrong:
        raise Failure(f"{name} " + ", ".join(wrong))
    try:
        wait_for(f"{name} where it asked to be", seconds, where_asked)
        return True, f"{name}: placed where it asked, client {desktop.client_rect(window)}"
    except Failure:
        at = desktop.client_rect(window)[:2]
        spot = " (weston's own spot)" if at == WESTON_OWN_SPOT else ""
        return False, (f"{name}: weston put it at {at}{spot}, not where it asked; judged by what "
                       f"it asked for before its map: client {asked_size[0]}x{asked_size[1]} at "
                       f"{asked_place}, position hint")


X_US_POSITION, X_P_POSITION = 1, 4  # WM_NORMAL_HINTS flags


def check_mapped_once(desktop, history, reach, answered, report):
    """Form1's client keeps the size it was mapped with, where its frame was known before
    (`answered`: the manager had answered the program's frame request before the program last
    looked, ahead of making Form1); and nothing is ever drawn into it beyond its last size, so no
    compositor shows another."""
    kinds = [kind for kind, _, _ in history]
    if "map" not in kinds:
        raise Failure(f"the server reported no map of Form1: {history}")
    sizes = []
    for _, width, height in history[kinds.index("map"):]:
        if not sizes or sizes[-1] != (width, height):
            sizes.append((width, height))
    report.append(f"Form1's client sizes from its map {sizes}; drawn up to {reach}; frame "
                  f"request answered before it was made: {'yes' if answered else 'no'}")
    if not reach:
        raise Failure("the server reported no drawing into Form1")
    if reach[0] > sizes[-1][0] or reach[1] > sizes[-1][1]:
        raise Failure(f"Form1 was drawn up to {reach}, beyond its size {sizes[-1]}")
    if len(sizes) > 1 and desktop.args.manager not in FRAME_TOLD_AFTER_MAP:
        if answered:
            raise Failure(f"Form1 changed size after it was mapped: {sizes}")
        # A busy manager may answer only after the program has stopped waiting for it: then
        # the client is fitted once the frame is known, as where no answer ever comes, and
        # judged by its drawing alone.
        report.append(f"{desktop.args.manager} answered the frame request only after Form1 was "
                      "made: its client was fitted after the map, before it was drawn")


def check_icon(desktop, main, svg):
    value = desktop.window_property(main, "_NET_WM_ICON", Xatom.CARDINAL)
    if not value:
        raise Failure("Form1 has no _NET_WM_ICON")
    icons, i = {}, 0
    while i + 2 <= len(value):
        width, height = value[i], value[i + 1]
        icons[(width, height)] = value[i + 2:i + 2 + width * height]
        i += 2 + width * height
    if (32, 32) not in icons:
        raise Failure(f"Form1's icon has no 32 px image, only {sorted(icons)}")
    if not svg:
        return sorted(icons)
    from PIL import Image
    reference = os.path.join(tempfile.mkdtemp(), "icon.png")
    subprocess.run(["rsvg-convert", "-w", "32", "-h", "32", "-o", reference, svg], check=True)
    pixels = Image.open(reference).convert("RGBA").getdata()
    worst = 0
    for argb, (r, g, b, a) in zip(icons[(32, 32)], pixels):
        theirs = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        # Colour only counts where the pixel can be seen.
        channels = range(4) if min(a, theirs[3]) > 16 else range(3, 4)
        worst = max([worst] + [abs(theirs[c] - (r, g, b, a)[c]) for c in channels])
    if worst > 24:
        raise Failure(f"Form1's 32 px icon differs from the installed icon by up to {worst}")
    return sorted(icons)


def check_box(desktop, box, main, ink, history):
    problems = []
    kinds = desktop.atoms(box, "_NET_WM_WINDOW_TYPE")
    if "_NET_WM_WINDOW_TYPE_DIALOG" not in kinds:
        problems.append(f"type {sorted(kinds)}")
    # Weston's manager keeps _NET_WM_STATE to itself and says nothing of modality there.
    if desktop.args.manager != "weston" and "_NET_WM_STATE_MODAL" not in desktop.atoms(
            box, "_NET_WM_STATE"):
        problems.append("not modal")
    motif = desktop.window_property(box, "_MOTIF_WM_HINTS")
    if motif and (motif[0] & 1 and motif[1] & (8 | 16) or motif[0] & 2 and motif[2] & (32 | 64)):
        problems.append(f"Motif hints offer minimise or maximise: {motif}")
    allowed = desktop.atoms(box, "_NET_WM_ALLOWED_ACTIONS")
    offered = {a for a in allowed if "MAXIMIZE" in a}
    if desktop.args.manager not in MINIMISE_ANY_DIALOG:
        offered |= {a for a in allowed if "MINIMIZE" in a}
    if offered:
        problems.append(f"manager allows {sorted(offered)}")
    problems += check_owner(desktop, box, main, history)
    problems += check_desktop_entry(desktop, box)
    if ink:
        try:
            wait_for("the box's title drawn whole", 5, lambda: title_drawn_whole(desktop, box, ink))
        except Failure:
            problems.append("the title is not drawn whole")
    return problems


def check_owner(desktop, box, main, history):
    """The box is transient for Form1 from its first map on: WM_TRANSIENT_FOR names Form1 and
    has not changed since the map. Weston's manager places a transient window on its own, so
    there the box is made transient just after it is placed."""
    if desktop.args.manager == "weston":
        wait_for("the box to be transient for Form1", 5, lambda: desktop.window_property(
            box, "WM_TRANSIENT_FOR", Xatom.WINDOW) == [main.id])
        return []
    history.sync()
    owner = desktop.window_property(box, "WM_TRANSIENT_FOR", Xatom.WINDOW)
    changes, mapped = history.property_changes(box.id, desktop.atom("WM_TRANSIENT_FOR"))
    problems = []
    if owner != [main.id]:
        problems.append(f"transient for {owner}, not Form1 ({main.id})")
    if mapped is None:
        problems.append(f"the server reported no map of the box: {describe(desktop, box)}; its "
                        f"record: {history.events(box.id)}")
    elif any(i > mapped for i in changes):
        problems.append("WM_TRANSIENT_FOR changed after the box was mapped")
    return problems


def check_desktop_entry(desktop, window):
    problems = []
    for name in ("_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"):
        value = desktop.window_property(window, name)
        if value != DESKTOP_ENTRY:
            problems.append(f"{name} is {value!r}, not {DESKTOP_ENTRY!r}")
    return problems


def centre_offset(desktop, box, main):
    """How far the box's frame centre is from where it belongs: the screen's centre, or on a
    desktop that centres a modal box on its owner, Form1's frame centre."""
    # Where the manager tells no frame, the client area is what is centred.
    told = desktop.extents(box) != (0, 0, 0, 0) or desktop.args.manager == "none"
    x, y, width, height = desktop.frame_rect(box) if told else desktop.client_rect(box)
    if desktop.args.manager in CENTRE_ON_OWNER:
        mx, my, mwidth, mheight = desktop.frame_rect(main)
        return (x + width / 2 - (mx + mwidth / 2), y + height / 2 - (my + mheight / 2))
    screen_width, screen_height = desktop.size
    return (x + width / 2 - screen_width / 2, y + height / 2 - screen_height / 2)


def weston_box_places(desktop, box, main_where_asked):
    """Where a box may ask for its client area under weston: centred, less the frame weston
    draws around it where asked, which the program learns from where its main window went.
    Where weston put the main window on its own, the program learnt that frame only if it looked
    while the window was still where it asked to be, so centred as it is counts too."""
    _, _, width, height = desktop.client_rect(box)
    screen_width, screen_height = desktop.size
    # Rounded as the program rounds, half away from zero.
    centred = ((screen_width - width + 1) // 2, (screen_height - height + 1) // 2)
    learnt = (centred[0] - WESTON_FRAME[0], centred[1] - WESTON_FRAME[1])
    return [learnt] if main_where_asked else [learnt, centred]


def answer(desktop, box, how):
    if how == "close box":
        desktop.ask_to_close(box)
        return
    if desktop.args.manager == "weston":
        # Headless weston has no seat: XTEST input would make Xwayland exit.
        key = "Return" if how == "click on OK" else how
        desktop.send_keys(box, key)
        return
    desktop.send_to_root(box, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
    desktop.xdotool("windowfocus", "--sync", str(box.id))
    if how == "click on OK":
        x, y, width, height = desktop.client_rect(box)
        # The one button sits centred at the bottom, inside the box's margins.
        desktop.xdotool("mousemove", "--sync", str(x + width // 2),
                        str(y + height - 26 * desktop.scale), "click", "1")
    else:
        desktop.press(how)


def run(args, work):
    desktop = Desktop(args, work)
    report = []
    try:
        desktop.start_server()
        desktop.connect()
        desktop.start_manager()
        ink = ink_of_title(desktop, "keyindex") if args.manager in TITLED else None

        history = WindowHistory(desktop.env["DISPLAY"])
        drawings = Drawings(desktop.env["DISPLAY"])
        desktop.start_program()

        def form1():
            return next((w for w in desktop.program_windows() if desktop.title(w) == "Form1"),
                        None)
        main = wait_for("the window Form1 to be mapped", 30, form1)
        main_where_asked = check_main_window(desktop, history, report)
        entry = check_desktop_entry(desktop, main)
        if entry:
            raise Failure("Form1: " + "; ".join(entry))
        sizes = check_icon(desktop, main, args.icon)
        report.append(f"icon sizes {sizes}")

        problems = []
        boxes = [(keys if i == 0 else None, name) for keys, names in RUNS
                 for i, name in enumerate(names)]
        for number, ((keys, trace), how) in enumerate(
                zip(boxes, ANSWERS * len(RUNS)), start=1):
            sent = history.count()
            if keys and args.manager == "weston":
                desktop.send_keys(main, *keys)
            elif keys:
                desktop.send_to_root(main, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
                desktop.xdotool("windowfocus", "--sync", str(main.id))
                desktop.press(*keys)
            try:
                box = wait_for(f"box {number} ({trace})", 20, lambda: next(
                    (w for w in desktop.program_windows() if w.id != main.id), None))
            except Failure as failure:
                raise Failure(f"{failure}; Form1 is {main.id:#x}, {desktop.focus()}; since "
                              f"the keys: {history.input_since(sent, desktop.key_name)}")
            # Mapped, a box is where it stays: its manager placed it before it mapped it, and a
            # move after that is the program's, seen in the history below.
            frame, placed_until = desktop.top_level(box), None
            # KWin maps its frame at 1x1 first, which shows nothing, and gives it its place and
            # size a moment later: the box is shown from then on.
            wait_for(f"box {number}'s frame to take its size", 5,
                     lambda: frame.get_geometry().width > 1)
            centred = True
            if args.manager == "weston":
                # Weston shows a box where it asked to be, or first elsewhere and then there.
                centred, line = judge_weston(
                    desktop, history, box, f"box {number}",
                    weston_box_places(desktop, box, main_where_asked), desktop.client_rect(box)[2:],
                    lambda: near(centre_offset(desktop, box, main), (0, 0), 2))
                report.append(line)
            placed, offset = desktop.client_rect(box), centre_offset(desktop, box, main)
            report.append(f"box {number} ({trace}): client {placed[2]}x{placed[3]}, frame centre "
                          f"offset {offset[0]:+.1f},{offset[1]:+.1f}")
            if desktop.title(box) != "keyindex":
                problems.append(f"box {number} is titled {desktop.title(box)!r}")
            if centred and (abs(offset[0]) > 2 or abs(offset[1]) > 2):
                problems.append(f"box {number} is off centre by {offset}")
            problems += [f"box {number}: {p}" for p in check_box(desktop, box, main, ink,
                                                                  history)]
            if number == 2 and args.manager in MINIMISABLE:
                # Every manager here minimises a box when asked, as a pager would; the program
                # shows it again, or its window would be left blocked with no box to answer.
                start = history.count()
                # Minimising, openbox shrinks the frame towards its icon before it hides it.
                placed_until = start
                desktop.send_to_root(box, "WM_CHANGE_STATE", [3])  # IconicState

                def box_back_or_main_gone():
                    if not history.unmapped_since(box.id, start):
                        return False
                    try:
                        box_state = box.get_attributes().map_state
                        main_state = main.get_attributes().map_state
                    except error.XError:
                        return False
                    return box_state == X.IsViewable or main_state != X.IsViewable
                wait_for("the box to be minimised and come back", 10, box_back_or_main_gone)
                report.append("box 2 minimised: shown again")
            if number == args.kill_manager_at and desktop.manager:
                os.killpg(desktop.manager.pid, signal.SIGKILL)
                desktop.manager.wait()
                wait_for("the manager to be gone", 5, lambda: not desktop.manager_running())
                report.append(f"manager killed while box {number} was open")
                ink = None  # no title bar any more
            sent = history.count()
            answer(desktop, box, how)
            try:
                wait_for(f"box {number} to close on {how}", 10,
                         lambda: box.id not in {w.id for w in desktop.program_windows()})
            except Failure as failure:
                raise Failure(f"{failure}; the box is {box.id:#x}, Form1 {main.id:#x}, "
                              f"{desktop.focus()}; since the answer: "
                              f"{history.input_since(sent, desktop.key_name)}")
            if args.manager in FRAMING:
                history.sync()
                moves = history.moves_after_map(frame.id, box.id, placed_until)
                if moves:
                    problems.append(f"box {number} moved after it was mapped, to {moves}")
        # A box that came late would block the close below, and the program would not end.
        left = [w for w in desktop.program_windows() if w.id != main.id]
        if left:
            problems.append(f"{len(left)} window(s) besides Form1 still open")
        # Form1's whole life so far, to the last event the server made.
        history.sync()
        try:
            check_mapped_once(desktop, history.of(main.id), drawings.of(main.id),
                              history.answered_before(main.id), report)
        except Failure as failure:
            raise Failure(f"{failure}; Form1's record: {history.events(main.id)}")
        report.append(f"Form1 mapped once: {history.of(main.id)}")
        if problems:
            raise Failure("; ".join(problems))

        desktop.ask_to_close(main)
        try:
            status = desktop.app.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("keyindex did not end within 15 s of closing its window")
        if status != 0:
            raise Failure(f"keyindex ended with exit code {status}")
        report.append("closed by its close box, exit code 0")
    except Failure as failure:
        raise Failure(f"{failure}; the X server's clients: {desktop.clients()}") from None
    finally:
        desktop.stop()
        print("\n".join(report))
    for line in open(os.path.join(work, "keyindex.log"), errors="replace"):
        if "warning" in line.lower() and "XDG_RUNTIME_DIR" not in line:
            print("keyindex said:", line.rstrip())


# --- a stand-in manager for bad answers ---------------------------------------------------

def stand_in_manager(mode):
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("keyindex", nargs="?")
    parser.add_argument("--manager", default="none")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--icon", help="the installed SVG icon to compare the window's with")
    parser.add_argument("--kill-manager-at", type=int, default=0)
    parser.add_argument("--stand-in", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.stand_in:
        stand_in_manager(args.stand_in)
        return 0
    # A call that never returns (an X server that takes a connection and never answers it) would
    # leave nothing but ctest's timeout (240 s); where every thread stood is told before that.
    faulthandler.dump_traceback_later(220, exit=True)
    return run_once(args)


def run_once(args):
    work = tempfile.mkdtemp(prefix="keyindex-desktop-")
    try:
        run(args, work)
    except Failure as failure:
        print(f"FAIL ({args.manager}, scale {args.scale}): {failure}", file=sys.stderr)
        for name in ("keyindex.log", "manager.log"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                print(f"--- {name}:", open(path, errors="replace").read()[-3000:],
                      file=sys.stderr)
        return 1
    finally:
        if os.environ.get("KEYINDEX_KEEP_DESKTOP_LOGS"):
            print(f"logs kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"desktop ({args.manager}, scale {args.scale}): passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
