"""Several monitors beyond Xorg's dummy driver (xserver.py): GNOME Shell's virtual monitors
placed by its monitors.xml, KWin's virtual outputs placed over its output-management protocol;
and the monitors an X server shows its clients, whichever made them. A monitor is an
xserver.Monitor in the server's pixels.
"""

import os
import subprocess

from .processes import Failure
from .xserver import Monitor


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
    return sorted((Monitor(m.width_in_pixels, m.height_in_pixels, m.x, m.y, bool(m.primary))
                   for m in told), key=lambda m: (not m.primary, m.x, m.y))


def shows(root, placed):
    """Whether the X server of `root` shows exactly the monitors of `placed`."""
    return server_monitors(root) == sorted(placed, key=lambda m: (not m.primary, m.x, m.y))


def monitor_at(placed, point):
    """The monitor of `placed` that holds `point` (x, y), or None."""
    x, y = point
    return next((m for m in placed if m.x <= x < m.x + m.width and m.y <= y < m.y + m.height),
                None)


def holds(monitor, rect):
    """Whether all of `rect` (x, y, width, height) lies on `monitor`."""
    x, y, width, height = rect
    return (monitor.x <= x and monitor.y <= y and x + width <= monitor.x + monitor.width and
            y + height <= monitor.y + monitor.height)
