"""The title a manager draws in a dialog's title bar, as pixels: learnt from two reference
windows of the test's own, one titled and one not, and looked for in a box's title bar.
"""

import os
import time

from Xlib import X, Xatom, Xutil

from .processes import Failure, wait_for


def ink_of_title(desktop, title):
    """The pixels of `title` as the manager draws it in an active dialog's title bar: the
    difference between two wide reference windows, one titled and one not, each drawn active."""
    windows = []  # kept till the end: a new window may reuse the id of one destroyed

    def bar(text):
        window = desktop.root.create_window(100, 100, 600, 80, 0, X.CopyFromParent,
                                            X.InputOutput, X.CopyFromParent,
                                            background_pixel=desktop.x.screen().white_pixel)
        window.change_property(desktop.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                               [desktop.atom("_NET_WM_WINDOW_TYPE_DIALOG")])
        window.change_property(desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"), 8,
                               text.encode())
        window.set_wm_hints(flags=Xutil.InputHint, input=1)  # as the boxes: it takes focus
        window.map()
        desktop.x.sync()
        wait_for("a reference window's frame", 10,
                 lambda: desktop.window_property(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL))
        desktop.activate(window)

        def placed():  # a busy manager tells the frame before it has placed it
            x, y, width, height = desktop.frame_rect(window)
            return (desktop.extents(window)[2] > 0 and x >= 0 and y >= 0 and
                    x + width <= desktop.size[0] and y + height <= desktop.size[1])
        wait_for("a reference window placed on the screen", 10, placed)
        top = desktop.extents(window)[2]
        x, y, width, _ = desktop.frame_rect(window)
        windows.append(window)
        return settled_capture(desktop, (x, y, width, top))

    def ink():
        # A bar caught before the manager drew its title or its active look differs from one
        # drawn: two titled bars alike, and unlike the untitled one only in a title's width, were
        # both drawn whole. A rounded corner (metacity's) shows what lies beneath the window,
        # which is an earlier reference window for the later ones, so the corners do not count:
        # no corner is wider than the bar is high.
        bars = last[:] = [bar(title), bar(""), bar(title)]
        (width, height, titled), (_, _, untitled), (_, _, again) = bars

        def pixel(bar_pixels, r, c):
            return bar_pixels[(r * width + c) * 4:(r * width + c) * 4 + 3]
        inner = range(height, width - height)
        if len({b[:2] for b in bars}) > 1:
            return why(f"bars of different sizes {[b[:2] for b in bars]}")
        if any(pixel(again, r, c) != pixel(titled, r, c) for c in inner for r in range(height)):
            return why("the two titled bars differ")
        columns = [c for c in inner for r in range(height)
                   if pixel(titled, r, c) != pixel(untitled, r, c)]
        if not columns:
            return why("no title drawn")  # a busy manager had drawn neither title yet
        if max(columns) - min(columns) > width // 2:
            return why("unlike all over")  # one was caught before it was drawn active
        first, last_column = min(columns), max(columns)
        return ([titled[(r * width + first) * 4:(r * width + last_column + 1) * 4]
                 for r in range(height)], last_column - first + 1)
    last, reasons = [], []

    def why(reason):
        reasons.append(reason)
        return None
    try:
        return wait_for("reference title bars drawn alike but for the title", 60, ink)
    except Failure as failure:
        # The last three bars are kept beside the logs, for a look at what the manager drew.
        from PIL import Image
        for number, (width, height, pixels) in enumerate(last, start=1):
            Image.frombytes("RGBX", (width, height), pixels).convert("RGB").save(
                os.path.join(desktop.work, f"reference-bar-{number}.png"))
        raise Failure(f"{failure}: {len(reasons)} tries, the last three {reasons[-3:]}; the "
                      "last bars are in reference-bar-*.png beside the logs")
    finally:
        for window in windows:
            window.destroy()
        desktop.x.sync()


def settled_capture(desktop, rect, quiet=0.25, seconds=10):
    """The pixels of `rect` once they have not changed for `quiet` seconds."""
    last = [None, time.monotonic()]

    def alike():
        now = desktop.capture(rect)
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return now if time.monotonic() - last[1] >= quiet else None
    return wait_for(f"{rect} to stop changing", seconds, alike, interval=0.05)


def title_drawn_whole(desktop, box, ink):
    rows, ink_width = ink
    x, y, width, _ = desktop.frame_rect(box)
    _, height, bar = desktop.capture((x, y, width, len(rows)))
    for start in range(0, width - ink_width + 1):
        if all(bar[(r * width + start) * 4:(r * width + start + ink_width) * 4] == rows[r]
               for r in range(height)):
            return True
    return False
