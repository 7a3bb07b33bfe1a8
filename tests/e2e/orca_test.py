#!/usr/bin/python3
"""What the screen reader Orca says of keyindex, step by step, as a blind user walks the window.

Starts a private X server (Xvfb), the accessibility bus on the session bus this script runs on
(dbus-run-session gives it one of its own), a private speech-dispatcher whose only output
module writes every utterance to a file, Orca with a fresh home and stock settings (braille and
sounds off), and then the built program as on a user's desktop: accessibility is not forced on,
Orca switches it on. The walk presses keys through the X server (xdotool) and, after each step,
waits for Orca to fall quiet; what Orca spoke in that step (the "SPEECH OUTPUT" lines of its
debug log) must hold the expected phrases, in order, and those said once no more than once.

Usage: orca_test.py KEYINDEX [--show]   (--show prints every step's speech)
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

# After a step Orca has said all it will once its log has been still this long. Measured on
# 2 cores with the rest of the suite running: the longest gap within one step's speech was
# well under half of it.
QUIET_SECONDS = 1.2
STEP_DEADLINE_SECONDS = 30

# Orca as /usr/bin/orca starts it, minus two things that reach outside this test: that script
# refuses to start while any process of this user is called "orca", and --replace kills them.
# So this one keeps the name of its interpreter.
ORCA_LAUNCHER = r"""
import sys
debug_file, prefs = sys.argv[1], sys.argv[2]
sys.argv[1:] = []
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


class Failure(Exception):
    pass


def wait_for(what, seconds, probe, interval=0.05):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds} s waiting for {what}")
        time.sleep(interval)


class Session:
    """The X server, the accessibility bus, speech-dispatcher, Orca and the program."""

    def __init__(self, program, work):
        self.program = program
        self.work = work
        self.processes = []
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "XDG_", "SPEECHD_", "WAYLAND_"))}
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.debug_log = os.path.join(work, "orca-debug.log")
        self.spoken = os.path.join(work, "spoken.txt")
        self.read_to = 0  # how far the debug log has been read

    def start(self, command, log, **kwargs):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=open(log, "w"),
                                   stderr=subprocess.STDOUT, env=self.env,
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    # --- starting -------------------------------------------------------------------------

    def start_server(self):
        read, write = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-dpi", "96",
             "-nolisten", "tcp"],
            pass_fds=[write], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(server)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def bus_is_up(self):
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            env=self.env, capture_output=True, text=True)
        return "boolean true" in reply.stdout

    def start_accessibility_bus(self):
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   os.path.join(self.work, "bus.log"))
        wait_for("the accessibility bus", 30, self.bus_is_up)

    def start_speech(self):
        """speech-dispatcher with one output module, the generic one, that appends each
        utterance to a file. It has its own configuration and socket."""
        config = os.path.join(self.work, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        socket = os.path.join(self.work, "speechd.sock")
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(f'CommunicationMethod "unix_socket"\n'
                       f'SocketPath "{socket}"\n'
                       # The module wants an audio method it can open or one it may do
                       # without; with pulse or alsa missing it gives up.
                       f'AudioOutputMethod "libao"\n'
                       f'LogLevel 3\n'
                       f'LogDir "{self.work}"\n'
                       f'AddModule "generic" "sd_generic" "generic.conf"\n'
                       f'DefaultModule generic\n'
                       f'DefaultLanguage "en"\n')
        with open(os.path.join(config, "modules", "generic.conf"), "w") as conf:
            conf.write("GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >>"
                       f" {self.spoken}\"\n"
                       'AddVoice "en" "MALE1" "default"\n'
                       'GenericLanguage "en" "en" "utf-8"\n')
        self.start(["speech-dispatcher", "-s", "-t", "0", "-C", config,
                    "-c", "unix_socket", "-S", socket],
                   os.path.join(self.work, "speechd.out"))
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
                               os.path.join(self.work, "orca.out"))
        wait_for("Orca to start", 60, lambda: self.orca_said_ready())

    def orca_said_ready(self):
        if self.orca.poll() is not None:
            raise Failure(f"Orca ended with {self.orca.returncode}:\n" + self.tail("orca.out"))
        return "SPEECH OUTPUT: 'Screen reader on.'" in self.log_text()

    def start_program(self):
        self.app = self.start([self.program], os.path.join(self.work, "app.log"))
        found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible",
                                "--limit", "1", "--name", "^Form1$"],
                               env=self.env, capture_output=True, text=True)
        if found.returncode != 0:
            raise Failure("no window titled Form1 appeared")
        self.main = found.stdout.split()[0]
        # No window manager gives it the keyboard, as a desktop would on opening it.
        subprocess.run(["timeout", "10", "xdotool", "windowfocus", "--sync", self.main],
                       env=self.env, check=True)

    # --- Orca's speech ----------------------------------------------------------------------

    def log_text(self):
        try:
            with open(self.debug_log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def tail(self, name, lines=30):
        try:
            with open(os.path.join(self.work, name), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except FileNotFoundError:
            return ""

    def wait_quiet(self):
        """Waits until Orca's log has not grown for QUIET_SECONDS."""
        deadline = time.monotonic() + STEP_DEADLINE_SECONDS
        size, since = -1, time.monotonic()
        while True:
            now = time.monotonic()
            current = os.path.getsize(self.debug_log)
            if current != size:
                size, since = current, now
            elif now - since >= QUIET_SECONDS:
                return
            if now > deadline:
                raise Failure(f"Orca's log did not fall quiet within {STEP_DEADLINE_SECONDS} s")
            time.sleep(0.05)

    def speech_since_last(self):
        with open(self.debug_log, "rb") as log:
            log.seek(self.read_to)
            text = log.read()
        self.read_to += len(text)
        # "SPEECH OUTPUT: 'what' " and then, for most, the voice it is said in.
        return [m.group(1) for m in
                re.finditer(r"SPEECH OUTPUT: '(.*?)' ?(?:\{.*\})?$",
                            text.decode("utf-8", "replace"), re.MULTILINE)]

    def step(self, keys):
        for key in keys:
            if key.startswith("click "):
                _, x, y = key.split()
                command = ["xdotool", "mousemove", "--window", self.main, x, y, "click", "1"]
            else:
                command = ["xdotool", "key", "--clearmodifiers", key]
            subprocess.run(command, env=self.env, check=True)
            # Orca has spoken of one key before the next comes, as with a user who listens.
            self.wait_quiet()
        if not keys:
            self.wait_quiet()


# The walk: a step's name, its keys ("click X Y" clicks at X, Y in the main window), and what
# Orca says in it: phrases that must come in this order (their words in order, case
# ignored), each with how many times it is said at most (None: any number of times).
NO_INDEX = "There is no index yet: press Create Index first"
WALK = [
    ("the window appears", [], [("Form1 frame", None), ("Create Index push button", 1)]),
    ("Tab to Edit1", ["Tab"], [("Text key part: text", 1)]),
    ("Tab to SpinEdit1", ["Tab"], [("Binary key part: 0 spin button", 1)]),
    ("Up", ["Up"], [("1", 1)]),
    ("Down", ["Down"], [("0", 1)]),
    ("Down again", ["Down"], [("-1", 1)]),
    ("Tab to Add key", ["Tab"], [("Add key push button", 1)]),
] + [
    (f"Enter on Add key without an index: box {text}", ["Return"],
     [("alert keyindex", 1), (text, 1), ("OK push button", 1)])
    for text in ["a1", "a2", "a3", "a4"]
] + [
    ("Enter: the error box", ["Return"],
     [("alert keyindex", 1), (NO_INDEX, 1), ("OK push button", 1)]),
    ("Enter: back in the window", ["Return"], [("Form1 frame", None), ("Add key push button", 1)]),
    ("Tab to List", ["Tab"], [("List push button", 1)]),
    ("Tab to the grid", ["Tab"],
     [("Index entries", None), ("table with 4 rows 3 columns", None)]),
    ("first Right in the grid", ["Right"], [("Binary part column header", 1)]),
    ("Left", ["Left"], [("Text part column header", 1)]),
    ("Tab to SpinEdit2", ["Tab"], [("Index: 0 spin button", 1)]),
    ("Shift+Tab back to the grid", ["shift+Tab"], [("Index entries", None)]),
    ("first Right after it", ["Right"], [("Binary part column header", 1)]),
    ("Shift+Tab to List", ["shift+Tab"], [("List push button", 1)]),
    ("a click on the grid's third column", ["click 360 240"], [("Index entries", None)]),
    ("first Left after it", ["Left"], [("Binary part column header", 1)]),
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


def words(text):
    return re.findall(r"-?\w+", text.lower())


def runs_of(phrase, said):
    """Where the words of `phrase` stand together in the word list `said`."""
    want = words(phrase)
    return [i for i in range(len(said) - len(want) + 1) if said[i:i + len(want)] == want]


def misheard(speech, expected):
    """What is wrong with one step's speech (a list of utterances), or None."""
    said = words(" ".join(speech))
    at = 0
    for phrase, most in expected:
        runs = runs_of(phrase, said)
        later = [i for i in runs if i >= at]
        if not later:
            return f"no {phrase!r} where it belongs"
        if most is not None and len(runs) > most:
            return f"{phrase!r} said {len(runs)} times, not {most}"
        at = later[0] + len(words(phrase))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--show", action="store_true")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="keyindex-orca-")
    session = Session(os.path.abspath(args.program), work)
    try:
        session.start_server()
        session.start_accessibility_bus()
        session.start_speech()
        session.start_orca()
        session.wait_quiet()
        session.speech_since_last()
        session.start_program()
        faults = []
        for name, keys, expected in WALK:
            session.step(keys)
            speech = session.speech_since_last()
            if args.show:
                print(f"{name}: {speech}")
            fault = misheard(speech, expected)
            if fault:
                faults.append(f"{name}: {fault}; Orca said {speech}")
        if faults:
            raise Failure("what Orca said is wrong:\n  " + "\n  ".join(faults))
        print(f"e2e: Orca read all {len(WALK)} steps of the walk as it should")
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        session.stop()
        if args.keep:
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
