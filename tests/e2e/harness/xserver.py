"""X servers of a test's own: Xvfb, Xorg's dummy driver for several monitors, and weston with
Xwayland; each on a display number that the server itself tells (see start_numbered).
"""

import dataclasses
import os
import random
import shutil
import subprocess

from .processes import Failure, read_line_from, wait_for


@dataclasses.dataclass(frozen=True)
class Monitor:
    width: int
    height: int
    x: int
    y: int
    primary: bool = False

    def scaled(self, scale):
        return Monitor(self.width * scale, self.height * scale, self.x * scale, self.y * scale,
                       self.primary)


# The monitor layouts a test can ask for, at 96 dpi; the first monitor of each is the one
# Xorg's dummy driver calls DUMMY0. "one" is what Xvfb gives.
LAYOUTS = {
    "one": (Monitor(1280, 1024, 0, 0, primary=True),),
    "primary-left": (Monitor(1280, 1024, 0, 0, primary=True), Monitor(1280, 1024, 1280, 0)),
    "primary-right": (Monitor(1280, 1024, 0, 0), Monitor(1280, 1024, 1280, 0, primary=True)),
    # Of different sizes, tops not aligned, the primary on the right.
    "mixed": (Monitor(1920, 1080, 0, 0), Monitor(1280, 1024, 1920, 200, primary=True)),
}


def extent(monitors):
    """The screen's size: what holds every monitor."""
    return (max(m.x + m.width for m in monitors), max(m.y + m.height for m in monitors))


def primary(monitors):
    return next(m for m in monitors if m.primary)


def x_env(env):
    """`env` for a program that must choose its platform on its own on the test's X server:
    without Qt's settings and without the Wayland display of the session it was started from."""
    clean = {k: v for k, v in env.items() if not k.startswith("QT_")}
    clean.pop("WAYLAND_DISPLAY", None)
    return clean


def start_numbered(command, what, env, processes, tries=20):
    """Starts an X server by `command`, in which "NUMBER" stands for a display number drawn at
    random from far above those a desktop session takes and "FD" for the pipe the server tells
    its number on (-displayfd), adds it to `processes` and returns its DISPLAY. The lowest free
    number, which the server would pick itself, is the one a test that has just ended had: a
    process of that test's desktop that outlives it (a manager restarted by its crash handler,
    say) would join this server, take the focus and manage its windows. A number in use makes
    the server exit at once, and another is drawn."""
    for _ in range(tries):
        number = str(random.randrange(1000, 30000))
        try:
            return ":" + read_line_from([part.replace("NUMBER", number) for part in command],
                                        what, env, processes)
        except Failure:
            continue
    raise Failure(f"{what} did not start on any of {tries} display numbers")


# What every test's X server is started with: 96 dpi, no TCP, and no key repeated (-r): on a busy
# machine a key's release may come so late that the server would take the key as held and
# repeat it.
TEST_OPTIONS = ["-dpi", "96", "-nolisten", "tcp", "-r"]


def xvfb_screen(width, height):
    """Xvfb's options for one screen of that size, with TEST_OPTIONS."""
    return ["-screen", "0", f"{width}x{height}x24", *TEST_OPTIONS]


def start_xvfb(arguments, env, processes, tries=20):
    """An Xvfb with `arguments` (its screen and such); see start_numbered."""
    return start_numbered(["Xvfb", ":NUMBER", "-displayfd", "FD", *arguments], "Xvfb", env,
                          processes, tries)


XORG_CONFIG = """\
# The dummy driver: outputs DUMMY0 to DUMMY15, no input devices but the server's own (XTEST).
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
  EndSubSection
EndSection
"""


def start_xorg(monitors, work, env, processes, arguments=()):
    """An Xorg with the dummy driver whose outputs DUMMY0, DUMMY1, ... are `monitors`, with a
    configuration and log of its own in `work`; see start_numbered. Returns its DISPLAY once
    xrandr shows the monitors where they belong."""
    if shutil.which("Xorg") is None or not os.path.exists(
            "/usr/lib/xorg/modules/drivers/dummy_drv.so"):
        raise Failure("Xorg or its dummy driver is not installed (the test command's set-up "
                      "installs them)")
    config = os.path.join(work, "xorg.conf")
    with open(config, "w") as file:
        file.write(XORG_CONFIG)
    empty = os.path.join(work, "xorg.conf.d")
    os.makedirs(empty, exist_ok=True)
    name = start_numbered(["Xorg", ":NUMBER", "-displayfd", "FD", "-config", config,
                           "-configdir", empty, "-logfile", os.path.join(work, "xorg.log"),
                           "-noreset", "-novtswitch", "-sharevts", *arguments],
                          "Xorg", env, processes)
    place_monitors(monitors, {**env, "DISPLAY": name})
    return name


def place_monitors(monitors, env):
    """Gives each output DUMMYn a mode of the monitor's size (made where the driver has none)
    and the monitor's place, all in one xrandr call, and waits until xrandr shows them."""
    def xrandr(*words, check=True):
        return subprocess.run(["xrandr", *words], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, check=check, timeout=20)
    words = []
    for number, monitor in enumerate(monitors):
        mode, output = f"{monitor.width}x{monitor.height}", f"DUMMY{number}"
        # A mode of the size at 60 Hz, with no blanking: the dummy driver shows nothing.
        clock = f"{monitor.width * monitor.height * 60 / 1e6:.2f}"
        xrandr("--newmode", mode, clock, str(monitor.width), str(monitor.width),
               str(monitor.width), str(monitor.width), str(monitor.height), str(monitor.height),
               str(monitor.height), str(monitor.height), check=False)  # fails when it exists
        xrandr("--addmode", output, mode, check=False)  # likewise
        words += ["--output", output, "--mode", mode, "--pos", f"{monitor.x}x{monitor.y}"]
        words += ["--primary"] if monitor.primary else []
    xrandr(*words)
    wanted = sorted((m.width, m.height, m.x, m.y, m.primary) for m in monitors)
    wait_for(f"xrandr to show the monitors {wanted}", 10,
             lambda: sorted(listed_monitors(xrandr("--listmonitors").stdout)) == wanted)


def listed_monitors(text):
    """(width, height, x, y, primary) of each monitor in xrandr --listmonitors' output, whose
    lines read " 0: +*DUMMY0 1920/508x1080/286+0+0  DUMMY0"."""
    found = []
    for line in text.splitlines()[1:]:
        fields = line.split()
        if len(fields) < 3:
            continue
        size, x, y = fields[2].split("+")
        width, height = (int(part.split("/")[0]) for part in size.split("x"))
        found.append((width, height, int(x), int(y), "*" in fields[1]))
    return found


def start_weston(size, work, env, processes):
    """Headless weston with Xwayland at `size`, its log in `work`; returns what the program's
    environment needs of it (DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, XDG_SESSION_TYPE)."""
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    log = os.path.join(work, "weston.log")
    socket = "keyindex-test"
    processes.start(["weston", "--backend=headless-backend.so", "--xwayland",
                     f"--width={size[0]}", f"--height={size[1]}", f"--socket={socket}",
                     "--idle-time=0", f"--log={log}", "--logger-scopes=log,xwm-wm-x11"],
                    os.path.join(work, "weston.out"), {**env, "XDG_RUNTIME_DIR": runtime})

    def listening():
        if not os.path.exists(log):
            return None
        for line in open(log, errors="replace"):
            if "xserver listening on display" in line:
                return line.split("display")[-1].strip()
        return None

    return {"DISPLAY": wait_for("weston's Xwayland", 30, listening), "XDG_RUNTIME_DIR": runtime,
            "WAYLAND_DISPLAY": socket, "XDG_SESSION_TYPE": "wayland"}
