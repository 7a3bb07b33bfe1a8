#!/usr/bin/python3
"""Start-up benchmark: keyindex against its anchor, a bare Qt window with the same stock controls.

Times both in alternation, one run of ours and one of the anchor in turn (each first in every
other pair), under each desktop asked for: a private Xvfb with a window manager (or none), or a
whole KWin or GNOME Shell session started as the desktop tests start it (harness/desktop.py). As
the X server sees them (its RECORD extension reports every request as the server takes it):
from exec to the main window's map request and to its first drawing, and from the one to the
other (map to drawn: a manager that tells a window's frame only after its map, as KWin does, has
the client fit itself to its outer size in between), and to the first drawing at the size the
window keeps (map to whole: a client that fits itself may first draw at the size it was mapped
with); the peak RSS once idle; and for each of
five message boxes in a row the time from the key press that brings it to the box drawn and
focused. And from exec to the moment the screen first shows the Create Index caption (seen).
Prints the median of the pairwise ratios ours / anchor with their quartiles, the medians of
seen - drawn and of map to drawn in ms for both, then the instructions to the map request of
both, counted by callgrind (deterministic, so one run each).

Seen: under a compositing manager a client's drawing goes to a pixmap of its window's own, and
reaches the screen only when the compositor paints its next frame. The screen is the root
window's contents (the compositor paints on its overlay window, a child of the root of the
root's depth, and the server's GetImage of the root reads the screen's pixels, inferiors
included): a process of this script's own, with an X connection of its own, reads the pixels of
the button's rectangle on the root with GetImage in a tight loop (a read every 0.25 ms plus a
round trip, from before the exec until the window is idle) and keeps each read that differs
from the one before it, time-stamped as its reply arrived. The window's look once shown is the
last of those reads, taken once the window has been idle for 0.5 s (before the script gives it
the focus where the manager does not); seen is the first read equal to it, late by at most one
read and a round trip, for both programs alike. Where the region showed anything between the
screen before the exec and that look (a desktop's animation, a drawing in parts), the number of
such reads is printed, for seen then times the last step only. A separate process, because
python's threads share one lock: a loop in this one would delay the recorder's time stamps.
The rectangle is learnt for each program and desktop by a first run that is not counted (the
client's place on the root once shown, plus the button's place in it); each counted run checks
that the window opened at the same place. Without a manager the window draws straight on the
screen, and seen follows drawn by the server's round trip; where the X server's root is not the
screen (Xwayland under a Wayland compositor), seen is not read.

Under each manager it prints how long the program held its main window and its first box for
the manager's answer to the frame request (from its first read of the answer to its last), and
under the silent one checks the longer of the two against the bound of one frame, 17 ms; with
both none and silent among the managers, also how much later the program is under the silent
one than under none, beyond the anchor. --anchor-twice runs the anchor on both sides: the
spread of a program's ratio against itself, to tell noise from a real cost. --fitting-anchor
PATH runs a third program in the alternation, the anchor's window fitting itself into the outer
size 928 x 592 as soon as the manager tells its frame (bench/fitting_anchor.cpp), as a careful
client does under KWin, and prints map to drawn and map to whole for all three, with ours less
each anchor.

Usage: startup.py KEYINDEX ANCHOR [--pairs N] [--managers none,openbox] [--no-callgrind]
                  [--anchor-twice] [--fitting-anchor PATH]
MANAGERS: the rows of tests/e2e/harness/desktops.py that start on an X server of their own (a
window manager, none, or the desktop tests' stand-ins that never answer the frame-extents
request or answer nonsense) or as a whole session (the program through Xwayland where the row
says wayland); --help lists them.
(bench/run startup builds both in a Release tree and runs this.)
"""

import argparse
import contextlib
import multiprocessing
import os
import shutil
import statistics
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.protocol import display as protocol_display, event

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import keys, record  # noqa: E402
from harness.desktop import Desktop  # noqa: E402
from harness.desktops import DESKTOPS  # noqa: E402
from harness.processes import Failure, end, wait_for  # noqa: E402
from harness.record import GET_PROPERTY, MAP_WINDOW, SET_INPUT_FOCUS, record_range  # noqa: E402

BOXES = 5
# The Create Index button in the main window's client area, as both programs place it.
CREATE_INDEX = (24, 8, 75, 25)


class Recorder(record.Recording):
    """Every MapWindow, PutImage, ShmPutImage, CopyArea and SetInputFocus request of every
    client, with the time it reached this process, the client's resource base and the window it
    names (for CopyArea, the one copied to), and for a drawing its width and height; and every
    read of a window's _NET_FRAME_EXTENTS, which the program reads again and again while it
    holds a window for the manager's answer."""

    def __init__(self, name):
        self.taken = []  # (time, kind, client base, window, drawing's size or None)
        super().__init__(name)

    def ranges(self, control):
        self.extents = control.intern_atom("_NET_FRAME_EXTENTS")
        # Only the requests looked at: a program's large requests (its icon) would otherwise
        # come in pieces. Extension requests are taken whole and sorted out here.
        ranges, self.shm = record.drawing_ranges(control)
        return ranges + [record_range(core_requests=(opcode, opcode))
                         for opcode in (MAP_WINDOW, SET_INPUT_FOCUS, GET_PROPERTY)]

    def take_requests(self, major, minor, request, client):
        if len(request) < 8:
            return
        window = int.from_bytes(request[4:8], "little")
        kind, size = None, None
        drawn = record.drawing(major, minor, request, self.shm)
        if drawn is not None:
            kind, window, size = "draw", drawn[0], drawn[3:]
        elif major == MAP_WINDOW:
            kind = "map"
        elif major == SET_INPUT_FOCUS:
            kind = "focus"
        elif major == GET_PROPERTY:
            named = record.property_named(request)
            kind = "extents read" if named and named[1] == self.extents else None
        if kind:
            self.taken.append((self.received, kind, client, window, size))

    def since(self, started, base=None, kind=None):
        with self.lock:
            return [r for r in self.taken if r[0] >= started and
                    (base is None or r[2] == base) and (kind is None or r[1] == kind)]


class Screen:
    """The screen's pixels in one rectangle, read by a process of this script's own (see the
    docstring above): watch(rect) begins the reads, seen() ends them and returns each read that
    differed from the one before it, as (time, pixels)."""

    def __init__(self, name):
        context = multiprocessing.get_context("spawn")
        self.pipe, theirs = context.Pipe()
        self.process = context.Process(target=read_screen, args=(name, theirs), daemon=True)
        self.process.start()

    def watch(self, rect):
        self.pipe.send(rect)
        self.pipe.recv()  # the screen as it was before: read

    def seen(self):
        self.pipe.send(None)
        return self.pipe.recv()

    def stop(self):
        self.process.terminate()
        self.process.join()


def read_screen(name, pipe):
    """The reading process: for each rectangle told, reads it until told to stop."""
    x = display.Display(name)
    root = x.screen().root
    while True:
        rect = pipe.recv()
        reads, last = [], None
        while True:
            pixels = root.get_image(*rect, X.ZPixmap, 0xFFFFFFFF).data
            if pixels != last:
                reads.append((time.monotonic(), pixels))
                last = pixels
                if len(reads) == 1:
                    pipe.send(True)
            if pipe.poll():
                pipe.recv()
                break
            time.sleep(0.00025)
        pipe.send(reads)


class Session:
    """A desktop of the desktop tests' table (harness/desktop.py: a private Xvfb with a window
    manager or none, or a whole session), the recorder and the screen's reader."""

    def __init__(self, manager, work):
        self.work = work
        self.traits = DESKTOPS[manager]
        self.desktop = Desktop(manager, work)
        self.desktop.env.update(HOME=work, XDG_RUNTIME_DIR=work)  # a session makes its own
        # python-xlib keeps the extensions' event codes in one table for every connection of
        # the process, and Xwayland's codes differ from Xvfb's: each desktop, the one before
        # gone, starts the table afresh.
        protocol_display.Display.event_classes = event.event_class.copy()
        with contextlib.redirect_stdout(sys.stderr):
            self.desktop.start()
        self.env = self.desktop.env
        self.name = self.env["DISPLAY"]
        self.x, self.root = self.desktop.x, self.desktop.root
        if self.traits.starts == "session" and not self.traits.wayland:
            # A session's compositor starts once its manager runs, a few seconds later.
            owner = self.x.intern_atom("_NET_WM_CM_S0")
            wait_for(f"{manager}'s compositor", 30,
                     lambda: self.x.get_selection_owner(owner) != X.NONE, 0.05)
        # Xwayland's root is not what a Wayland compositor shows.
        self.screen = None if self.traits.wayland else Screen(self.name)
        # The pointer waits in the screen's corner, away from the middle, where the program
        # centres its boxes and the anchor does not: a window that opens under the pointer also
        # takes its entering (two round trips and a hover), which depends on the place, not the
        # program.
        self.root.warp_pointer(1, 1)
        self.x.sync()
        self.recorder = Recorder(self.name)
        self.captions = {}  # program: the rectangle of its Create Index on the root
        # The screen with no window of the program's, to wait for before each run: a
        # compositor may paint a closed window away only a while later.
        geometry = self.root.get_geometry()
        self.width = geometry.width
        self.empty = self.read((0, 0, geometry.width, geometry.height)) if self.screen else None
        self.x.sync()
        time.sleep(0.2)

    def start(self, command, log=True, env=None):
        """Starts `command` on this server, its output in the work folder (log) or discarded;
        `env`: what to add to the session's environment."""
        path = os.path.join(self.work, os.path.basename(command[0]) + ".log") if log else None
        return self.desktop.processes.start(command, path, {**self.env, **(env or {})})

    def stop(self):
        if self.screen:
            self.screen.stop()
        self.desktop.stop()

    def poll(self, what, seconds, probe):
        """wait_for, with a round trip to the server before each look: RECORD sends what it took
        when the server next writes to a client, and a quiet program makes it write nothing."""
        def poked():
            self.x.get_input_focus()
            return probe()
        return wait_for(what, seconds, poked, 0.001)

    def key(self, name):
        keys.tap(self.x, name)

    def client_bases(self):
        """The resource id bases of every client connected now: the manager's connections, the
        session's other programs and this script's own."""
        return {c.resource_base for c in self.x.res_query_clients().clients}

    def read(self, rect):
        return self.root.get_image(*rect, X.ZPixmap, 0xFFFFFFFF).data

    def empty_at(self, rect):
        """The rectangle of the screen with no window of the program's (32 bits a pixel)."""
        x, y, width, height = rect
        line = self.width * 4
        return b"".join(self.empty[(y + row) * line + x * 4:(y + row) * line + (x + width) * 4]
                        for row in range(height))

    def caption(self, window):
        x, y, _, _ = self.desktop.client_rect(self.x.create_resource_object("window", window))
        left, top, width, height = CREATE_INDEX
        return (x + left, y + top, width, height)

    def run(self, program, keys_to_boxes, first_key, wayland_env, counted=True):
        """One run of `program` (`wayland_env` added to its environment where the X server is
        Xwayland): its times in seconds and its peak RSS in kB. The first run of a program
        (counted False) learns where its caption shows."""
        others = self.client_bases()
        watched = counted and self.screen and self.captions.get(program)
        if watched:
            wait_for("the screen without the program's window", 10,
                     lambda: self.read(watched) == self.empty_at(watched))
            self.screen.watch(watched)
        started = time.monotonic()
        process = self.start([program], log=False,
                             env=wayland_env if self.traits.wayland else None)
        try:
            rec = self.recorder

            def own(kind):
                return [r for r in rec.since(started, kind=kind) if r[2] not in others]

            mapped = self.poll("the main window's map request", 20, lambda: own("map"))[0]
            main, base = mapped[3], mapped[2]
            reads = [r for r in own("extents read") if r[0] <= mapped[0] and r[3] != main]
            drawn = self.poll("the main window's drawing", 20,
                              lambda: [r for r in own("draw") if r[3] == main])[0]
            # Idle for half a second, with the round trips of poll: drawings after the first
            # (a client that fits itself draws again) then reach the recorder as they are made.
            idle = time.monotonic() + 0.5
            self.poll("the window idle", 2, lambda: time.monotonic() >= idle)
            rss = peak_rss(process.pid)
            # A client that fits itself after the map may first draw at the size it was mapped
            # with; its window is whole once drawn at the size it keeps.
            size = self.x.create_resource_object("window", main).get_geometry()
            whole = [r for r in own("draw") if r[3] == main and r[4] == (size.width, size.height)]
            if not whole:
                raise Failure(f"{program} never drew its window whole at its size")
            result = {"mapped": mapped[0] - started, "drawn": drawn[0] - started,
                      "map to drawn": drawn[0] - mapped[0], "map to whole": whole[0][0] - mapped[0],
                      "rss": rss}
            if self.screen and not counted:
                self.captions[program] = self.caption(main)
                return result
            if watched:
                shown = self.screen.seen()
                if self.caption(main) != watched:
                    raise Failure(f"{program} opened its window elsewhere than in its first run")
                # The first read is the screen before; the last, the window idle.
                first = next(i for i, r in enumerate(shown) if r[1] == shown[-1][1])
                if first == 0:
                    raise Failure(f"{program}'s caption did not change the screen")
                result["seen"] = shown[first][0] - started
                result["between"] = first - 1
            # Before a window's map the program reads its manager's answer to the frame
            # request, again every millisecond while it is missing: from the first read to the
            # last is the hold (none without a manager; the anchor makes no such read).
            holds = {"main window": reads[-1][0] - reads[0][0] if reads else 0.0}
            # Neither Xvfb alone nor the silent stand-in gives a new window the focus, and with
            # the pointer in the corner the keys would go to the root.
            if not self.traits.gives_focus:
                self.x.set_input_focus(main, X.RevertToParent, X.CurrentTime)
                self.x.sync()
                time.sleep(0.05)
            for key in keys_to_boxes:
                self.key(key)
                time.sleep(0.05)
            for box in range(1, BOXES + 1):
                pressed = time.monotonic()
                self.key(first_key if box == 1 else "Return")

                known = {r[3] for r in rec.since(started)}

                def shown():
                    # The new box: the first window the program maps after the key press, drawn
                    # and given the focus (the manager may focus its frame, a window new too).
                    maps = rec.since(pressed, base=base, kind="map")
                    if not maps:
                        return None
                    window = maps[0][3]
                    draws = [r for r in rec.since(pressed, base=base, kind="draw")
                             if r[3] == window]
                    focus = [r for r in rec.since(pressed, kind="focus")
                             if r[3] == window or r[3] not in known | {0, 1}]  # None, PointerRoot
                    return draws and focus and max(draws[0][0], focus[0][0])

                result[f"box {box}"] = self.poll(f"box {box}", 10, shown) - pressed
                if box == 1:
                    box_map, box_window = rec.since(pressed, base=base, kind="map")[0][::3]
                    reads = [r for r in rec.since(pressed, kind="extents read")
                             if r[2] not in others and r[0] <= box_map and r[3] != box_window]
                    holds["first box"] = reads[-1][0] - reads[0][0] if reads else 0.0
                time.sleep(0.15)
            result["holds"] = holds
            return result
        finally:
            end(process)


def peak_rss(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def instructions_to_map(program, work):
    """Instructions from exec to the first map request, counted by callgrind under no manager."""
    session = Session("none", tempfile.mkdtemp(dir=work))
    try:
        out = os.path.join(work, f"callgrind.{os.path.basename(program)}")
        process = session.start(["valgrind", "--tool=callgrind", "--dump-before=xcb_map_window",
                                 f"--callgrind-out-file={out}", program], log=False)
        total = wait_for("callgrind's dump", 120, lambda: dump_total(out + ".1"), 0.1)
        end(process, seconds=20)
        return total
    finally:
        session.stop()


def dump_total(path):
    """The instructions a callgrind dump counts, once it is written whole: its last line closes it
    with the total ("totals:", or "summary:" in an older callgrind's); None before that."""
    if not os.path.exists(path):
        return None
    text = open(path, errors="replace").read()
    last = text.rstrip("\n").rpartition("\n")[2]
    if text.endswith("\n") and last.startswith(("totals:", "summary:")):
        return int(last.split()[1])
    return None


def quartiles(values):
    values = sorted(values)
    if len(values) < 4:
        return values[0], statistics.median(values), values[-1]
    q = statistics.quantiles(values, n=4)
    return q[0], q[1], q[2]


def main():
    benched = [name for name, row in DESKTOPS.items() if row.starts in ("xvfb", "session")]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     epilog="MANAGERS: " + ", ".join(benched))
    parser.add_argument("keyindex")
    parser.add_argument("anchor")
    parser.add_argument("--pairs", type=int, default=21)
    parser.add_argument("--managers", default="none,openbox", metavar="MANAGERS")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--anchor-twice", action="store_true")
    parser.add_argument("--fitting-anchor", metavar="PATH")
    args = parser.parse_args()
    managers = args.managers.split(",")
    for manager in managers:
        if manager not in benched:
            sys.exit(f"startup.py: {manager} is neither a manager on an X server of its own nor "
                     "a whole session")
    # Before the first run, rather than at the desktop's turn.
    missing = sorted({needed for m in managers for needed in DESKTOPS[m].missing()} | (
        {"Xvfb"} if shutil.which("Xvfb") is None else set()))
    if missing:
        sys.exit(f"startup.py: {', '.join(missing)} not installed")
    work = tempfile.mkdtemp(prefix="keyindex-startup-")
    # Ours: Create Index (no box), then Tab to Add key, whose Return brings the five traces; the
    # anchor's focused button, a plain QPushButton, takes Space. In a Wayland session ours goes
    # through Xwayland on its own; the anchors, stock Qt programs, are sent there.
    xcb = {"QT_QPA_PLATFORM": "xcb"}
    sides = [("keyindex", args.keyindex, ["Return", "Tab", "Tab", "Tab"], "Return", None),
             ("anchor", args.anchor, [], "space", xcb)]
    if args.anchor_twice:
        sides[0] = ("keyindex",) + sides[1][1:]
    if args.fitting_anchor:
        sides.append(("fitting", args.fitting_anchor, [], "space", xcb))
    measures = ["mapped", "drawn", "seen", "map to drawn", "map to whole", "rss"] + [
        f"box {i}" for i in range(1, BOXES + 1)]
    try:
        print(f"{args.pairs} pairs, ours and the anchor in turn; ratio ours / anchor: "
              "median (quartiles)")
        print(f"{'manager':<13} {'measure':<12} {'ours':>9} {'anchor':>9}  ratio")
        beyond_anchor = {}  # manager: measure: median of ours - anchor, in seconds
        longest_hold = {}  # manager: the longer median hold, main window or first box, in ms
        for manager in managers:
            session = Session(manager, tempfile.mkdtemp(dir=work))
            try:
                runs = {name: [] for name, *_ in sides}
                for _, *side in sides:
                    session.run(*side, counted=False)
                for pair in range(args.pairs):
                    # Each side starts every other pair, so that an effect of the order falls on
                    # both alike: the anchor against itself, always first, read 0.98 to 1.02.
                    for name, *side in sides[::1 if pair % 2 == 0 else -1]:
                        runs[name].append(session.run(*side))
            finally:
                session.stop()
            for measure in measures:
                if measure not in runs["anchor"][0]:
                    continue
                ours = [r[measure] for r in runs["keyindex"]]
                anchor = [r[measure] for r in runs["anchor"]]
                low, mid, high = quartiles([a / b for a, b in zip(ours, anchor)])
                unit = (lambda v: f"{v / 1024:.1f} MB") if measure == "rss" else (
                    lambda v: f"{v * 1000:.1f} ms")
                print(f"{manager:<13} {measure:<12} {unit(statistics.median(ours)):>9} "
                      f"{unit(statistics.median(anchor)):>9}  {mid:.3f}x ({low:.3f}-{high:.3f})")
                beyond_anchor.setdefault(manager, {})[measure] = statistics.median(
                    a - b for a, b in zip(ours, anchor))
            if "seen" in runs["anchor"][0]:
                # How long each drawing took to reach the screen, and whether the screen showed
                # anything else first.
                told = []
                for name, side in runs.items():
                    low, mid, high = quartiles([(r["seen"] - r["drawn"]) * 1000 for r in side])
                    between = sum(r["between"] for r in side)
                    told.append(f"{name} {mid:.1f} ms ({low:.1f}-{high:.1f})" + (
                        f", {between} other screens before" if between else ""))
                print(f"{manager:<13} seen - drawn: " + ", ".join(told))
            for measure in ("map to drawn", "map to whole"):
                print(f"{manager:<13} {measure}: " + ", ".join(
                    f"{name} {statistics.median(r[measure] for r in side) * 1000:.1f} ms"
                    for name, side in runs.items()))
                for other in [name for name in runs if name != "keyindex"]:
                    low, mid, high = (v * 1000 for v in quartiles(
                        [a[measure] - b[measure] for a, b in zip(runs["keyindex"], runs[other])]))
                    print(f"{manager:<13} {measure}, ours - {other}: {mid:+.1f} ms ({low:+.1f} to "
                          f"{high:+.1f})")
            held = []
            for window in ("main window", "first box"):
                low, mid, high = (v * 1000 for v in quartiles(
                    [r["holds"][window] for r in runs["keyindex"]]))
                held.append(f"{window} {mid:.1f} ms ({low:.1f}-{high:.1f})")
                longest_hold[manager] = max(longest_hold.get(manager, 0), mid)
            if not args.anchor_twice:
                print(f"{manager:<13} hold for the frame answer: " + ", ".join(held))
        if "none" in beyond_anchor and "silent" in beyond_anchor:
            # The anchor waits for no manager: what ours waits beyond it under the silent one,
            # less what it takes beyond it anyway, is the wait for the answer that never comes.
            # A difference of medians from two sessions: it moves by a few ms between runs.
            waits = {m: (beyond_anchor["silent"][m] - beyond_anchor["none"][m]) * 1000
                     for m in ("mapped", "box 1")}
            print(f"silent manager's wait, beyond the anchor's and none's: main window "
                  f"{waits['mapped']:.1f} ms, first box {waits['box 1']:.1f} ms")
        if "silent" in longest_hold:
            verdict = "within" if longest_hold["silent"] <= 17 else "BEYOND"
            print(f"silent manager's longest hold: {longest_hold['silent']:.1f} ms ({verdict} "
                  "one frame, 17 ms)")
        if not args.no_callgrind and shutil.which("valgrind") is None:
            print("instructions to the map request: not counted, valgrind is not installed")
        elif not args.no_callgrind:
            ours = instructions_to_map(args.keyindex, work)
            anchor = instructions_to_map(args.anchor, work)
            print(f"instructions to the map request (callgrind): {ours / 1e6:.2f} M against "
                  f"{anchor / 1e6:.2f} M, {ours / anchor:.3f}x")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
