"""The desktops the program is tried on, one row each: how it starts, what it needs installed and
what it promises, which the tests and the start-up benchmark read instead of asking for a desktop
by its name. A new desktop is one row (and, where it starts in a way of its own, a new kind of
start in desktop.py, or a new compositor's start in sessions.py).
"""

import dataclasses
import os
import shutil
import sys

STAND_IN = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         "stand_in_manager.py")]


@dataclasses.dataclass(frozen=True)
class Traits:
    name: str
    # How it starts: "xvfb" (the test's own X server, then `manager` on it, where there is
    # one), "weston" (weston with Xwayland) or "session" (a whole desktop session, sessions.py).
    starts: str
    manager: tuple = None
    # When it tells a window's frame (_NET_FRAME_EXTENTS): "before map", "after map" (only once
    # it has drawn it: there the client is fitted into its outer size after the map, before it
    # is first drawn) or "never" (no frame, or none told, or nonsense).
    tells_frame: str = "never"
    frames: bool = False  # draws a frame around every window
    titled: bool = False  # with a title bar a test can read the title from
    minimises_box: bool = False  # minimises a box when asked, as a pager would
    minimise_on_any_dialog: bool = False  # lets every dialog be minimised, whatever its hints
    # Places a modal box itself, centred on the window it is modal for (GNOME's
    # attach-modal-dialogs); the others centre it where it asked, on the screen.
    places_dialogs: bool = False
    gives_focus: bool = True  # gives a new window the keyboard
    seat: bool = True  # input through XTEST reaches the windows
    tells_modality: bool = True  # shows a modal box's _NET_WM_STATE_MODAL
    owner_before_map: bool = True  # leaves a box's WM_TRANSIENT_FOR as it was at its map
    untold_frame: tuple = None  # (border, title bar) of a frame it draws and tells no one of
    # Where it may put a new window on its own instead of where the window asked (then the
    # program is judged by what it asked for, and when).
    own_spot: tuple = None
    # The programs it runs besides its manager's command (checked, with that, before it starts).
    needs: tuple = ()
    # Whose session it is, for a whole session: "gnome" or "kwin" (sessions.py starts each).
    compositor: str = None
    # The program's X server is Xwayland under a Wayland compositor: the server's root is not
    # what the screen shows, and a stock Qt program would pick Wayland there.
    wayland: bool = False

    def missing(self):
        """The programs it needs that are not installed."""
        wanted = ((self.manager[0],) if self.manager else ()) + self.needs
        return [program for program in wanted if shutil.which(program) is None]


ROWS = [
    Traits("none", "xvfb", gives_focus=False),
    # Openbox lets every dialog be minimised; that is recovered from.
    Traits("openbox", "xvfb", ("openbox", "--sm-disable"), "before map", frames=True,
           titled=True, minimises_box=True, minimise_on_any_dialog=True),
    Traits("xfwm4", "xvfb", ("xfwm4", "--compositor=off", "--sm-client-disable"),
           "before map", frames=True, titled=True, minimises_box=True),
    Traits("metacity", "xvfb", ("metacity", "--sm-disable"), "before map", frames=True,
           titled=True, minimises_box=True),
    # GNOME's keeps a modal dialog attached to its owner, where it cannot be minimised alone.
    Traits("gnome-wayland", "session", needs=("dbus-daemon", "gnome-shell", "Xwayland", "gdbus"),
           compositor="gnome", wayland=True, tells_frame="before map", frames=True,
           places_dialogs=True),
    Traits("gnome-x11", "session", needs=("dbus-daemon", "gnome-shell", "gdbus"),
           compositor="gnome", tells_frame="before map", frames=True, places_dialogs=True),
    Traits("kwin-wayland", "session", needs=("dbus-daemon", "kwin_wayland", "Xwayland"),
           compositor="kwin", wayland=True, tells_frame="after map", frames=True,
           minimises_box=True, minimise_on_any_dialog=True),
    Traits("kwin-x11", "session", needs=("dbus-daemon", "kwin_x11"), compositor="kwin",
           tells_frame="after map", frames=True, minimises_box=True,
           minimise_on_any_dialog=True),
    # Weston 10 frames an X window with a border of 6 px and a title bar of 27 px, and tells
    # no one; it puts the frame where the client asked to be. Its window manager for X lets
    # Xwayland show a new window's frame before it has told the shell where the window asked
    # to be; when the shell sees the frame first, it puts the window at a spot of its own, here
    # its client area. Headless, it has no seat: XTEST input would make Xwayland exit. It
    # keeps _NET_WM_STATE to itself, and places a transient window on its own, so there a box
    # is made transient just after it is placed.
    Traits("weston", "weston", needs=("weston", "Xwayland"), wayland=True, seat=False,
           tells_modality=False, owner_before_map=False, untold_frame=(6, 27),
           own_spot=(38, 59)),
    # Stand-ins that say they answer the frame-extents request and never do, or answer it with
    # nonsense.
    Traits("silent", "xvfb", (*STAND_IN, "silent"), gives_focus=False),
    Traits("nonsense", "xvfb", (*STAND_IN, "nonsense"), gives_focus=False),
]
DESKTOPS = {row.name: row for row in ROWS}
