"""A desktop of the test's own, run for the program and read from outside: the X server (one of
xserver.py's, or a whole session's), its manager as its row in desktops.py says, and the program.
"""

import os
import signal
import time

from Xlib import X, Xatom, error

from . import keys, monitors, sessions, xserver
from .desktops import DESKTOPS
from .processes import Failure, Processes, end, wait_for
from .x_client import XClient


class Desktop(XClient):
    """The X server, the window manager and the program, and what the server says of them.
    `monitors` names one of xserver.LAYOUTS, at `scale` times their pixels: more than one
    monitor takes Xorg's dummy driver where the test has an X server of its own, and a Wayland
    session's own monitors (`kwin_outputs`, the program that places KWin's)."""

    def __init__(self, name, work, scale=1, monitors="one", kwin_outputs=None):
        self.traits = DESKTOPS[name]
        self.work = work
        self.scale = scale
        self.monitors = [m.scaled(scale) for m in xserver.LAYOUTS[monitors]]
        self.size = xserver.extent(self.monitors)
        self.processes = Processes()
        self.env = xserver.x_env(os.environ)
        self.kwin_outputs = kwin_outputs
        self.manager = None
        self.app = None

    def start(self):
        """The server, the connection to it and the manager, ready for the program."""
        missing = self.traits.missing()
        if missing:
            raise Failure(f"{self.traits.name} needs {', '.join(missing)}, not installed (the "
                          "test command's set-up installs it)")
        self.start_server()
        self.connect(self.env)
        if len(self.monitors) > 1:
            # Xwayland learns its compositor's outputs a moment after they change.
            try:
                wait_for("the X server to show the monitors", 20,
                         lambda: monitors.shows(self.root, self.monitors))
            except Failure:
                raise Failure(f"the X server shows the monitors "
                              f"{monitors.server_monitors(self.root)}, not {self.monitors}")
        self.start_manager()

    # --- starting -------------------------------------------------------------------------

    def start_server(self):
        starts = self.traits.starts
        if starts == "weston" and len(self.monitors) > 1:
            raise Failure(f"{self.traits.name} runs on one monitor only")
        if starts == "weston":
            self.env.update(xserver.start_weston(self.size, self.work, self.env, self.processes))
        elif starts == "session":
            self.env = sessions.start_session(self.traits, self.monitors, self.work,
                                              self.env, self.processes, self.start_x_server,
                                              self.kwin_outputs)
        else:
            self.env["DISPLAY"] = self.start_x_server()

    def start_x_server(self):
        """Xvfb for one monitor, Xorg's dummy driver for several."""
        if len(self.monitors) > 1:
            return xserver.start_xorg(self.monitors, self.work, self.env, self.processes,
                                      xserver.TEST_OPTIONS)
        return xserver.start_xvfb(xserver.xvfb_screen(*self.size), self.env, self.processes)

    def start_manager(self):
        traits = self.traits
        if traits.starts == "weston":
            return self.wait_for_weston()
        if traits.starts == "session":
            return self.wait_for_session()
        if traits.manager is None:
            return
        # A manager names itself before it has read its settings and theme, and may lose a
        # window mapped while it starts; the windows already mapped it frames last, just before
        # its event loop: one of those framed is a manager ready.
        probe = self.probe_window()
        started = time.monotonic()
        self.manager = self.processes.start(list(traits.manager),
                                            os.path.join(self.work, "manager.log"),
                                            {**self.env, "HOME": self.work})
        wait_for(f"{traits.name} to take the screen", 20, self.manager_running)
        if traits.tells_frame != "never":
            wait_for(f"{traits.name} to frame the windows already there", 20,
                     lambda: self.window_property(probe, "_NET_FRAME_EXTENTS", Xatom.CARDINAL))
        self.put_away(probe)
        print(f"{traits.name} took the screen in {time.monotonic() - started:.2f} s")

    def wait_for_weston(self):
        # Its window manager for X starts with Xwayland, and names itself once it runs.
        wait_for("weston's window manager for X", 20, self.manager_running)
        log = os.path.join(self.work, "weston.log")
        wait_for("weston to create its window manager", 20,
                 lambda: "created wm" in open(log, errors="replace").read())
        # Weston 10 puts the first X window of a session at a place of its own, wherever it
        # asked to be (later ones go where they ask): a session has had one before ours.
        first = self.probe_window(300, 300)
        wait_for("weston to show a first window", 20,
                 lambda: first.get_attributes().map_state == X.IsViewable)
        first.destroy()
        self.x.sync()

    def wait_for_session(self):
        """A session's manager starts with its server: it is ready once it frames a new window."""
        name = self.traits.name
        started = time.monotonic()
        wait_for(f"{name} to take the screen", 40, self.manager_running)
        probe = self.probe_window()
        wait_for(f"{name} to frame a window", 20, lambda: self.window_property(
            probe, "_NET_FRAME_EXTENTS", Xatom.CARDINAL))
        self.put_away(probe)
        sessions.settle(self.traits, self.env)
        print(f"{name} took the screen in {time.monotonic() - started:.2f} s")

    def start_program(self, program):
        env = dict(self.env)
        if self.scale != 1:
            env["QT_SCALE_FACTOR"] = str(self.scale)
        self.app = self.processes.start([program], os.path.join(self.work, "keyindex.log"), env)

    def kill_manager(self):
        """The manager killed at once, as a crash would end it; returns once it is gone."""
        end(self.manager, signal.SIGKILL)
        wait_for("the manager to be gone", 5, lambda: not self.manager_running())

    def stop(self):
        self.processes.stop()

    # --- reading the server ---------------------------------------------------------------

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

    def extents(self, window):
        """The frame the manager tells of (left, right, top, bottom), where it tells a real one."""
        value = self.window_property(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        if not value or len(value) != 4 or self.traits.tells_frame == "never":
            return (0, 0, 0, 0)
        return tuple(value)

    def frame_rect(self, window):
        x, y, width, height = self.client_rect(window)
        if self.traits.untold_frame:
            left, top = self.traits.untold_frame
            return (x - left, y - top, width + 2 * left, height + top + left)
        left, right, top, bottom = self.extents(window)
        return (x - left, y - top, width + left + right, height + top + bottom)

    # --- input ----------------------------------------------------------------------------

    def send_keys(self, window, *names):
        keys.send_keys(self.x, self.root, window, *names)

    def key_name(self, code):
        return keys.key_name(self.x, code)

    def press(self, *names):
        keys.type_keys(self.x, self.env, *names)

    def xdotool(self, *words):
        keys.xdotool(self.env, *words)

    def give_keyboard(self, window):
        """Asks the manager to make `window` active, as a pager asks, and gives it the keyboard
        as xdotool gives it, once the server has."""
        self.send_to_root(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
        self.xdotool("windowfocus", "--sync", str(window.id))
