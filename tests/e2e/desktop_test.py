#!/usr/bin/python3
"""keyindex on a real desktop, measured from outside the way a user sees it.

Starts a desktop (an X server of its own with a window manager, weston with Xwayland, or a whole
GNOME Shell or KWin session: see harness/desktops.py) and the built program with no platform
chosen; then Add key before any index (four trace boxes and the error box), Create Index and Add
key (five trace boxes), and checks each box and the main window through the X server itself:
frames centred, titles drawn whole, dialog hints, each box owned by the main window from its
first map and never moved once shown, the main window at its place and size from its first map
and drawn only at its size, its icon and desktop entry, and the boxes of each run answered each
a different way.
What the server did is read from its own record (harness/record.py), so nothing comes and goes
unseen, however slow this script is; where weston's own placement race decides where a window
goes, the program is judged by what it asked for (see judge_by_request).

Usage: desktop_test.py KEYINDEX --manager NAME [--scale 2] [--icon SVG] [--kill-manager-at N]
                       [--monitors LAYOUT [--kwin-outputs KWIN_OUTPUTS]]
NAME: a row of harness/desktops.py: none, openbox, xfwm4, metacity, weston, a whole desktop
session (gnome-wayland, gnome-x11, kwin-wayland, kwin-x11), or silent / nonsense (stand-in
managers that never answer the frame-extents request, or answer it with nonsense).
LAYOUT: one of harness/xserver.py's LAYOUTS (one, primary-left, primary-right, mixed); more
than one monitor runs on Xorg's dummy driver, or on a Wayland session's own monitors (placed by
the program KWIN_OUTPUTS under KWin). With several, Form1 is moved by its manager to the other
monitor between the two runs of boxes, and each box belongs on the monitor Form1 is on.
"""

import argparse
import faulthandler
import os
import shutil
import subprocess
import sys
import tempfile

from Xlib import X, Xatom, error

from harness import monitors, title_bar, xserver
from harness.desktop import Desktop
from harness.desktops import DESKTOPS
from harness.processes import Failure, wait_for
from harness.record import Drawings, WindowHistory

MAIN_OUTER = (198, 117, 928, 592)
# Two runs of boxes, each opened by keys sent to Form1: Add key before any index (its four trace
# boxes, then the error box), and then Create Index and Add key (its five trace boxes). The focus
# starts on Create Index, and after the error box it is back on Add key.
RUNS = [(["Tab", "Tab", "Tab", "Return"], ["a1", "a2", "a3", "a4", "error"]),
        (["Tab", "Tab", "Tab", "Tab", "Return", "Tab", "Tab", "Tab", "Return"],
         ["a1", "a2", "a3", "a4", "a5"])]
# How each box is answered, in turn: every way a user has of closing one.
ANSWERS = ["Return", "Escape", "space", "close box", "click on OK"]
# The desktop entry the program names on its windows, as KDE and GTK programs do.
DESKTOP_ENTRY = b"keyindex"


def box_steps():
    """Each box in turn: (the keys that open its run, or None where it follows the box before,
    its trace text, how it is answered)."""
    boxes = [(keys if i == 0 else None, name) for keys, names in RUNS
             for i, name in enumerate(names)]
    return [(keys, trace, how) for (keys, trace), how in zip(boxes, ANSWERS * len(RUNS))]


def form1(desktop):
    return next((w for w in desktop.program_windows() if desktop.title(w) == "Form1"), None)


# --- the scenario -------------------------------------------------------------------------

class Scenario:
    """One walk of the program on one desktop: Form1, each box of both runs, and the close;
    what it saw goes to `report`, what is wrong with a box to `problems`."""

    def __init__(self, args, work):
        self.args = args
        self.desktop = Desktop(args.manager, work, args.scale, args.monitors, args.kwin_outputs)
        self.traits = self.desktop.traits
        self.report, self.problems = [], []

    def run(self):
        desktop = self.desktop
        try:
            desktop.start()
            self.open_main_window()
            for number, (keys, trace, how) in enumerate(box_steps(), start=1):
                if keys and number > 1 and len(desktop.monitors) > 1:
                    self.move_to_other_monitor()
                self.walk_box(number, keys, trace, how)
            self.check_after_boxes()
            self.close_main_window()
        except Failure as failure:
            raise Failure(f"{failure}; the X server's clients: {desktop.clients()}") from None
        finally:
            desktop.stop()
            print("\n".join(self.report))
        for line in open(os.path.join(desktop.work, "keyindex.log"), errors="replace"):
            if "warning" in line.lower() and "XDG_RUNTIME_DIR" not in line:
                print("keyindex said:", line.rstrip())

    def open_main_window(self):
        """The title bar learnt, the server's record begun before the program starts, and Form1
        at its place, with its desktop entry and icon."""
        desktop = self.desktop
        self.ink = title_bar.ink_of_title(desktop, "keyindex") if self.traits.titled else None
        self.history = WindowHistory(desktop.env["DISPLAY"])
        self.drawings = Drawings(desktop.env["DISPLAY"])
        desktop.start_program(self.args.keyindex)
        self.main = wait_for("the window Form1 to be mapped", 30, lambda: form1(desktop))
        self.main_where_asked = check_main_window(desktop, self.history, self.main, self.report)
        entry = check_desktop_entry(desktop, self.main)
        if entry:
            raise Failure("Form1: " + "; ".join(entry))
        sizes = check_icon(desktop, self.main, self.args.icon)
        self.report.append(f"icon sizes {sizes}")

    def move_to_other_monitor(self):
        """Form1 moved by its manager to the same place on the other monitor, as a pager asks
        (_NET_MOVERESIZE_WINDOW) and as a user's drag has it done: the boxes that follow go
        where Form1 is now."""
        desktop, main = self.desktop, self.main
        here = form1_monitor(desktop, main)
        there = next(m for m in desktop.monitors if m != here)
        x, y, _, _ = desktop.frame_rect(main)
        x, y = x - here.x + there.x, y - here.y + there.y
        start = self.history.count()
        # The frame's top-left corner (north-west gravity), asked by a pager (source 2).
        desktop.send_to_root(main, "_NET_MOVERESIZE_WINDOW",
                             [1 | 1 << 8 | 1 << 9 | 2 << 12, x, y])
        try:
            wait_for(f"Form1 moved to {there}", 10,
                     lambda: monitors.holds(there, desktop.frame_rect(main)))
        except Failure:
            raise Failure(f"asked to move Form1 to {x},{y} on {there}, {self.traits.name} left "
                          f"its frame at {desktop.frame_rect(main)}")
        # The keys for the next box come after the program has been told where Form1 went.
        client = desktop.client_rect(main)[:2]
        try:
            wait_for("Form1 to be told its new place", 10,
                     lambda: client in self.history.places_since(main.id, start))
        except Failure:
            raise Failure(f"{self.traits.name} moved Form1's client to {client} and told it "
                          f"{self.history.places_since(main.id, start)}")
        self.report.append(f"Form1 moved by {self.traits.name} to {desktop.frame_rect(main)}, "
                           f"on {there}")

    def walk_box(self, number, keys, trace, how):
        """Box `number`: opened, checked as shown, minimised and shown again (the second),
        its manager killed under it where asked, answered, and its frame never moved."""
        box = self.open_box(number, keys, trace)
        frame = self.check_box_shown(number, trace, box)
        placed_until = None
        if number == 2 and self.traits.minimises_box:
            placed_until = self.minimise_and_back(box)
        if number == self.args.kill_manager_at and self.desktop.manager:
            self.desktop.kill_manager()
            self.report.append(f"manager killed while box {number} was open")
            self.ink = None  # no title bar any more
        self.close_box(number, box, how)
        if self.traits.frames:
            self.history.sync()
            moves = self.history.moves_after_map(frame.id, box.id, placed_until)
            if moves:
                self.problems.append(f"box {number} moved after it was mapped, to {moves}")

    def open_box(self, number, keys, trace):
        desktop, main = self.desktop, self.main
        sent = self.history.count()
        if keys and not self.traits.seat:
            desktop.send_keys(main, *keys)
        elif keys:
            desktop.give_keyboard(main)
            desktop.press(*keys)
        try:
            return wait_for(f"box {number} ({trace})", 20, lambda: next(
                (w for w in desktop.program_windows() if w.id != main.id), None))
        except Failure as failure:
            raise Failure(f"{failure}; Form1 is {main.id:#x}, {desktop.focus()}; since "
                          f"the keys: {self.history.input_since(sent, desktop.key_name)}")

    def check_box_shown(self, number, trace, box):
        """The box's title, place and hints as shown; returns its frame."""
        desktop, main = self.desktop, self.main
        # Mapped, a box is where it stays: its manager placed it before it mapped it, and a
        # move after that is the program's, seen in the history.
        frame = desktop.top_level(box)
        # KWin maps its frame at 1x1 first, which shows nothing, and gives it its place and
        # size a moment later: the box is shown from then on.
        wait_for(f"box {number}'s frame to take its size", 5,
                 lambda: frame.get_geometry().width > 1)
        centred = True
        if self.traits.own_spot:
            # Weston shows a box where it asked to be, or first elsewhere and then there.
            centred, line = judge_by_request(
                desktop, self.history, box, f"box {number}",
                box_places_by_request(desktop, box, self.main_where_asked),
                desktop.client_rect(box)[2:],
                lambda: near(centre_offset(desktop, box, main), (0, 0), 2))
            self.report.append(line)
        placed, offset = desktop.client_rect(box), centre_offset(desktop, box, main)
        monitor, frame_rect = form1_monitor(desktop, main), desktop.frame_rect(box)
        self.report.append(f"box {number} ({trace}): client {placed[2]}x{placed[3]}, frame "
                           f"{frame_rect}, centre offset {offset[0]:+.1f},{offset[1]:+.1f}")
        if not monitors.holds(monitor, frame_rect):
            self.problems.append(f"box {number}'s frame {frame_rect} is not wholly on Form1's "
                                 f"monitor {monitor}")
        if desktop.title(box) != "keyindex":
            self.problems.append(f"box {number} is titled {desktop.title(box)!r}")
        if centred and not near(offset, (0, 0), 2):
            self.problems.append(f"box {number} is off centre by {offset}")
        self.problems += [f"box {number}: {p}" for p in check_box(desktop, box, main, self.ink,
                                                                   self.history)]
        return frame

    def minimise_and_back(self, box):
        """Every manager that minimises a box when asked, as a pager would: the program shows
        it again, or its window would be left blocked with no box to answer. Returns where in
        the history the box's place stops counting: minimising, openbox shrinks the frame
        towards its icon before it hides it."""
        desktop, history = self.desktop, self.history
        start = history.count()
        desktop.send_to_root(box, "WM_CHANGE_STATE", [3])  # IconicState

        def box_back():
            # The box itself back on the screen, for it is answered next. KWin and openbox
            # minimise Form1 with it, and Form1 is gone from the screen before the box is back.
            if not history.unmapped_since(box.id, start):
                return False
            try:
                return box.get_attributes().map_state == X.IsViewable
            except error.XError:
                return False
        wait_for("the box to be minimised and come back", 10, box_back)
        self.report.append("box 2 minimised: shown again")
        return start

    def close_box(self, number, box, how):
        desktop = self.desktop
        sent = self.history.count()
        answer(desktop, box, how)
        try:
            wait_for(f"box {number} to close on {how}", 10,
                     lambda: box.id not in {w.id for w in desktop.program_windows()})
        except Failure as failure:
            raise Failure(f"{failure}; the box is {box.id:#x}, Form1 {self.main.id:#x}, "
                          f"{desktop.focus()}; since the answer: "
                          f"{self.history.input_since(sent, desktop.key_name)}")

    def check_after_boxes(self):
        """No box left over, and Form1 mapped once at its size, its whole life so far."""
        desktop, history, main = self.desktop, self.history, self.main
        # A box that came late would block the close below, and the program would not end.
        left = [w for w in desktop.program_windows() if w.id != main.id]
        if left:
            self.problems.append(f"{len(left)} window(s) besides Form1 still open")
        # Form1's whole life so far, to the last event the server made.
        history.sync()
        try:
            check_mapped_once(desktop, history.of(main.id), self.drawings.of(main.id),
                              history.answered_before(main.id), self.report)
        except Failure as failure:
            raise Failure(f"{failure}; Form1's record: {history.events(main.id)}")
        self.report.append(f"Form1 mapped once: {history.of(main.id)}")
        if self.problems:
            raise Failure("; ".join(self.problems))

    def close_main_window(self):
        self.desktop.ask_to_close(self.main)
        try:
            status = self.desktop.app.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("keyindex did not end within 15 s of closing its window")
        if status != 0:
            raise Failure(f"keyindex ended with exit code {status}")
        self.report.append("closed by its close box, exit code 0")


# --- the checks ---------------------------------------------------------------------------

def near(a, b, slack):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def describe(desktop, window):
    """What a failure needs to tell which window it looked at."""
    try:
        attributes = window.get_attributes()
        geometry = window.get_geometry()
    except error.XError:
        return f"window {window.id:#x}, gone"
    return (f"window {window.id:#x} titled {desktop.title(window)!r}, "
            f"{geometry.width}x{geometry.height}, override-redirect "
            f"{bool(attributes.override_redirect)}, map state {attributes.map_state}, type "
            f"{sorted(desktop.atoms(window, '_NET_WM_WINDOW_TYPE'))}")


def check_main_window(desktop, history, main, report):
    """Form1's frame at its place and size; where the desktop may put it at a spot of its own,
    which of the two decided where it is.
    Returns whether it is where it asked to be."""
    scale = desktop.scale
    # The form's place counts from the primary monitor's top-left corner.
    primary = xserver.primary(desktop.monitors)
    expected = tuple(v * scale + origin for v, origin in
                     zip(MAIN_OUTER, (primary.x, primary.y, 0, 0)))
    slack = 0 if scale == 1 else 1  # a frame of an odd number of pixels halves unevenly
    if desktop.traits.own_spot:
        # Its frame is its own size, whatever the window asks; told no frame, the program asks
        # for its client area at the frame's place and size.
        placed = judge_by_request(desktop, history, main, "Form1", [expected[:2]], expected[2:],
                              lambda: near(desktop.frame_rect(main)[:2], expected[:2], slack))
        report.append(placed[1])
        return placed[0]
    try:
        wait_for(f"Form1's frame at {expected}", 10,
                 lambda: near(desktop.frame_rect(main), expected, slack))
    except Failure:
        raise Failure(f"Form1's frame is at {desktop.frame_rect(main)}, not {expected}")
    report.append(f"main window frame {desktop.frame_rect(main)}, on {primary}")
    return True


def judge_by_request(desktop, history, window, name, places, size, where_asked, seconds=5):
    """Where the desktop may put a window at a spot of its own (weston): whether `window` came
    where the program asked (`where_asked` comes true within `seconds`), and a line that says
    which way it was judged. Either way the program must have asked for its client area at one
    of `places` with `size` and a position hint, all before it asked to be mapped, and asked for
    no other place after that: what it controls. Where weston put the window at a spot of its
    own instead (a race within weston that the program cannot influence), that is all there is
    to judge; a wrong request fails at once."""
    history.sync()  # the window is shown: its requests are in the record once it has caught up
    asked = history.asked(window.id)
    if asked is None:
        raise Failure(f"{name} is shown but never asked to be mapped: {describe(desktop, window)}; "
                      f"its record: {history.events(window.id)}")
    asked_place, asked_size, later, moves = asked
    hints = desktop.window_property(window, "WM_NORMAL_HINTS") or [0]
    wrong = []
    if not any(near(asked_place, place, 1) for place in places) or asked_size != tuple(size):
        wrong.append(f"asked for {asked_size[0]}x{asked_size[1]} at {asked_place}, not "
                     f"{size[0]}x{size[1]} at {' or '.join(map(str, places))}")
    if not hints[0] & (X_US_POSITION | X_P_POSITION):
        wrong.append("has no position hint")
    if "WM_NORMAL_HINTS" in later:
        wrong.append("changed its size hints after it asked to be mapped")
    if moves:
        wrong.append(f"asked to move to {moves} after it asked to be mapped")
    if wrong:
        raise Failure(f"{name} " + ", ".join(wrong))
    try:
        wait_for(f"{name} where it asked to be", seconds, where_asked)
        return True, f"{name}: placed where it asked, client {desktop.client_rect(window)}"
    except Failure:
        at = desktop.client_rect(window)[:2]
        desktop_name = desktop.traits.name
        spot = f" ({desktop_name}'s own spot)" if at == desktop.traits.own_spot else ""
        return False, (f"{name}: {desktop_name} put it at {at}{spot}, not where it asked; "
                       f"judged by what it asked for before its map: client "
                       f"{asked_size[0]}x{asked_size[1]} at {asked_place}, position hint")


X_US_POSITION, X_P_POSITION = 1, 4  # WM_NORMAL_HINTS flags


def check_mapped_once(desktop, history, reach, answered, report):
    """Form1's client keeps the size it was mapped with, where its frame was known before
    (`answered`: the manager had answered the program's frame request before the program last
    looked, ahead of making Form1); and nothing is ever drawn into it beyond its last size, so no
    compositor shows another."""
    kinds = [kind for kind, _, _ in history]
    if "map" not in kinds:
        raise Failure(f"the server reported no map of Form1: {history}")
    sizes = []
    for _, width, height in history[kinds.index("map"):]:
        if not sizes or sizes[-1] != (width, height):
            sizes.append((width, height))
    report.append(f"Form1's client sizes from its map {sizes}; drawn up to {reach}; frame "
                  f"request answered before it was made: {'yes' if answered else 'no'}")
    if not reach:
        raise Failure("the server reported no drawing into Form1")
    if reach[0] > sizes[-1][0] or reach[1] > sizes[-1][1]:
        raise Failure(f"Form1 was drawn up to {reach}, beyond its size {sizes[-1]}")
    if len(sizes) > 1 and desktop.traits.tells_frame != "after map":
        if answered:
            raise Failure(f"Form1 changed size after it was mapped: {sizes}")
        # A busy manager may answer only after the program has stopped waiting for it: then
        # the client is fitted once the frame is known, as where no answer ever comes, and
        # judged by its drawing alone.
        report.append(f"{desktop.traits.name} answered the frame request only after Form1 was "
                      "made: its client was fitted after the map, before it was drawn")


def check_icon(desktop, main, svg):
    value = desktop.window_property(main, "_NET_WM_ICON", Xatom.CARDINAL)
    if not value:
        raise Failure("Form1 has no _NET_WM_ICON")
    icons, i = {}, 0
    while i + 2 <= len(value):
        width, height = value[i], value[i + 1]
        icons[(width, height)] = value[i + 2:i + 2 + width * height]
        i += 2 + width * height
    if (32, 32) not in icons:
        raise Failure(f"Form1's icon has no 32 px image, only {sorted(icons)}")
    if not svg:
        return sorted(icons)
    from PIL import Image
    reference = os.path.join(desktop.work, "icon.png")
    subprocess.run(["rsvg-convert", "-w", "32", "-h", "32", "-o", reference, svg], check=True)
    pixels = Image.open(reference).convert("RGBA").getdata()
    worst = 0
    for argb, (r, g, b, a) in zip(icons[(32, 32)], pixels):
        theirs = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        # Colour only counts where the pixel can be seen.
        channels = range(4) if min(a, theirs[3]) > 16 else range(3, 4)
        worst = max([worst] + [abs(theirs[c] - (r, g, b, a)[c]) for c in channels])
    if worst > 24:
        raise Failure(f"Form1's 32 px icon differs from the installed icon by up to {worst}")
    return sorted(icons)


def check_box(desktop, box, main, ink, history):
    problems = []
    kinds = desktop.atoms(box, "_NET_WM_WINDOW_TYPE")
    if "_NET_WM_WINDOW_TYPE_DIALOG" not in kinds:
        problems.append(f"type {sorted(kinds)}")
    if desktop.traits.tells_modality and "_NET_WM_STATE_MODAL" not in desktop.atoms(
            box, "_NET_WM_STATE"):
        problems.append("not modal")
    motif = desktop.window_property(box, "_MOTIF_WM_HINTS")
    if motif and (motif[0] & 1 and motif[1] & (8 | 16) or motif[0] & 2 and motif[2] & (32 | 64)):
        problems.append(f"Motif hints offer minimise or maximise: {motif}")
    allowed = desktop.atoms(box, "_NET_WM_ALLOWED_ACTIONS")
    offered = {a for a in allowed if "MAXIMIZE" in a}
    if not desktop.traits.minimise_on_any_dialog:
        offered |= {a for a in allowed if "MINIMIZE" in a}
    if offered:
        problems.append(f"manager allows {sorted(offered)}")
    problems += check_owner(desktop, box, main, history)
    problems += check_desktop_entry(desktop, box)
    if ink:
        try:
            wait_for("the box's title drawn whole", 5,
                     lambda: title_bar.title_drawn_whole(desktop, box, ink))
        except Failure:
            problems.append("the title is not drawn whole")
    return problems


def check_owner(desktop, box, main, history):
    """The box is transient for Form1 from its first map on: WM_TRANSIENT_FOR names Form1 and
    has not changed since the map. Where the manager places a transient window on its own
    (weston's), the box is made transient just after it is placed."""
    if not desktop.traits.owner_before_map:
        wait_for("the box to be transient for Form1", 5, lambda: desktop.window_property(
            box, "WM_TRANSIENT_FOR", Xatom.WINDOW) == [main.id])
        return []
    history.sync()
    owner = desktop.window_property(box, "WM_TRANSIENT_FOR", Xatom.WINDOW)
    changes, mapped = history.property_changes(box.id, desktop.atom("WM_TRANSIENT_FOR"))
    problems = []
    if owner != [main.id]:
        problems.append(f"transient for {owner}, not Form1 ({main.id})")
    if mapped is None:
        problems.append(f"the server reported no map of the box: {describe(desktop, box)}; its "
                        f"record: {history.events(box.id)}")
    elif any(i > mapped for i in changes):
        problems.append("WM_TRANSIENT_FOR changed after the box was mapped")
    return problems


def check_desktop_entry(desktop, window):
    problems = []
    for name in ("_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"):
        value = desktop.window_property(window, name)
        if value != DESKTOP_ENTRY:
            problems.append(f"{name} is {value!r}, not {DESKTOP_ENTRY!r}")
    return problems


def form1_monitor(desktop, main):
    """The monitor Form1 is on: the one that holds its frame's centre."""
    x, y, width, height = desktop.frame_rect(main)
    monitor = monitors.monitor_at(desktop.monitors, (x + width // 2, y + height // 2))
    if monitor is None:
        raise Failure(f"Form1's frame {desktop.frame_rect(main)} is on no monitor of "
                      f"{desktop.monitors}")
    return monitor


def centre_offset(desktop, box, main):
    """How far the box's frame centre is from where it belongs: the centre of the monitor Form1
    is on, or on a desktop that centres a modal box on its owner, Form1's frame centre."""
    # Where the manager tells no frame, the client area is what is centred.
    told = desktop.extents(box) != (0, 0, 0, 0)
    x, y, width, height = desktop.frame_rect(box) if told else desktop.client_rect(box)
    if desktop.traits.places_dialogs:
        mx, my, mwidth, mheight = desktop.frame_rect(main)
        return (x + width / 2 - (mx + mwidth / 2), y + height / 2 - (my + mheight / 2))
    monitor = form1_monitor(desktop, main)
    return (x + width / 2 - (monitor.x + monitor.width / 2),
            y + height / 2 - (monitor.y + monitor.height / 2))


def box_places_by_request(desktop, box, main_where_asked):
    """Where a box may ask for its client area under weston: centred, less the frame weston
    draws around it and tells no one of, which the program learns from where its main window
    went. Where weston put the main window on its own, the program learnt that frame only if it
    looked while the window was still where it asked to be, so centred as it is counts too."""
    _, _, width, height = desktop.client_rect(box)
    screen_width, screen_height = desktop.size
    # Rounded as the program rounds, half away from zero.
    centred = ((screen_width - width + 1) // 2, (screen_height - height + 1) // 2)
    border, title = desktop.traits.untold_frame
    learnt = (centred[0] - border, centred[1] - title)
    return [learnt] if main_where_asked else [learnt, centred]


def answer(desktop, box, how):
    if how == "close box":
        desktop.ask_to_close(box)
        return
    if not desktop.traits.seat:
        # A click would take XTEST input: a key it is.
        key = "Return" if how == "click on OK" else how
        desktop.send_keys(box, key)
        return
    desktop.give_keyboard(box)
    if how == "click on OK":
        x, y, width, height = desktop.client_rect(box)
        # The one button sits centred at the bottom, inside the box's margins.
        desktop.xdotool("mousemove", "--sync", str(x + width // 2),
                        str(y + height - 26 * desktop.scale), "click", "1")
    else:
        desktop.press(how)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("keyindex")
    parser.add_argument("--manager", default="none", choices=sorted(DESKTOPS))
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--icon", help="the installed SVG icon to compare the window's with")
    parser.add_argument("--kill-manager-at", type=int, default=0)
    parser.add_argument("--monitors", default="one", choices=sorted(xserver.LAYOUTS))
    parser.add_argument("--kwin-outputs", help="the program that places KWin's outputs, for a "
                        "KWin Wayland session with several monitors")
    args = parser.parse_args()
    # A call that never returns (an X server that takes a connection and never answers it) would
    # leave nothing but ctest's timeout (240 s); where every thread stood is told before that.
    faulthandler.dump_traceback_later(220, exit=True)
    return run_once(args)


def run_once(args):
    work = tempfile.mkdtemp(prefix="keyindex-desktop-")
    try:
        Scenario(args, work).run()
    except Failure as failure:
        print(f"FAIL ({args.manager}, scale {args.scale}, monitors {args.monitors}): {failure}",
              file=sys.stderr)
        for name in ("keyindex.log", "manager.log"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                print(f"--- {name}:", open(path, errors="replace").read()[-3000:],
                      file=sys.stderr)
        return 1
    finally:
        if os.environ.get("KEYINDEX_KEEP_DESKTOP_LOGS"):
            print(f"logs kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"desktop ({args.manager}, scale {args.scale}, monitors {args.monitors}): passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
