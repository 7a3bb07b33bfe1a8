"""Headless GNOME Shell and KWin sessions for the desktop tests, each with its own buses, home and
runtime folder, as a user's login would have them.

A session is started by start_session(traits, monitors, work, env, processes, start_x_server),
`traits` its row in desktops.py: its processes join `processes` (harness.processes.Processes,
which the caller ends), and `start_x_server()` starts the X server of an X11 session, with the
monitors, and returns its DISPLAY; a Wayland session makes its monitors itself (see
monitors.py). The result is the environment the program and the test's own X connection need
(DISPLAY, XAUTHORITY, and for a Wayland session WAYLAND_DISPLAY).
"""

import os
import re
import shutil
import subprocess

from . import monitors
from .processes import Failure, wait_for


def _bus(work, name, processes, env):
    """A private D-Bus daemon on a socket in `work`; returns its address."""
    path = os.path.join(work, f"{name}_bus")
    processes.start(["dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
           f"--address=unix:path={path}"], os.path.join(work, f"{name}_bus.log"), env)
    wait_for(f"the {name} bus", 10, lambda: os.path.exists(path))
    return f"unix:path={path}"


def _from_log(log, pattern):
    if not os.path.exists(log):
        return None
    match = re.search(pattern, open(log, errors="replace").read())
    return match.group(1) if match else None


def _private_env(work, env):
    """The caller's environment without its desktop session, with a fresh home and runtime folder
    (0700, as logind makes it)."""
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "session-runtime")
    os.makedirs(home, exist_ok=True)
    os.mkdir(runtime, 0o700)
    private = {k: v for k, v in env.items()
               if not k.startswith(("XDG_", "DBUS_", "WAYLAND_", "GNOME_", "KDE_"))}
    private.update(HOME=home, XDG_RUNTIME_DIR=runtime)
    return private


def start_session(traits, placed, work, env, processes, start_x_server, kwin_outputs=None):
    """Starts the session of desktop `traits` (a row of desktops.py whose compositor is "gnome" or
    "kwin", on Wayland or on X11) with the monitors `placed` (xserver.Monitor); returns the
    environment to run the program in. `kwin_outputs` is the program that places KWin's outputs
    where there are several."""
    session = _private_env(work, env)
    session["DBUS_SESSION_BUS_ADDRESS"] = _bus(work, "session", processes, session)
    starts = {"gnome": _start_gnome, "kwin": _start_kwin}[traits.compositor]
    starts(traits.wayland, placed, work, session, processes, start_x_server, kwin_outputs)
    return session


def _start_gnome(wayland, placed, work, session, processes, start_x_server, kwin_outputs):
    # GNOME Shell wants a system bus, and its own mutter settings (modal dialogs attached to
    # their parent among them) only where the desktop says it is GNOME.
    session["DBUS_SYSTEM_BUS_ADDRESS"] = _bus(work, "system", processes, session)
    session["XDG_CURRENT_DESKTOP"] = "GNOME"
    log = os.path.join(work, "manager.log")
    if not wayland:
        session["DISPLAY"] = start_x_server()
        processes.start(["gnome-shell", "--x11", "--replace"], log, session)
        session["XDG_SESSION_TYPE"] = "x11"
        return
    socket = "keyindex-gnome"
    if len(placed) > 1:
        monitors.write_gnome_monitors_xml(session["HOME"], placed)
    processes.start(["gnome-shell", "--headless", "--wayland",
                     *monitors.gnome_shell_monitors(placed), f"--wayland-display={socket}"],
                    log, session)
    display = wait_for("GNOME Shell's Xwayland", 30, lambda: _from_log(
        log, r"Using public X11 display (:\d+)"))
    # Mutter lets only those who hold its cookie connect to its Xwayland.
    runtime = session["XDG_RUNTIME_DIR"]
    cookie = wait_for("Xwayland's cookie", 10, lambda: next(
        (os.path.join(runtime, f) for f in os.listdir(runtime)
         if f.startswith(".mutter-Xwaylandauth")
         and os.path.getsize(os.path.join(runtime, f))), None))
    session.update(DISPLAY=display, WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland",
                   XAUTHORITY=cookie)


def _start_kwin(wayland, placed, work, session, processes, start_x_server, kwin_outputs):
    session["XDG_CURRENT_DESKTOP"] = "KDE"
    log = os.path.join(work, "manager.log")
    if not wayland:
        session["DISPLAY"] = start_x_server()
        processes.start(["kwin_x11", "--replace"], log, session)
        session["XDG_SESSION_TYPE"] = "x11"
        return
    # The installed binary carries a file capability that a sandbox may refuse to run; a copy
    # of it carries none.
    binary = os.path.join(work, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), binary)
    socket = "keyindex-kwin"
    told = os.path.join(work, "kwin-display")
    processes.start([binary, "--virtual", "--xwayland", *monitors.kwin_outputs_arguments(placed),
                     "--socket", socket, "--no-lockscreen",
                     f"sh -c 'echo $DISPLAY > {told}.new && mv {told}.new {told}'"], log, session)
    display = wait_for("KWin's Xwayland", 30, lambda: os.path.exists(told) and
                       open(told).read().strip())
    session.update(DISPLAY=display, WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
    if len(placed) > 1:
        # It lays its outputs out side by side, the first primary, until told otherwise.
        if kwin_outputs is None:
            raise Failure("placing KWin's outputs takes the kwin_outputs program")
        monitors.place_kwin_outputs(kwin_outputs, session, placed)


def settle(traits, session):
    """What a user does once the session of desktop `traits` has started, before using a
    window."""
    if traits.compositor == "gnome":
        leave_overview(session)


def leave_overview(session):
    """GNOME Shell opens on its overview, which takes the keyboard; a user would leave it
    before using a window. Asked over the session bus, as the shell's own tools do."""
    def ask(*words):
        return subprocess.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell",
                               "--object-path", "/org/gnome/Shell", "--method", *words],
                              env=session, capture_output=True, text=True, timeout=10)
    prop = ("org.gnome.Shell", "OverviewActive")
    # The shell opens its overview once it has started up, which is after it names itself.
    wait_for("GNOME Shell's overview", 30,
             lambda: "true" in ask("org.freedesktop.DBus.Properties.Get", *prop).stdout)
    ask("org.freedesktop.DBus.Properties.Set", *prop, "<false>")
    wait_for("the overview to close", 10, lambda: "false" in ask(
        "org.freedesktop.DBus.Properties.Get", *prop).stdout)
