"""Processes of a test, each in a process group of its own so that ending it ends all it started,
and waits on real state with a deadline. Standard library only.
"""

import os
import signal
import subprocess
import time


class Failure(Exception):
    """Something a test found wrong, or a part of its world that did not come about."""


class TimedOut(Failure):
    """A wait that passed its deadline; `last` is what its probe returned last."""

    def __init__(self, message, last):
        super().__init__(message)
        self.last = last


def wait_for(what, seconds, probe, interval=0.02, between=None):
    """Calls probe until it returns something true and returns that; raises TimedOut after
    `seconds`. `between`, where given, runs after each look that found nothing (an event loop's
    pending events, say), before the pause of `interval` seconds."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimedOut(f"timed out after {seconds} s waiting for {what}", value)
        if between is not None:
            between()
        time.sleep(interval)


def end(process, how=signal.SIGTERM, seconds=5):
    """Sends `how` to the process's group and waits for the process to end."""
    try:
        os.killpg(process.pid, how)
    except ProcessLookupError:
        pass
    process.wait(timeout=seconds)


def read_line_from(command, what, env, processes, seconds=30):
    """Starts `command`, in which "FD" stands for the pipe it writes one line to, adds it to
    `processes`, and returns that line; fails when it writes none within `seconds`."""
    read, write = os.pipe()
    process = subprocess.Popen(
        [part.replace("FD", str(write)) for part in command], pass_fds=[write],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=env, start_new_session=True)
    processes.append(process)
    os.close(write)
    line = b""
    deadline = time.monotonic() + seconds
    while not line.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 256)
        if not chunk:
            break
        line += chunk
    os.close(read)
    if not line.strip():
        raise Failure(f"{what} did not start")
    return line.decode().strip()


class Processes(list):
    """The processes a test started, each the leader of its own group; stop() ends them all,
    the last started first, as a desktop is taken down."""

    def start(self, command, log, env, **options):
        """Starts `command` with its output and errors in the file `log` (None: discarded)."""
        out = open(log, "w") if log else subprocess.DEVNULL
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=env,
                                   start_new_session=True, **options)
        self.append(process)
        return process

    def read_line(self, command, what, env, seconds=30):
        """read_line_from, for one of these processes."""
        return read_line_from(command, what, env, self, seconds)

    def stop(self, seconds=5):
        """Asks every group still led by a running process to end, then kills those whose
        leader has not ended within `seconds`."""
        for process in reversed(self):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in self:
            try:
                process.wait(timeout=seconds)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
