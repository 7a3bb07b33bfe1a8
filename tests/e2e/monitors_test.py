#!/usr/bin/python3
"""The harness's X server for several monitors: for each layout of harness/xserver.py, at 96 dpi
and at twice the pixels, Xorg's dummy driver shows the monitors where the layout puts them, the
primary one marked, on a screen that holds them all. Read as the program reads them (RandR's
monitors, over a connection of the test's own), not through the xrandr output that the harness
placed them by.

Usage: monitors_test.py
"""

import os
import shutil
import sys
import tempfile

from Xlib import display

from harness import monitors as harness_monitors
from harness import xserver
from harness.processes import Failure, Processes


def check(layout, scale, work):
    monitors = [m.scaled(scale) for m in xserver.LAYOUTS[layout]]
    processes = Processes()
    try:
        x = display.Display(xserver.start_xorg(monitors, work, dict(os.environ), processes))
        try:
            root = x.screen().root
            if not harness_monitors.shows(root, monitors):
                raise Failure(f"{layout} at scale {scale}: the server shows "
                              f"{harness_monitors.server_monitors(root)}, not {monitors}")
            width, height = xserver.extent(monitors)
            geometry = root.get_geometry()
            if (geometry.width, geometry.height) != (width, height):
                raise Failure(f"{layout} at scale {scale}: the screen is "
                              f"{geometry.width}x{geometry.height}, not {width}x{height}")
        finally:
            x.close()
        return f"{layout} at scale {scale}: {len(monitors)} monitor(s) on {width}x{height}"
    finally:
        processes.stop()


def main():
    work = tempfile.mkdtemp(prefix="keyindex-monitors-")
    try:
        for layout in xserver.LAYOUTS:
            for scale in (1, 2):
                print(check(layout, scale, tempfile.mkdtemp(dir=work)))
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
