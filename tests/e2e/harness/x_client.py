"""One connection to the test's X server and what a test reads and asks through it: window
properties and places, captures, messages to the manager and to windows, who holds the focus.
"""

import os
import threading

from Xlib import X, Xatom, display, error, protocol

from .processes import Failure, wait_for


def manager_check_window(x, root):
    """The check window of the manager that runs on the screen (it names itself on the root
    and on that window alike), or None while none does."""
    def check_of(window):
        try:
            reply = window.get_full_property(x.intern_atom("_NET_SUPPORTING_WM_CHECK"),
                                             Xatom.WINDOW)
        except error.XError:
            return None
        return reply.value[0] if reply is not None and len(reply.value) else None
    check = check_of(root)
    if not check:
        return None
    return check if check_of(x.create_resource_object("window", check)) == check else None


# Long enough for a compositor that starts its Xwayland only once a client connects, on a machine
# busy on every core (GNOME Shell has been seen to stall 30 s there), and short enough that the
# test's logs are still shown before ctest's deadline.
CONNECT_SECONDS = 120


class XClient:
    """A connection to the X server of `env` (its DISPLAY, and XAUTHORITY where the server
    asks for a cookie)."""

    def connect(self, env):
        if "XAUTHORITY" in env:  # the server's cookie, which python-xlib reads from here
            os.environ["XAUTHORITY"] = env["XAUTHORITY"]
        # A server that takes the connection but never answers it (an Xwayland its compositor
        # has not started, or has lost) fails the test with its logs, before ctest's deadline.
        # python-xlib waits for the answer with no deadline, so the wait is a thread's.
        made = {}

        def open_display():
            try:
                made["x"] = display.Display(env["DISPLAY"])
            except Exception as failure:  # handed to the caller below
                made["error"] = failure
        opener = threading.Thread(target=open_display, daemon=True)
        opener.start()
        opener.join(CONNECT_SECONDS)
        if opener.is_alive():
            raise Failure(f"the X server {env['DISPLAY']} took the connection and did not answer "
                          f"it within {CONNECT_SECONDS} s")
        if "error" in made:
            raise made["error"]
        self.x = made["x"]
        self.root = self.x.screen().root
        self.kept = []  # windows of the test's put away: see put_away

    def atom(self, name):
        return self.x.intern_atom(name)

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

    def atoms(self, window, name):
        return {self.x.get_atom_name(a) for a in (self.window_property(window, name) or [])}

    def client_rect(self, window):
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def top_level(self, window):
        """The child of the root that holds `window`: its frame, where the manager gave it one."""
        while True:
            tree = window.query_tree()
            if tree.parent.id == self.root.id:
                return window
            window = tree.parent

    def manager_running(self):
        return manager_check_window(self.x, self.root) is not None

    def capture(self, rect):
        x, y, width, height = rect
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return width, height, image.data

    def probe_window(self, x=0, y=0):
        """A plain window of the test's, mapped: what a manager that runs frames."""
        window = self.root.create_window(x, y, 100, 50, 0, X.CopyFromParent)
        window.map()
        self.x.sync()
        return window

    def put_away(self, window):
        """Unmaps a window of the test's and keeps it till the end: Xlib would give the next
        new window the id of one destroyed, and a manager still busy with the old one may take
        the new one's map for the old one's (openbox left such a window unmapped)."""
        window.unmap()
        self.x.sync()
        self.kept.append(window)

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

    def focus(self):
        """Which window has the keyboard focus, told for a failure."""
        focus = self.x.get_input_focus().focus
        if not hasattr(focus, "id"):
            return f"focus {focus}"
        return f"focus on {focus.id:#x} ({self.title(focus)!r})"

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
