"""What the end-to-end scripts share: waiting on state with a deadline, and starting a server
that tells where it listens on a pipe (Xvfb's -displayfd, dbus-daemon's --print-address)."""

import os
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
