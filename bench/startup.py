#!/usr/bin/python3
"""Start-up benchmark: keyindex against its anchor, a bare Qt window with the same stock controls.

Times both in alternation, one run of ours and one of the anchor in turn (each first in every
other pair), on a private Xvfb under each window manager asked for, as the X server sees them
(its RECORD extension reports every request as the server takes it): from exec to the main
window's map request and to its first drawing, the peak RSS once idle, and for each of five
message boxes in a row the time from the key press that brings it to the box drawn and focused.
Prints the median of the pairwise ratios ours / anchor with their quartiles, then the
instructions to the map request of both, counted by callgrind (deterministic, so one run each).
Under each manager it prints how long the program held its main window and its first box for
the manager's answer to the frame request (from its first read of the answer to its last), and
under the silent one checks the longer of the two against the bound of one frame, 17 ms; with
both none and silent among the managers, also how much later the program is under the silent
one than under none, beyond the anchor. --anchor-twice runs the anchor on both sides: the
spread of a program's ratio against itself, to tell noise from a real cost.

Usage: startup.py KEYINDEX ANCHOR [--pairs N] [--managers none,openbox] [--no-callgrind]
                  [--anchor-twice]
MANAGERS: none, openbox, xfwm4, metacity, or silent (the desktop tests' stand-in that never
answers the frame-extents request): rows of tests/e2e/harness/desktops.py.
(bench/run startup builds both in a Release tree and runs this.)
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import keys  # noqa: E402
from harness.desktops import DESKTOPS  # noqa: E402
from harness.processes import Processes, end, wait_for  # noqa: E402
from harness.record import Recording, record_range  # noqa: E402
from harness.x_client import manager_check_window  # noqa: E402
from harness.xserver import start_xvfb, x_env  # noqa: E402

MAP_WINDOW, PUT_IMAGE, SET_INPUT_FOCUS, COPY_AREA, GET_PROPERTY = 8, 72, 42, 62, 20
SHM_PUT_IMAGE = 3
BOXES = 5


class Recorder(Recording):
    """Every MapWindow, PutImage, ShmPutImage, CopyArea and SetInputFocus request of every
    client, with the time it reached this process, the client's resource base and the window it
    names (for CopyArea, the one copied to); and every read of a window's _NET_FRAME_EXTENTS,
    which the program reads again and again while it holds a window for the manager's answer."""

    def __init__(self, name):
        self.taken = []  # (time, kind, client base, window)
        super().__init__(name)

    def ranges(self, control):
        self.extents = control.intern_atom("_NET_FRAME_EXTENTS")
        shm = control.query_extension("MIT-SHM")
        self.shm = shm.major_opcode if shm and shm.present else None
        # Only the requests looked at: a program's large requests (its icon) would otherwise
        # come in pieces. Extension requests are taken whole and sorted out here.
        ranges = [record_range(core_requests=(opcode, opcode))
                  for opcode in (MAP_WINDOW, PUT_IMAGE, SET_INPUT_FOCUS, COPY_AREA,
                                 GET_PROPERTY)]
        if self.shm is not None:
            ranges.append(record_range(ext_requests=(self.shm, self.shm, SHM_PUT_IMAGE,
                                                     SHM_PUT_IMAGE)))
        return ranges

    def take_requests(self, major, minor, request, client):
        if len(request) < 8:
            return
        window = int.from_bytes(request[4:8], "little")
        kind = None
        if major == MAP_WINDOW:
            kind = "map"
        elif major == PUT_IMAGE or (major == self.shm and minor == SHM_PUT_IMAGE):
            kind = "draw"
        elif major == SET_INPUT_FOCUS:
            kind = "focus"
        elif major == COPY_AREA:  # Qt draws into a pixmap and copies it to the window
            kind, window = "draw", int.from_bytes(request[8:12], "little")
        elif major == GET_PROPERTY and int.from_bytes(request[8:12], "little") == self.extents:
            kind = "extents read"
        if kind:
            self.taken.append((self.received, kind, client, window))

    def since(self, started, base=None, kind=None):
        with self.lock:
            return [r for r in self.taken if r[0] >= started and
                    (base is None or r[2] == base) and (kind is None or r[1] == kind)]


class Session:
    """A private Xvfb with a window manager (a row of the desktop tests' table that runs on an
    X server of its own, or none) and the recorder."""

    def __init__(self, manager, work):
        self.work = work
        self.processes = Processes()
        self.env = x_env(os.environ)
        self.env.update(HOME=work, XDG_RUNTIME_DIR=work)
        self.name = start_xvfb(["-screen", "0", "1280x1024x24", "-nolisten", "tcp"], self.env,
                               self.processes)
        self.env["DISPLAY"] = self.name
        self.x = display.Display(self.name)
        self.root = self.x.screen().root
        # The pointer waits in the screen's corner, away from the middle, where the program
        # centres its boxes and the anchor does not: a window that opens under the pointer also
        # takes its entering (two round trips and a hover), which depends on the place, not the
        # program.
        self.root.warp_pointer(1, 1)
        self.x.sync()
        self.manager_base = None
        # Neither Xvfb alone nor the silent stand-in gives a new window the focus, and with the
        # pointer in the corner the keys would go to the root.
        traits = DESKTOPS[manager]
        self.gives_focus = traits.gives_focus
        if traits.manager:
            self.start(list(traits.manager))
            check = wait_for(f"{manager}", 20, lambda: manager_check_window(self.x, self.root),
                             0.05)
            time.sleep(0.5)  # it names itself before it has read its theme
            self.manager_base = self.base_of(check)
        self.recorder = Recorder(self.name)
        self.x.sync()
        time.sleep(0.2)

    def start(self, command, log=True):
        """Starts `command` on this server, its output in the work folder (log) or discarded."""
        path = os.path.join(self.work, os.path.basename(command[0]) + ".log") if log else None
        return self.processes.start(command, path, self.env)

    def base_of(self, xid):
        mask = self.x.display.info.resource_id_mask
        return xid & ~mask

    def stop(self):
        self.processes.stop()

    def poll(self, what, seconds, probe):
        """wait_for, with a round trip to the server before each look: RECORD sends what it took
        when the server next writes to a client, and a quiet program makes it write nothing."""
        def poked():
            self.x.get_input_focus()
            return probe()
        return wait_for(what, seconds, poked, 0.001)

    def key(self, name):
        keys.tap(self.x, name)

    def run(self, program, keys_to_boxes, first_key):
        """One run of `program`: its times in seconds and its peak RSS in kB."""
        started = time.monotonic()
        process = self.start([program], log=False)
        try:
            rec = self.recorder
            others = {self.manager_base, self.x.display.info.resource_id_base}

            def own(kind):
                return [r for r in rec.since(started, kind=kind) if r[2] not in others]

            mapped = self.poll("the main window's map request", 20, lambda: own("map"))[0]
            main, base = mapped[3], mapped[2]
            reads = [r for r in own("extents read") if r[0] <= mapped[0] and r[3] != main]
            drawn = self.poll("the main window's drawing", 20,
                             lambda: [r for r in own("draw") if r[3] == main])[0]
            time.sleep(0.5)
            rss = peak_rss(process.pid)
            result = {"mapped": mapped[0] - started, "drawn": drawn[0] - started, "rss": rss}
            # Before a window's map the program reads its manager's answer to the frame
            # request, again every millisecond while it is missing: from the first read to the
            # last is the hold (none without a manager; the anchor makes no such read).
            holds = {"main window": reads[-1][0] - reads[0][0] if reads else 0.0}
            if not self.gives_focus:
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
        wait_for("callgrind's dump", 120, lambda: os.path.exists(out + ".1"), 0.1)
        time.sleep(0.5)
        end(process, seconds=20)
        for line in open(out + ".1"):
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    finally:
        session.stop()
    return 0


def quartiles(values):
    values = sorted(values)
    if len(values) < 4:
        return values[0], statistics.median(values), values[-1]
    q = statistics.quantiles(values, n=4)
    return q[0], q[1], q[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("keyindex")
    parser.add_argument("anchor")
    parser.add_argument("--pairs", type=int, default=21)
    parser.add_argument("--managers", default="none,openbox")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--anchor-twice", action="store_true")
    args = parser.parse_args()
    managers = args.managers.split(",")
    for manager in managers:
        if manager not in DESKTOPS or DESKTOPS[manager].starts != "xvfb":
            sys.exit(f"startup.py: {manager} is not a manager that runs on an X server of its own")
    for needed in ["Xvfb"] + [DESKTOPS[m].manager[0] for m in managers if DESKTOPS[m].manager]:
        if shutil.which(needed) is None:
            sys.exit(f"startup.py: {needed} is not installed")
    work = tempfile.mkdtemp(prefix="keyindex-startup-")
    # Ours: Create Index (no box), then Tab to Add key, whose Return brings the five traces; the
    # anchor's focused button, a plain QPushButton, takes Space.
    sides = [("keyindex", args.keyindex, ["Return", "Tab", "Tab", "Tab"], "Return"),
             ("anchor", args.anchor, [], "space")]
    if args.anchor_twice:
        sides[0] = ("keyindex",) + sides[1][1:]
    measures = ["mapped", "drawn", "rss"] + [f"box {i}" for i in range(1, BOXES + 1)]
    try:
        print(f"{args.pairs} pairs, ours and the anchor in turn; ratio ours / anchor: "
              "median (quartiles)")
        print(f"{'manager':<9} {'measure':<8} {'ours':>9} {'anchor':>9}  ratio")
        beyond_anchor = {}  # manager: measure: median of ours - anchor, in seconds
        longest_hold = {}  # manager: the longer median hold, main window or first box, in ms
        for manager in managers:
            session = Session(manager, tempfile.mkdtemp(dir=work))
            try:
                runs = {"keyindex": [], "anchor": []}
                for pair in range(args.pairs):
                    # Each side starts every other pair, so that an effect of the order falls on
                    # both alike: the anchor against itself, always first, read 0.98 to 1.02.
                    for name, program, side_keys, first_key in sides[::1 if pair % 2 == 0 else -1]:
                        runs[name].append(session.run(program, side_keys, first_key))
            finally:
                session.stop()
            for measure in measures:
                ours = [r[measure] for r in runs["keyindex"]]
                anchor = [r[measure] for r in runs["anchor"]]
                low, mid, high = quartiles([a / b for a, b in zip(ours, anchor)])
                unit = (lambda v: f"{v / 1024:.1f} MB") if measure == "rss" else (
                    lambda v: f"{v * 1000:.1f} ms")
                print(f"{manager:<9} {measure:<8} {unit(statistics.median(ours)):>9} "
                      f"{unit(statistics.median(anchor)):>9}  {mid:.3f}x ({low:.3f}-{high:.3f})")
                beyond_anchor.setdefault(manager, {})[measure] = statistics.median(
                    a - b for a, b in zip(ours, anchor))
            held = []
            for window in ("main window", "first box"):
                low, mid, high = (v * 1000 for v in quartiles(
                    [r["holds"][window] for r in runs["keyindex"]]))
                held.append(f"{window} {mid:.1f} ms ({low:.1f}-{high:.1f})")
                longest_hold[manager] = max(longest_hold.get(manager, 0), mid)
            if not args.anchor_twice:
                print(f"{manager:<9} hold for the frame answer: " + ", ".join(held))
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
