#!/usr/bin/python3
"""What the screen reader Orca says of keyindex, step by step, as a blind user walks the window.

Everything runs privately, so that runs side by side and the user's own desktop never meet: an X
server (Xvfb), a session bus and the accessibility bus, a speech-dispatcher whose only output
module appends every utterance to a file, and Orca with a fresh home and stock settings (braille
and sounds off). The program is started as on a user's desktop: accessibility is not forced on,
Orca switches it on. The walk presses keys through the X server (xdotool); what Orca speaks in a
step (the "SPEECH OUTPUT" lines of its debug log) must hold the step's phrases in order, their
words in order and case ignored, and a phrase no more often than the table allows.

The walk ends by the close box, so that a sanitizer build checks what the program left at exit.

Usage: orca_test.py KEYINDEX WM_CLOSE [--show] [--keep]
--show prints each step's speech and timing; --keep keeps the work folder with all the logs.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from harness import keys
from harness.processes import Failure, Processes, wait_for
from harness.xserver import start_xvfb

# A step is over once Orca has said its last expected phrase and its log has then been still
# this long, long enough for a repeat to come too. Measured: a step's last utterance came at
# most 0.33 s after its key with four walks side by side, 0.77 s under the sanitizers on 2 cores.
QUIET_SECONDS = 1.2
STEP_SECONDS = 30  # the deadline of one step

NO_INDEX = "There is no index yet: press Create Index first"

# The walk: a step's name, its keys, and what Orca says in it: phrases in the order they come, each with how many times it
# may be said at most (None: no limit). Orca also echoes Tab, Return and Shift as it does by
# default; the phrases leave that out.
WALK = [
    ("the window appears", [], [("Form1 frame", None), ("Create Index push button", 1)]),
    ("Tab to Edit1", ["Tab"], [("Text key part: text", 1)]),
    ("Tab to SpinEdit1", ["Tab"], [("Binary key part: 0 spin button", 1)]),
    # One step, one value, though the spin edit tells two value changes for each.
    ("Up", ["Up"], [("1", 1)]),
    ("Down", ["Down"], [("0", 1)]),
    ("Down again", ["Down"], [("-1", 1)]),
    ("Tab to Add key", ["Tab"], [("Add key push button", 1)]),
] + [
    (f"Enter on Add key before Create Index: box {text}", ["Return"],
     [("alert keyindex", 1), (text, 1), ("OK push button", 1)])
    for text in ["a1", "a2", "a3", "a4"]
] + [
    ("Enter: the error box", ["Return"],
     [("alert keyindex", 1), (NO_INDEX, 1), ("OK push button", 1)]),
    ("Enter: back in the window", ["Return"], [("Form1 frame", None), ("Add key push button", 1)]),
    ("Tab to List", ["Tab"], [("List push button", 1)]),
    # The current cell is blank: Orca says nothing of it, but takes it as where it is.
    ("Tab to the grid", ["Tab"], [("Index entries", 1), ("table with 4 rows 3 columns", 1)]),
    ("first Right in the grid", ["Right"], [("Binary part column header", 1)]),
    ("Left", ["Left"], [("Text part column header", 1)]),
    ("Tab to SpinEdit2", ["Tab"], [("Index: 0 spin button", 1)]),
    ("Shift+Tab back to the grid", ["shift+Tab"], [("Index entries", 1)]),
    ("first Right after it", ["Right"], [("Binary part column header", 1)]),
    # No click: Orca takes the cell under the pointer for its focus, silently, whenever it
    # handles the button before the program's report of the focus, which is a matter of luck.
    ("Shift+Tab to List", ["shift+Tab"], [("List push button", 1)]),
    ("Shift+Tab to Add key", ["shift+Tab"], [("Add key push button", 1)]),
    ("Shift+Tab to SpinEdit1", ["shift+Tab"], [("Binary key part: -1 spin button", 1)]),
    ("Shift+Tab to Edit1", ["shift+Tab"], [("Text key part: text", 1)]),
    ("Shift+Tab to Create Index", ["shift+Tab"], [("Create Index push button", 1)]),
    ("Enter on Create Index", ["Return"], []),
    ("Tab, Tab, Tab to Add key", ["Tab", "Tab", "Tab"], [("Add key push button", 1)]),
] + [
    (f"Enter: box {text}", ["Return"], [("alert keyindex", 1), (text, 1), ("OK push button", 1)])
    for text in ["a1", "a2", "a3", "a4", "a5"]
] + [
    ("Enter: back in the window", ["Return"], [("Form1 frame", None), ("Add key push button", 1)]),
]

# Orca as /usr/bin/orca starts it, less two things that reach outside this test: that script
# refuses to start while any process of this user is called "orca", and --replace kills them
# all. So this one keeps its interpreter's name. Its debug log is written a line at a time.
ORCA_LAUNCHER = r"""
import sys
debug_file, prefs = sys.argv[1:3]
del sys.argv[1:]
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_file, "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""


# --- hearing ----------------------------------------------------------------------------------

def words(text):
    return re.findall(r"-?\w+", text.lower())


def places_of(phrase, said):
    """Where the words of `phrase` stand together in the word list `said`."""
    want = words(phrase)
    return [i for i in range(len(said) - len(want) + 1) if said[i:i + len(want)] == want]


def misheard(speech, expected):
    """What is wrong with one step's speech (a list of utterances), or None."""
    said = words(" ".join(speech))
    at = 0
    for phrase, most in expected:
        places = places_of(phrase, said)
        later = [i for i in places if i >= at]
        if not later:
            return f"no {phrase!r} where it belongs"
        if most is not None and len(places) > most:
            return f"{phrase!r} said {len(places)} times, not at most {most}"
        at = later[0] + len(words(phrase))
    return None


def speech_lines(log_text):
    """(time of day in seconds, what) of each "SPEECH OUTPUT" line; most end with the voice."""
    return [(sum(float(part) * unit for part, unit in zip(m.group(1).split(":"), (3600, 60, 1))),
             m.group(2))
            for m in re.finditer(r"^([\d:.]+) - SPEECH OUTPUT: '(.*?)' ?(?:\{.*\})?$",
                                 log_text, re.MULTILINE)]


# --- the session ------------------------------------------------------------------------------

class Session:
    """The X server, the buses, speech-dispatcher, Orca and the program, all private."""

    def __init__(self, program, work):
        self.program = program
        self.work = work
        self.processes = Processes()
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "XDG_", "SPEECHD_", "WAYLAND_", "DBUS_",
                                         "AT_SPI_"))}
        self.env.pop("DISPLAY", None)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        TMPDIR=work, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.debug_log = os.path.join(work, "orca-debug.log")
        self.spoken = os.path.join(work, "spoken.txt")
        self.read_to = 0  # how much of the debug log the steps have taken

    def start(self, command, log):
        return self.processes.start(command, os.path.join(self.work, log), self.env,
                                    stdin=subprocess.DEVNULL)

    def stop(self):
        self.processes.stop(seconds=10)

    def start_server(self):
        # With no key repeated (-r): on a busy machine xdotool may send a key's release so late
        # that the server would take the key as held and repeat it.
        self.env["DISPLAY"] = start_xvfb(
            ["-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-r"], self.env,
            self.processes)

    def start_buses(self):
        # The session bus starts its services (dconf, say) with this fresh home.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.processes.read_line(
            ["dbus-daemon", "--session", "--nofork", "--print-address=FD"], "the session bus",
            self.env)
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "bus.log")
        wait_for("the accessibility bus", 30, self.accessibility_bus_is_up)

    def accessibility_bus_is_up(self):
        # Asking the bus itself for its address would start another launcher.
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        return "boolean true" in reply.stdout

    def start_speech(self):
        """speech-dispatcher with its own configuration and socket, and one output module, the
        generic one, that appends each utterance to a file."""
        config = os.path.join(self.work, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        socket = os.path.join(self.work, "speechd.sock")
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(f'CommunicationMethod "unix_socket"\n'
                       f'SocketPath "{socket}"\n'
                       # The module carries on without libao; with pulse or alsa missing it
                       # gives up.
                       f'AudioOutputMethod "libao"\n'
                       f'LogLevel 3\n'
                       f'LogDir "{self.work}"\n'
                       f'AddModule "generic" "sd_generic" "generic.conf"\n'
                       f'DefaultModule generic\n'
                       f'DefaultLanguage "en"\n')
        with open(os.path.join(config, "modules", "generic.conf"), "w") as conf:
            # The module quotes $DATA for the shell itself.
            conf.write(f"GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> {self.spoken}\"\n"
                       'AddVoice "en" "MALE1" "default"\n'
                       'GenericLanguage "en" "en" "utf-8"\n')
        self.start(["speech-dispatcher", "-s", "-t", "0", "-C", config,
                    "-c", "unix_socket", "-S", socket], "speechd.out")
        wait_for("speech-dispatcher's socket", 30, lambda: os.path.exists(socket))
        self.env["SPEECHD_ADDRESS"] = f"unix_socket:{socket}"

    def start_orca(self):
        prefs = os.path.join(self.env["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs)
        # Orca's stock settings, with braille and sounds off as on a machine without them.
        with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
            json.dump({"general": {"enableBraille": False, "enableSound": False},
                       "profiles": {"default": {"profile": ["Default", "default"],
                                                "pronunciations": {}, "keybindings": {}}},
                       "pronunciations": {}, "keybindings": {}}, conf, indent=4)
        # /usr/bin/python3: another python3 earlier on PATH may not have Orca's modules.
        self.orca = self.start(["/usr/bin/python3", "-c", ORCA_LAUNCHER, self.debug_log, prefs],
                               "orca.out")
        wait_for("Orca to say it is on", 60, self.orca_is_on)
        self.wait_until_said([], "Orca's start")
        self.read_to = os.path.getsize(self.debug_log)

    def orca_is_on(self):
        if self.orca.poll() is not None:
            raise Failure(f"Orca ended with {self.orca.returncode}:\n" + self.tail("orca.out"))
        return any(what == "Screen reader on." for _, what in speech_lines(self.log_text()))

    def start_program(self):
        self.app = self.start([self.program], "app.log")
        self.main = keys.find_window("Form1", 30, self.env)
        if self.main is None:
            raise Failure("no window titled Form1 appeared")
        # No window manager gives it the keyboard, as a desktop would on opening it.
        self.xdotool("windowfocus", "--sync", self.main)

    def close_program(self, wm_close):
        subprocess.run([wm_close, self.main], env=self.env, stdin=subprocess.DEVNULL, check=True)
        try:
            status = self.app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("keyindex did not end within 30 s of closing its window")
        if status != 0:
            raise Failure(f"keyindex ended with {status}, not 0:\n" + self.tail("app.log"))

    def xdotool(self, *args):
        keys.xdotool(self.env, *args, seconds=10)

    # --- Orca's speech ----------------------------------------------------------------------

    def log_text(self, start=0):
        try:
            with open(self.debug_log, "rb") as log:
                log.seek(start)
                return log.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return ""

    def tail(self, name, lines=30):
        try:
            with open(os.path.join(self.work, name), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except FileNotFoundError:
            return ""

    def wait_until_said(self, expected, what):
        """Waits until the speech since the step began holds the expected phrases and Orca's
        log has then been still for QUIET_SECONDS, or the step's deadline has passed."""
        deadline = time.monotonic() + STEP_SECONDS
        size, since = -1, time.monotonic()
        while True:
            now = time.monotonic()
            current = os.path.getsize(self.debug_log)
            if current != size:
                size, since = current, now
            elif now - since >= QUIET_SECONDS:
                speech = [said for _, said in speech_lines(self.log_text(self.read_to))]
                if not expected or misheard(speech, expected[-1:]) is None:
                    return
            if now > deadline:
                return
            if self.app_ended():
                raise Failure(f"keyindex ended during {what}:\n" + self.tail("app.log"))
            if self.orca.poll() is not None:
                raise Failure(f"Orca ended during {what}:\n" + self.tail("orca.out"))
            time.sleep(0.05)

    def app_ended(self):
        app = getattr(self, "app", None)
        return app is not None and app.poll() is not None

    def step(self, keys, expected, name):
        """Presses the keys, waits for Orca, and returns what it said in this step as
        (seconds from the last key to each utterance, the utterance)."""
        began = time.time()
        for number, key in enumerate(keys, 1):
            began = time.time()
            self.xdotool("key", "--clearmodifiers", key)
            if number < len(keys):
                # A user hears one key out before pressing the next.
                self.wait_until_said([], name)
        self.wait_until_said(expected, name)
        with open(self.debug_log, "rb") as log:
            log.seek(self.read_to)
            new = log.read()
        self.read_to += len(new)
        text = new.decode("utf-8", "replace")
        day = time.localtime(began)
        began_in_day = day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec + began % 1
        return [(at - began_in_day, said) for at, said in speech_lines(text)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("wm_close")
    parser.add_argument("--show", action="store_true")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    for tool in ["Xvfb", "xdotool", "dbus-daemon", "speech-dispatcher", "/usr/bin/orca",
                 "/usr/libexec/at-spi-bus-launcher"]:
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (the test command's set-up installs it)",
                  file=sys.stderr)
            return 1
    work = tempfile.mkdtemp(prefix="keyindex-orca-")
    session = Session(os.path.abspath(args.program), work)
    started = time.monotonic()
    try:
        session.start_server()
        session.start_buses()
        session.start_speech()
        session.start_orca()
        session.start_program()
        faults = []
        latest = 0.0
        for name, step_keys, expected in WALK:
            timed = session.step(step_keys, expected, name)
            speech = [said for _, said in timed]
            if timed:
                latest = max(latest, timed[-1][0])
            if args.show:
                print(f"{name}: {speech}"
                      + (f" (last {timed[-1][0]:.2f} s after the key)" if timed else ""))
            fault = misheard(speech, expected)
            if fault:
                faults.append(f"{name}: {fault}; Orca said {speech}")
        session.close_program(os.path.abspath(args.wm_close))
        if not os.path.exists(session.spoken) or "Add key push button." not in open(
                session.spoken, errors="replace").read():
            faults.append("speech-dispatcher's output module never said what Orca spoke")
        if faults:
            raise Failure("what Orca said is wrong:\n  " + "\n  ".join(faults))
        print(f"e2e: Orca read the {len(WALK)} steps of the walk as it should "
              f"({time.monotonic() - started:.0f} s; the latest speech "
              f"{latest:.2f} s after its key)")
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        # What each process of the session said last: where a step hung shows there.
        for name in ("orca.out", "orca-debug.log", "speechd.out", "bus.log", "app.log"):
            print(f"--- {name}, its end:\n{session.tail(name, 15)}", file=sys.stderr)
        return 1
    finally:
        session.stop()
        if args.keep:
            print(f"logs kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
