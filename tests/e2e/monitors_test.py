#!/usr/bin/python3
"""The harness's X server for several monitors: for each layout of harness/xserver.py, at 96 dpi
and at twice the pixels, Xorg's dummy driver shows the monitors where the layout puts them
(xrandr), the primary one marked, on a screen that holds them all.

Usage: monitors_test.py
"""

import os
import shutil
import subprocess
import sys
import tempfile

from harness import xserver
from harness.processes import Failure, Processes


def check(layout, scale, work):
    monitors = [m.scaled(scale) for m in xserver.LAYOUTS[layout]]
    processes = Processes()
    try:
        env = {**xserver.x_env(os.environ),
               "DISPLAY": xserver.start_xorg(monitors, work, dict(os.environ), processes)}
        listed = subprocess.run(["xrandr", "--listmonitors"], env=env, capture_output=True,
                                text=True, check=True, timeout=20).stdout
        shown = sorted(xserver.listed_monitors(listed))
        wanted = sorted((m.width, m.height, m.x, m.y, m.primary) for m in monitors)
        if shown != wanted:
            raise Failure(f"{layout} at scale {scale}: xrandr shows {shown}, not {wanted}")
        screen = subprocess.run(["xdpyinfo"], env=env, capture_output=True, text=True,
                                check=True, timeout=20).stdout
        width, height = xserver.extent(monitors)
        if f"dimensions:    {width}x{height} pixels" not in screen:
            raise Failure(f"{layout} at scale {scale}: the screen is not {width}x{height}")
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
