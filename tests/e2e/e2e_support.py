"""What the end-to-end scripts share: waiting on state with a deadline, starting a server that
tells where it listens on a pipe (Xvfb's -displayfd, dbus-daemon's --print-address), and an Xvfb
on a display number of its own."""

import os
import random
import subprocess
import time


class Failure(Exception):
    pass


def wait_for(what, seconds, probe, interval=0.02):
    """Calls probe until it returns something true and returns that; fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds} s waiting for {what}")
        time.sleep(interval)


def read_line_from(command, what, env, processes, seconds=30, cwd=None):
    """Starts `command` (in folder `cwd`), in which "FD" stands for the pipe it writes one line
    to, adds it to `processes`, and returns that line; fails when it writes none within
    `seconds`."""
    read, write = os.pipe()
    process = subprocess.Popen(
        [part.replace("FD", str(write)) for part in command], pass_fds=[write],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=env, cwd=cwd, start_new_session=True)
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


def start_xvfb(arguments, env, processes):
    """Starts an Xvfb with `arguments` (its screen and such), adds it to `processes` and returns
    its DISPLAY (see start_on_free_display)."""
    return start_on_free_display(lambda number: ["Xvfb", f":{number}", "-displayfd", "FD",
                                                 *arguments], "Xvfb", env, processes)


def start_on_free_display(command, what, env, processes, tries=20, cwd=None):
    """Starts the X server command(number) (with "FD" for its -displayfd) on a display number
    drawn at random from far above those a desktop session takes, adds it to `processes` and
    returns its DISPLAY. The lowest free number, which the server would pick itself, is the one
    a test that has just ended had: a process of that test's desktop that outlives it (a
    manager restarted by its crash handler, say) would join this server, take the focus and
    manage its windows. A number in use makes the server exit at once, and another is drawn."""
    for _ in range(tries):
        number = random.randrange(1000, 30000)
        try:
            return ":" + read_line_from(command(number), what, env, processes, cwd=cwd)
        except Failure:
            continue
    raise Failure(f"{what} did not start on any of {tries} display numbers")
