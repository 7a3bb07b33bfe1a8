#!/usr/bin/python3
"""Start-up phases: where keyindex's start differs from its anchor's, in wall time.

Puts uprobes (perf probe: root and linux-perf needed) on four points every Qt Widgets program
passes, starts keyindex and its anchor in alternation on a private Xvfb under no window manager,
and records each probe's hit with perf record. The phases: from exec to libc's start (the
dynamic linker loading the libraries and binding their symbols), to QApplication made, to the
first QWidget::create (the main window's controls made; Qt creates the window itself first when
it is shown), to the map request (the window shown). Prints each phase's median for both and the
median of the pairwise differences ours - anchor with its 90 % bootstrap interval: the
start-up benchmark's ratios cannot tell a millisecond, these can tell where one goes.

Usage: startup_phases.py KEYINDEX ANCHOR [--pairs N]
(bench/run phases builds both in a Release tree and runs this.)
"""

import argparse
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import startup  # noqa: E402  (its private X server and recorder)
from harness import processes  # noqa: E402  (on the path that startup puts it on)

GROUP = "keyindex_phases"
# (event, library, symbol, at its return): the points in the order a start passes them.
POINTS = [
    ("libc_start", "libc.so.6", "__libc_start_main", False),
    ("application", "libQt6Widgets.so.6", "_ZN12QApplicationC1ERiPPci", True),
    ("create", "libQt6Widgets.so.6", "_ZN7QWidget6createEybb", False),
    ("map", "libxcb.so.1", "xcb_map_window", False),
]
PHASES = [("exec", "libc_start", "exec to libc's start"),
          ("libc_start", "application", "to QApplication made"),
          ("application", "create", "to the first QWidget::create"),
          ("create", "map", "to the map request"),
          ("exec", "map", "exec to the map request")]


def libraries(program):
    """The paths the dynamic linker gives the program's libraries, by file name."""
    found = {}
    listed = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    for line in listed.splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[1] == "=>":
            found[fields[0]] = os.path.realpath(fields[2])
    return found


def address(library, symbol):
    out = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2].split("@")[0] == symbol:
            return "0x" + fields[0].lstrip("0")
    sys.exit(f"startup_phases.py: {symbol} not found in {library}")


def place_probes(program):
    paths = libraries(program)
    subprocess.run(["perf", "probe", "-q", "-d", f"{GROUP}:*"], capture_output=True)
    for event, name, symbol, at_return in POINTS:
        if name not in paths:
            sys.exit(f"startup_phases.py: {program} does not load {name}")
        probe = f"{GROUP}:{event}={address(paths[name], symbol)}" + ("%return" if at_return else "")
        subprocess.run(["perf", "probe", "-q", "-x", paths[name], "-a", probe], check=True)


def hits(data, programs):
    """Each run's probe times by event, in seconds; runs in the order they started."""
    out = subprocess.run(["perf", "script", "-i", data], capture_output=True, text=True).stdout
    line_form = re.compile(r"\s*\S+\s+(\d+)\s+\[\d+\]\s+([\d.]+):\s+(\S+):(.*)")
    runs, started = {}, []
    for line in out.splitlines():
        found = line_form.match(line)
        if not found:
            continue
        pid, when, event, rest = int(found[1]), float(found[2]), found[3], found[4]
        if event == "sched:sched_process_exec":
            name = re.search(r"filename=(\S+)", rest)[1]
            if name in programs:
                runs[pid] = {"program": name, "exec": when}
                started.append(pid)
        elif pid in runs and event.startswith(GROUP + ":"):
            runs[pid].setdefault(event.split(":")[1].split("__")[0], when)
    return [runs[pid] for pid in started]


def interval(differences, rounds=2000):
    medians = sorted(statistics.median(random.choices(differences, k=len(differences)))
                     for _ in range(rounds))
    return medians[rounds // 20], medians[rounds - rounds // 20 - 1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("keyindex")
    parser.add_argument("anchor")
    parser.add_argument("--pairs", type=int, default=60)
    args = parser.parse_args()
    if os.geteuid() != 0 or shutil.which("perf") is None:
        sys.exit("startup_phases.py: needs root and perf (Debian's linux-perf)")
    programs = [os.path.realpath(args.keyindex), os.path.realpath(args.anchor)]
    place_probes(programs[0])
    work = tempfile.mkdtemp(prefix="keyindex-phases-")
    data = os.path.join(work, "perf.data")
    session = startup.Session("none", work)
    events = ["-e", "sched:sched_process_exec", "-e", f"{GROUP}:*"]
    recorder = subprocess.Popen(["perf", "record", "-q", "-a", "-o", data] + events,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)  # perf has its events open
        for pair in range(args.pairs):
            for program in programs[::1 if pair % 2 == 0 else -1]:
                started = time.monotonic()
                process = session.start([program], log=False)
                own = {session.manager_base, session.x.display.info.resource_id_base}
                session.poll("the main window's map request", 20, lambda: [
                    r for r in session.recorder.since(started, kind="map") if r[2] not in own])
                time.sleep(0.1)
                processes.end(process)
    finally:
        recorder.send_signal(signal.SIGINT)
        recorder.wait(timeout=60)
        session.stop()
        subprocess.run(["perf", "probe", "-q", "-d", f"{GROUP}:*"], capture_output=True)
    runs = [r for r in hits(data, programs) if all(p[0] in r for p in POINTS)]
    shutil.rmtree(work, ignore_errors=True)
    ours = [r for r in runs if r["program"] == programs[0]]
    anchor = [r for r in runs if r["program"] == programs[1]]
    pairs = min(len(ours), len(anchor))
    if pairs < 4:
        sys.exit(f"startup_phases.py: only {pairs} complete pairs recorded")
    random.seed(1)
    print(f"{pairs} pairs under no manager, ours and the anchor in turn; medians in ms")
    print(f"{'phase':<30} {'ours':>7} {'anchor':>7}  ours - anchor (90 % interval)")
    for start, end, name in PHASES:
        def took(run):
            return (run[end] - run[start]) * 1000
        differences = [took(a) - took(b) for a, b in zip(ours[:pairs], anchor[:pairs])]
        low, high = interval(differences)
        print(f"{name:<30} {statistics.median(map(took, ours)):7.2f} "
              f"{statistics.median(map(took, anchor)):7.2f}  "
              f"{statistics.median(differences):+6.2f} ({low:+.2f} to {high:+.2f})")


if __name__ == "__main__":
    main()
