"""Two monitors for the desktop tests: the layouts, and how each kind of server is given them
(an Xorg with the dummy video driver placed by xrandr, GNOME Shell's virtual monitors placed by
its monitors.xml, KWin's virtual outputs placed over its output-management protocol).

A layout is given in pixels at scale 1 and multiplied by the test's scale; the monitors come as
Monitor(x, y, width, height, primary) in the server's pixels. Xvfb shows one monitor whatever
its --setmonitor says, so a layout on X11 needs the Xorg server.
"""

import collections
import os
import subprocess

from e2e_support import Failure, start_on_free_display

Monitor = collections.namedtuple("Monitor", "x y width height primary")

# Side by side with the top edges in line, the primary on the left or the right; and a wide one
# beside a smaller primary set lower, so that neither edge nor size of the two agrees.
LAYOUTS = {
    "primary-left": ((0, 0, 1280, 1024, True), (1280, 0, 1280, 1024, False)),
    "primary-right": ((0, 0, 1280, 1024, False), (1280, 0, 1280, 1024, True)),
    "mixed": ((0, 0, 1920, 1080, False), (1920, 200, 1280, 1024, True)),
}


def monitors(layout, scale):
    """The monitors of `layout` at `scale` times its pixels."""
    return [Monitor(x * scale, y * scale, width * scale, height * scale, primary)
            for x, y, width, height, primary in LAYOUTS[layout]]


def bounds(placed):
    """The width and height of the screen that holds every monitor of `placed`."""
    return (max(m.x + m.width for m in placed), max(m.y + m.height for m in placed))


# --- Xorg with the dummy video driver -------------------------------------------------------

# No input device of its own (the test types through XTEST), no GPU, no console: the server
# runs unprivileged beside any other. Its outputs DUMMY0..15 start disconnected but DUMMY0,
# and xrandr places them. The video memory holds a frame buffer of up to 8192x4096.
XORG_CONFIG = """\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
  Option "PciForceNone" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 262144
EndSection
Section "Monitor"
  Identifier "dummy"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "dummy"
  Device "dummy"
  Monitor "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 8192 4096
  EndSubSection
EndSection
"""


def start_xorg(work, arguments, env, processes):
    """Starts an Xorg with the dummy driver and `arguments` (as Xvfb's, but its screen) on a
    display number of its own, with its configuration and log in `work`, adds it to `processes`
    and returns its DISPLAY."""
    folder = os.path.join(work, "xorg")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "xorg.conf"), "w") as config:
        config.write(XORG_CONFIG)
    # Unprivileged, the server takes a configuration only by a name relative to where it runs.
    return start_on_free_display(
        lambda number: ["/usr/lib/xorg/Xorg", f":{number}", "-config", "xorg.conf",
                        "-logfile", os.path.join(folder, "xorg.log"), "-novtswitch",
                        "-sharevts", "-noreset", "-displayfd", "FD", *arguments],
        "Xorg", env, processes, cwd=folder)


def modeline(width, height):
    """A mode of `width` x `height` at 60 Hz with blanking as CVT's reduced blanking has it,
    for xrandr --newmode: the dummy driver only checks that the numbers fit together."""
    htotal, vtotal = width + 160, height + 30
    clock = htotal * vtotal * 60 / 1e6
    return [f"{clock:.2f}", str(width), str(width + 48), str(width + 80), str(htotal),
            str(height), str(height + 3), str(height + 10), str(vtotal), "+hsync", "-vsync"]


def place_xorg_monitors(env, placed):
    """Turns DUMMY0.. on at the places and sizes of `placed`, the primary marked, every other
    output off."""
    def xrandr(*words, check=True):
        return subprocess.run(["xrandr", *words], env=env, capture_output=True, text=True,
                              timeout=20, check=check)
    arguments = []
    for number, monitor in enumerate(placed):
        output, mode = f"DUMMY{number}", f"{monitor.width}x{monitor.height}"
        # A mode of the server's own list may have another refresh than the one made here,
        # and an output off has no modes: each output gets one made here, by its own name.
        name = f"keyindex-{mode}"
        xrandr("--newmode", name, *modeline(monitor.width, monitor.height), check=False)
        xrandr("--addmode", output, name)
        arguments += ["--output", output, "--mode", name, "--pos", f"{monitor.x}x{monitor.y}"]
        arguments += ["--primary"] if monitor.primary else []
    try:
        xrandr(*arguments)
    except subprocess.CalledProcessError as failure:
        raise Failure(f"xrandr did not place the monitors: {failure.stderr.strip()}")


# --- GNOME Shell's virtual monitors ---------------------------------------------------------

def gnome_shell_monitors(placed):
    """GNOME Shell's arguments for a virtual monitor of each size in `placed`, in order."""
    return [word for m in placed for word in ("--virtual-monitor", f"{m.width}x{m.height}")]


def write_gnome_monitors_xml(home, placed):
    """Places GNOME Shell's virtual monitors as `placed` says, through the monitors.xml in
    `home` that its display settings write. Mutter names its n-th virtual monitor by connector
    Meta-n, vendor MetaVendor, product MetaVirtualMonitor and serial 0x0n (what its
    DisplayConfig's GetCurrentState tells), and takes a stored layout only for exactly the
    monitors it has."""
    def logical(number, monitor):
        return f"""\
    <logicalmonitor>
      <x>{monitor.x}</x>
      <y>{monitor.y}</y>
      <scale>1</scale>
      <primary>{'yes' if monitor.primary else 'no'}</primary>
      <monitor>
        <monitorspec>
          <connector>Meta-{number}</connector>
          <vendor>MetaVendor</vendor>
          <product>MetaVirtualMonitor</product>
          <serial>0x{number:02x}</serial>
        </monitorspec>
        <mode>
          <width>{monitor.width}</width>
          <height>{monitor.height}</height>
          <rate>60.000</rate>
        </mode>
      </monitor>
    </logicalmonitor>
"""
    folder = os.path.join(home, ".config")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "monitors.xml"), "w") as stored:
        stored.write('<monitors version="2">\n  <configuration>\n')
        stored.write("".join(logical(n, m) for n, m in enumerate(placed)))
        stored.write("  </configuration>\n</monitors>\n")


# --- KWin's virtual outputs -----------------------------------------------------------------

def kwin_outputs_arguments(placed):
    """kwin_wayland's arguments for its virtual outputs: as many as `placed` has, all of one
    size, which is all its virtual backend makes."""
    sizes = {(m.width, m.height) for m in placed}
    if len(sizes) != 1:
        raise Failure(f"KWin's virtual outputs are all of one size, not {sorted(sizes)}")
    (width, height), = sizes
    return ["--output-count", str(len(placed)), "--width", str(width), "--height", str(height)]


def place_kwin_outputs(program, env, placed):
    """Places KWin's outputs as `placed` says, in the order KWin announces them, with the
    program kwin_outputs built beside the tests."""
    places = [f"{m.width}x{m.height}+{m.x}+{m.y}{'*' if m.primary else ''}" for m in placed]
    told = subprocess.run([program, *places], env=env, capture_output=True, text=True,
                          timeout=20)
    if told.returncode != 0:
        raise Failure(f"kwin_outputs did not place the outputs: {told.stderr.strip()}")


# --- what the X server shows ----------------------------------------------------------------

def server_monitors(root):
    """The monitors the X server of `root` (a python-xlib window) tells its clients of, the
    primary first."""
    told = root.xrandr_get_monitors(is_active=True).monitors
    return sorted((Monitor(m.x, m.y, m.width_in_pixels, m.height_in_pixels, bool(m.primary))
                   for m in told), key=lambda m: (not m.primary, m.x, m.y))


def shows(root, placed):
    """Whether the X server of `root` shows exactly the monitors of `placed`."""
    return server_monitors(root) == sorted(placed, key=lambda m: (not m.primary, m.x, m.y))


def monitor_of(placed, rect):
    """The monitor of `placed` that holds all of `rect` (x, y, width, height), or None."""
    x, y, width, height = rect
    return next((m for m in placed if m.x <= x and m.y <= y and x + width <= m.x + m.width and
                 y + height <= m.y + m.height), None)
