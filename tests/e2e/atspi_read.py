"""Reads the running keyindex window over the AT-SPI bus, as a screen reader does, and checks
what it reads: the window's role and name, the grid's headers, rows and focused cell, the spin
edits' values after typing and stepping, and every control's extents in screen pixels.

Usage: /usr/bin/python3 atspi_read.py SCALE READY_FILE
Start it before the program: it listens for every event it checks, writes READY_FILE once the
registry has them, and then waits for the window Form1. SCALE is the QT_SCALE_FACTOR the
program runs with. Keys go to the program through xdotool, on the DISPLAY of the environment.
Exits non-zero on any failure.
"""

import subprocess
import sys

import pyatspi
from gi.repository import Gio, GLib

from harness import keys as harness_keys
from harness.processes import TimedOut
from harness.processes import wait_for as wait_until

SCALE = int(sys.argv[1])
READY_FILE = sys.argv[2]
WINDOW = None  # Form1's X window, once it is shown
TIMEOUT = 30  # seconds for anything to come about, generous for a slow machine
# A call over the bus gives up after 0.8 s unless told otherwise, which a busy machine exceeds:
# a listener registered while the registry starts would be lost without a word.
pyatspi.setTimeout(TIMEOUT * 1000, TIMEOUT * 1000)

# The form file's client-area geometry (left, top, width, height) at 96 dpi.
LAYOUT = {
    ("push button", "Create Index"): (24, 8, 75, 25),
    ("text", "Text key part:"): (120, 40, 121, 21),
    ("spin button", "Binary key part:"): (360, 40, 121, 22),
    ("push button", "Add key"): (704, 40, 75, 25),
    ("push button", "List"): (24, 136, 75, 25),
    ("table", "Index entries"): (32, 176, 457, 337),
    ("spin button", "Index:"): (560, 40, 121, 22),
}

failures = []

# What the program told of the events checked, from its start on: a program sends an event only
# while a listener for it is registered, and learns of one registered later only some time after.
heard = {"focused": [], "value": [], "name": []}
LISTENERS = {
    "object:state-changed:focused": lambda event: heard["focused"].append(
        event.source.getIndexInParent())
    if event.detail1 == 1 and event.source.getRoleName() == "table cell" else None,
    "object:property-change:accessible-value": lambda event: heard["value"].append(
        event.source.queryValue().currentValue)
    if event.source.name == "Binary key part:" else None,
    "object:property-change:accessible-name": lambda event: heard["name"].append(
        event.source.getIndexInParent())
    if event.source.getRoleName() == "table cell" else None,
}


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def run_pending_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, timeout=TIMEOUT):
    """Runs the AT-SPI events while `condition` is false; returns its last value."""
    try:
        return wait_until("a condition", timeout, condition, interval=0.05,
                          between=run_pending_events)
    except TimedOut as timed_out:
        return timed_out.last


def listen():
    """Registers every listener, and returns once the registry holds them all: a program that
    starts after that sends their events from its first moment."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), 0, -1, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    listening = [False]

    def registered():
        # The first call starts the registry; one that goes while it starts is asked again, and
        # the listeners registered again with the one that runs then.
        try:
            events = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                   "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                                   0, TIMEOUT * 1000, None).unpack()[0]
        except GLib.Error:
            listening[0] = False
            return False
        if not listening[0]:
            for kind, listener in LISTENERS.items():
                pyatspi.Registry.deregisterEventListener(listener, kind)
                pyatspi.Registry.registerEventListener(listener, kind)
            listening[0] = True
            return False
        # The registry holds them as "Object:StateChanged:Focused".
        names = {name.lower() for _, name in events}
        return all(kind.replace("-", "") in names for kind in LISTENERS)
    if not wait_for(registered):
        sys.exit("FAIL the registry does not hold this script's listeners")


def find_window():
    global WINDOW
    WINDOW = harness_keys.find_window("Form1", TIMEOUT)
    if WINDOW is None:
        sys.exit("FAIL no window titled Form1 appeared")
    harness_keys.xdotool(None, "windowfocus", "--sync", WINDOW, seconds=TIMEOUT)


def keys(*names):
    harness_keys.xdotool(None, "key", "--delay", "30", *names)


def find_application():
    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "keyindex" and app.childCount > 0:
                return app
        return None

    app = wait_for(found)
    if app is None:
        sys.exit("FAIL keyindex did not appear on the accessibility bus")
    return app


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRoleName() != "table":  # a table's cells are read through its table
            yield from descendants(child)


def control(frame, role, name):
    for node in descendants(frame):
        if node.getRoleName() == role and node.name == name:
            return node
    sys.exit(f"FAIL no {role} named {name!r}")


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def x_geometry(window=None):
    """The window's client area on the screen, in screen pixels, as X has it."""
    info = subprocess.run(["xwininfo", "-id", window or WINDOW], check=True, capture_output=True,
                          text=True).stdout
    field = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        field[key] = value.strip()
    return (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
            int(field["Width"]), int(field["Height"]))


def is_focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def focused_cells(table):
    cells = []
    for row in range(table.nRows):
        for column in range(table.nColumns):
            if is_focused(table.getAccessibleAt(row, column)):
                cells.append((row, column))
    return cells


def check_window(frame):
    check(frame.getRoleName() == "frame", f"window role is 'frame' (reads {frame.getRoleName()!r})")
    check(frame.name == "Form1", f"window name is 'Form1' (reads {frame.name!r})")


def check_extents(frame):
    window = x_geometry()
    check(extents(frame) == window,
          f"window extents {extents(frame)} are its X geometry {window} at scale {SCALE}")
    for (role, name), (left, top, width, height) in LAYOUT.items():
        node = control(frame, role, name)
        expected = (window[0] + left * SCALE, window[1] + top * SCALE, width * SCALE,
                    height * SCALE)
        check(extents(node) == expected, f"{role} {name!r} extents {extents(node)} == {expected}")
        x, y = expected[0] + expected[2] // 2, expected[1] + expected[3] // 2
        hit = frame.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        check(hit is not None and hit.name == name and hit.getRoleName() == role,
              f"the point {x},{y} is on {role} {name!r} (reads {hit and hit.name!r})")


def check_grid_headers(grid):
    table = grid.queryTable()
    check((table.nRows, table.nColumns) == (4, 3),
          f"grid has 4 data rows of 3 columns (reads {table.nRows} x {table.nColumns})")
    headings = ["Text part", "Binary part", "Index"]
    for column, heading in enumerate(headings):
        header = table.getColumnHeader(column)
        read = header.name if header else None
        check(read == heading, f"column {column} header is {heading!r} (reads {read!r})")
        description = table.getColumnDescription(column)
        check(description == heading,
              f"column {column} description is {heading!r} (reads {description!r})")
    for row in range(table.nRows):
        header = table.getRowHeader(row)
        check(header is None, f"row {row} has no header (reads {header and header.name!r})")
        check(table.getRowDescription(row) == "", f"row {row} has no description")
    cell = table.getAccessibleAt(0, 0)
    box = extents(cell)
    grid_box = extents(grid)
    check(box[2:] == (300 * SCALE, 24 * SCALE) and box[0] >= grid_box[0] and box[1] >= grid_box[1],
          f"first data cell is 300 x 24 at scale {SCALE}, inside the grid (reads {box})")


def selected_cells(table):
    return [(row, column) for row in range(table.nRows) for column in range(table.nColumns)
            if table.getAccessibleAt(row, column).getState().contains(pyatspi.STATE_SELECTED)]


def check_grid_focus(frame, grid):
    table = grid.queryTable()
    create = control(frame, "push button", "Create Index")
    check(wait_for(lambda: is_focused(create)), "the focus starts on Create Index")
    check(focused_cells(table) == [], f"no cell focused on Create Index ({focused_cells(table)})")
    keys("Tab", "Tab", "Tab", "Tab", "Tab")  # Edit1, SpinEdit1, Add key, List, the grid
    check(wait_for(lambda: is_focused(grid)), "Tab reaches the grid")
    check(wait_for(lambda: focused_cells(table) == [(0, 0)]),
          f"in the grid only the current cell is focused ({focused_cells(table)})")

    # Moving the current cell tells the screen reader which cell has the focus now: the table's
    # child at the cell's place among all cells, headings first.
    focus_events = heard["focused"]
    focus_events.clear()
    keys("Down", "Right")
    check(wait_for(lambda: focused_cells(table) == [(1, 1)]),
          f"Down, Right: only the cell at row 1, column 1 is focused ({focused_cells(table)})")
    check(selected_cells(table) == [(1, 1)], f"and only it is selected ({selected_cells(table)})")
    expected_child = (1 + 1) * table.nColumns + 1  # below the heading row
    check(wait_for(lambda: expected_child in focus_events),
          f"a focus event names that cell, child {expected_child} ({focus_events})")
    keys("Tab")
    index = control(frame, "spin button", "Index:")
    check(wait_for(lambda: is_focused(index)), "Tab leaves the grid for SpinEdit2")
    check(focused_cells(table) == [], f"no cell focused after Tab left ({focused_cells(table)})")
    check(selected_cells(table) == [(1, 1)],
          f"the current cell stays selected, as drawn ({selected_cells(table)})")


def check_spin_values(frame):
    spin = control(frame, "spin button", "Binary key part:")
    value = spin.queryValue()
    check((value.minimumValue, value.maximumValue, value.minimumIncrement)
          == (-2147483648, 2147483647, 1),
          f"spin edit limits are 32-bit and its step 1 (reads {value.minimumValue},"
          f" {value.maximumValue}, {value.minimumIncrement})")
    keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")  # the grid, List, Add key, SpinEdit1
    check(wait_for(lambda: is_focused(spin)), "Backtab reaches SpinEdit1")

    changes = heard["value"]
    changes.clear()
    editable = spin.queryEditableText()
    text = spin.queryText()
    for typed, key, expected in [("42", None, 42), ("-7", None, -7), ("$FF", None, 255),
                                 ("41", "Up", 42), ("0", "Down", -1),
                                 ("2147483647", None, 2147483647), ("12abc", None, 0)]:
        editable.setTextContents(typed)
        if key:
            keys(key)
        shown = typed if key is None else str(expected)
        read = wait_for(lambda: value.currentValue == expected and
                        text.getText(0, -1) == shown)
        check(read, f"spin edit text {typed!r}{' then ' + key if key else ''} reads"
                    f" {expected} (reads {value.currentValue}, text {text.getText(0, -1)!r})")
        if key:
            check(wait_for(lambda: expected in changes),
                  f"a value-changed event with {expected} follows {key} ({changes})")
        changes.clear()


def showing_alert(app):
    for child in app:
        if child is not None and child.getRoleName() == "alert" and child.getState().contains(
                pyatspi.STATE_SHOWING):
            return child
    return None


def labels(node):
    return [child.name for child in descendants(node) if child.getRoleName() == "label"
            and child.getState().contains(pyatspi.STATE_SHOWING)]


def box_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^keyindex$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if len(found) == 1 else None


def check_trace_boxes(app, frame):
    """Create Index, then Add key: the five trace boxes, each read and answered by Enter."""
    keys("shift+Tab", "shift+Tab", "Return")  # from SpinEdit1 to Create Index, pressed
    create = control(frame, "push button", "Create Index")
    check(wait_for(lambda: is_focused(create)), "Backtab reaches Create Index")
    keys("Tab", "Tab", "Tab", "Return")  # Add key
    for number in range(1, 6):
        text = f"a{number}"
        box = wait_for(lambda: (lambda alert: alert if alert and text in labels(alert)
                                else None)(showing_alert(app)))
        check(box is not None, f"trace box {text!r} is read as an alert"
                               f" (reads {showing_alert(app) and labels(showing_alert(app))})")
        if box is None:
            return
        check(box.name == "keyindex", f"trace box is named 'keyindex' (reads {box.name!r})")
        if number == 1:
            window = wait_for(box_window)
            check(window is not None and extents(box) == x_geometry(window),
                  f"trace box extents {extents(box)} are its X geometry"
                  f" {window and x_geometry(window)} at scale {SCALE}")
            ok = next((c for c in descendants(box) if c.getRoleName() == "push button"), None)
            inside = ok is not None and all(
                a <= b for a, b in [(extents(box)[0], extents(ok)[0]),
                                    (extents(box)[1], extents(ok)[1]),
                                    (extents(ok)[0] + extents(ok)[2],
                                     extents(box)[0] + extents(box)[2]),
                                    (extents(ok)[1] + extents(ok)[3],
                                     extents(box)[1] + extents(box)[3])])
            check(inside and extents(ok)[3] == 24 * SCALE,
                  f"its OK button {ok and extents(ok)} lies in the box, {24 * SCALE} high")
        keys("Return")
        check(wait_for(lambda: showing_alert(app) is None or text not in labels(
            showing_alert(app))), f"Enter closes trace box {text!r}")


def check_list_renames_cells(frame):
    """List blanks the data rows; the screen reader hears of every cell's new name."""
    renamed = heard["name"]
    # With no window manager, nothing gives the window back the keyboard after a box.
    harness_keys.xdotool(None, "windowfocus", "--sync", WINDOW, seconds=TIMEOUT)
    add = control(frame, "push button", "Add key")
    check(wait_for(lambda: is_focused(add)), "the focus is back on Add key after the boxes")
    renamed.clear()
    keys("Tab", "Return")  # from Add key to List, pressed
    data_cells = set(range(3, 15))  # rows 1 to 4 of 3 columns, after the headings
    check(wait_for(lambda: data_cells <= set(renamed)),
          f"List tells the new names of all 12 data cells (told {sorted(set(renamed))})")
    check(not set(renamed) - data_cells, "and of no heading")


def main():
    listen()
    with open(READY_FILE, "w") as ready:
        ready.write("listening\n")
    find_window()
    app = find_application()
    frame = wait_for(lambda: next((c for c in app if c and c.getRoleName() in
                                   ("frame", "filler", "window")), None))
    check_window(frame)
    grid = control(frame, "table", "Index entries")
    check_extents(frame)
    check_grid_headers(grid)
    check_grid_focus(frame, grid)
    check_spin_values(frame)
    check_trace_boxes(app, frame)
    check_list_renames_cells(frame)
    if failures:
        print(f"{len(failures)} failed at scale {SCALE}", file=sys.stderr)
        sys.exit(1)
    print(f"atspi: all read as a screen reader should at scale {SCALE}")


main()
