"""The names the end-to-end scripts first shared, kept for scripts that import them from here:
they live in the harness package now (harness/processes.py, harness/xserver.py)."""

from harness.processes import Failure, read_line_from, wait_for  # noqa: F401
from harness.xserver import start_xvfb  # noqa: F401
