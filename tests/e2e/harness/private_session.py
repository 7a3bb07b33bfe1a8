"""A session of a test's own, apart from any desktop the machine has: a fresh home and runtime
folder, an X server, a session bus with the accessibility bus on it, and the program, each process
in a group that the session ends. What the Orca and input tests both stand on.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from . import keys
from .processes import Failure, Processes, wait_for
from .xserver import start_xvfb, xvfb_screen

XVFB_SCREEN = xvfb_screen(1280, 1024)


class PrivateSession:
    def __init__(self, program, work):
        self.program = program
        self.work = work
        self.processes = Processes()
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "XDG_", "SPEECHD_", "WAYLAND_", "DBUS_",
                                         "AT_SPI_"))}
        self.env.pop("DISPLAY", None)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        TMPDIR=work, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.app = None

    def start(self, command, log):
        return self.processes.start(command, os.path.join(self.work, log), self.env,
                                    stdin=subprocess.DEVNULL)

    def stop(self):
        self.processes.stop(seconds=10)

    def start_server(self):
        """An Xvfb of the session's own, which the session then uses."""
        self.env["DISPLAY"] = start_xvfb(XVFB_SCREEN, self.env, self.processes)

    def start_buses(self):
        # The session bus starts its services (dconf, say) with this fresh home.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.processes.read_line(
            ["dbus-daemon", "--session", "--nofork", "--print-address=FD"], "the session bus",
            self.env)
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "bus.log")
        wait_for("the accessibility bus", 30, self.accessibility_bus_is_up)

    def accessibility_bus_is_up(self):
        # Asking the bus itself for its address would start another launcher.
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        return "boolean true" in reply.stdout

    def start_program(self):
        self.app = self.start([self.program], "app.log")
        self.main = keys.find_window("Form1", 30, self.env)
        if self.main is None:
            raise Failure("no window titled Form1 appeared")
        # No window manager gives it the keyboard, as a desktop would on opening it.
        self.xdotool("windowfocus", "--sync", self.main)

    def close_program(self, wm_close):
        subprocess.run([wm_close, self.main], env=self.env, stdin=subprocess.DEVNULL, check=True)
        try:
            status = self.app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("keyindex did not end within 30 s of closing its window")
        if status != 0:
            raise Failure(f"keyindex ended with {status}, not 0:\n" + self.tail("app.log"))

    def app_ended(self):
        return self.app is not None and self.app.poll() is not None

    def xdotool(self, *args):
        keys.xdotool(self.env, *args, seconds=10)

    def tail(self, name, lines=30):
        try:
            with open(os.path.join(self.work, name), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except FileNotFoundError:
            return ""


def run_test(name, tools, keep, make_session, body, logs):
    """Runs `body(session)` on a session that `make_session(work)` makes in a new work folder;
    returns the exit status. A Failure is printed with the end of each of `logs`, where each
    process of the session said last; the session ends whatever happens, and its folder goes
    unless `keep`."""
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (the test command's set-up installs it)",
                  file=sys.stderr)
            return 1
    work = tempfile.mkdtemp(prefix=f"keyindex-{name}-")
    session = None
    try:
        session = make_session(work)
        body(session)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        for log in logs:
            print(f"--- {log}, its end:\n{session.tail(log, 15) if session else ''}",
                  file=sys.stderr)
        return 1
    finally:
        if session:
            session.stop()
        if keep:
            print(f"logs kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 0
