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
answers the frame-extents request).
(bench/run startup builds both in a Release tree and runs this.)
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, XK, Xatom, display
from Xlib.ext import record, xtest
from Xlib.protocol import rq

MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "metacity": ["metacity", "--sm-disable"],
    # The desktop tests' stand-in that never answers the frame-extents request.
    "silent": [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                            "tests", "e2e", "desktop_test.py"),
               "--stand-in", "silent"],
}
MAP_WINDOW, PUT_IMAGE, SET_INPUT_FOCUS, COPY_AREA, GET_PROPERTY = 8, 72, 42, 62, 20
SHM_PUT_IMAGE = 3
BOXES = 5


def wait_for(what, seconds, probe, interval=0.002):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out after {seconds} s waiting for {what}")
        time.sleep(interval)


class Recorder(threading.Thread):
    """Every MapWindow, PutImage, ShmPutImage, CopyArea and SetInputFocus request of every
    client, with the time it reached this process, the client's resource base and the window it
    names (for CopyArea, the one copied to); and every read of a window's _NET_FRAME_EXTENTS,
    which the program reads again and again while it holds a window for the manager's answer."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.control = display.Display(name)
        self.data = display.Display(name)
        self.extents = self.control.intern_atom("_NET_FRAME_EXTENTS")
        shm = self.control.query_extension("MIT-SHM")
        self.shm = shm.major_opcode if shm and shm.present else None
        # Only the requests looked at: a program's large requests (its icon) would otherwise
        # come in pieces. Extension requests are taken whole and sorted out here.
        def recorded(core, ext=(0, 0, 0, 0)):
            return {"core_requests": core, "core_replies": (0, 0), "ext_requests": ext,
                    "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0),
                    "device_events": (0, 0), "errors": (0, 0), "client_started": False,
                    "client_died": False}
        ranges = [recorded((opcode, opcode))
                  for opcode in (MAP_WINDOW, PUT_IMAGE, SET_INPUT_FOCUS, COPY_AREA,
                                 GET_PROPERTY)]
        if self.shm is not None:
            ranges.append(recorded((0, 0), (self.shm, self.shm, SHM_PUT_IMAGE, SHM_PUT_IMAGE)))
        self.context = self.control.record_create_context(0, [record.AllClients], ranges)
        self.control.sync()
        self.lock = threading.Lock()
        self.requests = []  # (time, kind, client base, window)
        self.start()

    def run(self):
        try:
            self.data.record_enable_context(self.context, self.take)
        except Exception:  # the server has gone
            return

    def take(self, reply):
        now = time.monotonic()
        if reply.category != record.FromClient:
            return
        data, base = reply.data, reply.id_base
        while len(data) >= 8:
            opcode, minor = data[0], data[1]
            length, window = int.from_bytes(data[2:4], "little") * 4, data[4:8]
            if length == 0:  # a big request: its length follows
                length, window = int.from_bytes(data[4:8], "little") * 4, data[8:12]
            window = int.from_bytes(window, "little")
            length = max(length, 4)
            kind = None
            if opcode == MAP_WINDOW:
                kind = "map"
            elif opcode == PUT_IMAGE or (opcode == self.shm and minor == SHM_PUT_IMAGE):
                kind = "draw"
            elif opcode == SET_INPUT_FOCUS:
                kind = "focus"
            elif opcode == COPY_AREA:  # Qt draws into a pixmap and copies it to the window
                kind, window = "draw", int.from_bytes(data[8:12], "little")
            elif (opcode == GET_PROPERTY and
                  int.from_bytes(data[8:12], "little") == self.extents):
                kind = "extents read"
            if kind:
                with self.lock:
                    self.requests.append((now, kind, base, window))
            data = data[length:]

    def since(self, started, base=None, kind=None):
        with self.lock:
            return [r for r in self.requests if r[0] >= started and
                    (base is None or r[2] == base) and (kind is None or r[1] == kind)]


class Session:
    """A private Xvfb with a window manager (or none) and the recorder."""

    def __init__(self, manager, work):
        self.work = work
        self.processes = []
        number = 140 + os.getpid() % 50
        while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            number += 1
        self.name = f":{number}"
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.update(DISPLAY=self.name, HOME=work, XDG_RUNTIME_DIR=work)
        self.start(["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"])
        self.x = wait_for("Xvfb", 20, self.connect, 0.05)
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
        self.gives_focus = manager not in ("none", "silent")
        if manager != "none":
            self.start(MANAGERS[manager])
            check = wait_for(f"{manager}", 20, self.manager_check, 0.05)
            time.sleep(0.5)  # it names itself before it has read its theme
            self.manager_base = self.base_of(check)
        self.recorder = Recorder(self.name)
        self.x.sync()
        time.sleep(0.2)

    def connect(self):
        try:
            return display.Display(self.name)
        except Exception:
            return None

    def start(self, command):
        log = open(os.path.join(self.work, os.path.basename(command[0]) + ".log"), "w")
        process = subprocess.Popen(command, env=self.env, stdout=log, stderr=log,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def base_of(self, xid):
        mask = self.x.display.info.resource_id_mask
        return xid & ~mask

    def manager_check(self):
        reply = self.root.get_full_property(self.x.intern_atom("_NET_SUPPORTING_WM_CHECK"),
                                            Xatom.WINDOW)
        return reply.value[0] if reply and len(reply.value) else None

    def stop(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)

    def poll(self, what, seconds, probe):
        """wait_for, with a round trip to the server before each look: RECORD sends what it took
        when the server next writes to a client, and a quiet program makes it write nothing."""
        def poked():
            self.x.get_input_focus()
            return probe()
        return wait_for(what, seconds, poked, 0.001)

    def key(self, name):
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def run(self, program, keys_to_boxes, first_key):
        """One run of `program`: its times in seconds and its peak RSS in kB."""
        started = time.monotonic()
        process = subprocess.Popen([program], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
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
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)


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
        process = subprocess.Popen(
            ["valgrind", "--tool=callgrind", "--dump-before=xcb_map_window",
             f"--callgrind-out-file={out}", program],
            env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        wait_for("callgrind's dump", 120, lambda: os.path.exists(out + ".1"), 0.1)
        time.sleep(0.5)
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=20)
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
    for needed in ["Xvfb"] + [MANAGERS[m][0] for m in args.managers.split(",")
                              if m not in ("none", "silent")]:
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
        for manager in args.managers.split(","):
            session = Session(manager, tempfile.mkdtemp(dir=work))
            try:
                runs = {"keyindex": [], "anchor": []}
                for pair in range(args.pairs):
                    # Each side starts every other pair, so that an effect of the order falls on
                    # both alike: the anchor against itself, always first, read 0.98 to 1.02.
                    for name, program, keys, first_key in sides[::1 if pair % 2 == 0 else -1]:
                        runs[name].append(session.run(program, keys, first_key))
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
