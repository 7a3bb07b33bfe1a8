"""What the X server takes from and delivers to every client, read through its RECORD extension
as it happens: one record (a dataclass) for each kind of thing noted, the windows' history, and
how far a program's drawings reach.
"""

import dataclasses
import struct
import threading
import time

from Xlib import X, display
from Xlib.ext import record
from Xlib.protocol import rq

from .processes import Failure

# The core requests looked at, by their opcodes, and MIT-SHM's PutImage by its minor one.
MAP_WINDOW, CHANGE_PROPERTY, GET_PROPERTY, SET_INPUT_FOCUS, COPY_AREA, PUT_IMAGE = (
    8, 18, 20, 42, 62, 72)
SHM_PUT_IMAGE = 3


def record_range(core_requests=(0, 0), ext_requests=(0, 0, 0, 0), delivered_events=(0, 0)):
    """One range of what a RECORD context takes from every client."""
    return {"core_requests": core_requests, "core_replies": (0, 0), "ext_requests": ext_requests,
            "ext_replies": (0, 0, 0, 0), "delivered_events": delivered_events,
            "device_events": (0, 0), "errors": (0, 0), "client_started": False,
            "client_died": False}


def drawing_ranges(control):
    """The ranges of the drawing requests that drawing() reads, and MIT-SHM's major opcode (None
    where the server has no MIT-SHM)."""
    shm = control.query_extension("MIT-SHM")
    shm_major = shm.major_opcode if shm and shm.present else None
    ranges = [record_range(core_requests=(PUT_IMAGE, PUT_IMAGE)),
              record_range(core_requests=(COPY_AREA, COPY_AREA))]
    if shm_major is not None:
        ranges.append(record_range(ext_requests=(shm_major, shm_major, SHM_PUT_IMAGE,
                                                 SHM_PUT_IMAGE)))
    return ranges, shm_major


def drawing(major, minor, request, shm_major):
    """Where a drawing request draws, (drawable, x, y, width, height): a PutImage, a CopyArea
    (its destination: Qt draws into a pixmap and copies it to the window) or an MIT-SHM PutImage
    (the part of the shared image put); None for any other request or one cut short."""
    if major == PUT_IMAGE and len(request) >= 24:
        drawable, _, width, height, x, y = struct.unpack_from("<IIHHhh", request, 4)
    elif major == COPY_AREA and len(request) >= 28:
        _, drawable, _, _, _, x, y, width, height = struct.unpack_from("<IIIhhhhHH", request, 4)
    elif major == shm_major and minor == SHM_PUT_IMAGE and len(request) >= 28:
        drawable, _, _, _, _, _, width, height, x, y = struct.unpack_from(
            "<IIHHHHHHhh", request, 4)
    else:
        return None
    return drawable, x, y, width, height


def property_named(request):
    """The window and the property atom a ChangeProperty or GetProperty request names; None where
    it was cut short."""
    return struct.unpack_from("<II", request, 4) if len(request) >= 12 else None


class Recording(threading.Thread):
    """What the X server takes from and delivers to every client in the ranges that
    ranges(control) returns, in the order it does so, from the moment this is made: handed to
    take_requests(major, minor, request, client) (`client`: the resource id base of the client
    that made the request) and take_events(data) on a thread of its own, under
    self.lock (notified after each); self.received is when the data reached this process."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.control = display.Display(name)
        if not self.control.has_extension("RECORD"):
            raise Failure("the X server has no RECORD extension to follow windows with")
        self.context = self.control.record_create_context(0, [record.AllClients],
                                                          self.ranges(self.control))
        self.control.sync()
        self.data = display.Display(name)
        self.lock = threading.Condition()
        self.started = False
        self.received = None
        self.start()
        with self.lock:
            if not self.lock.wait_for(lambda: self.started, timeout=20):
                raise Failure("the X server did not start recording within 20 s")

    def run(self):
        try:
            self.data.record_enable_context(self.context, self.take)
        except Exception:  # the server has gone at the end of the test
            return

    def take(self, reply):
        received = time.monotonic()
        with self.lock:
            self.received = received
            if reply.category == record.StartOfData:
                self.started = True
            elif reply.category == record.FromClient and not reply.client_swapped:
                for major, minor, request in self.requests(reply.data):
                    self.take_requests(major, minor, request, reply.id_base)
            elif reply.category == record.FromServer and not reply.client_swapped:
                self.take_events(reply.data)
            self.lock.notify_all()

    @staticmethod
    def requests(data):
        """Each request in `data` as the core protocol lays it out: a four-byte header first, also
        where it came as a big request (a 32-bit length after a zero one)."""
        while len(data) >= 4:
            length, skip = struct.unpack_from("<H", data, 2)[0] * 4, 0
            if length == 0 and len(data) >= 8:
                length, skip = struct.unpack_from("<I", data, 4)[0] * 4, 4
            if length < 4 + skip:
                return
            yield data[0], data[1], data[:4] + data[4 + skip:length]
            data = data[length:]

    def ranges(self, control):
        raise NotImplementedError

    def take_requests(self, major, minor, request, client):
        pass

    def take_events(self, data):
        pass


# --- what the windows' history holds, one record a thing the server did or was asked ----------

@dataclasses.dataclass(frozen=True)
class Record:
    window: int


class Mapped(Record):
    pass


class Unmapped(Record):
    pass


class AskedToMap(Record):
    """A client asked its manager to map the window."""


@dataclasses.dataclass(frozen=True)
class Created(Record):
    parent: int
    x: int
    y: int
    width: int
    height: int


@dataclasses.dataclass(frozen=True)
class Configured(Record):
    x: int
    y: int
    width: int
    height: int


@dataclasses.dataclass(frozen=True)
class Reparented(Record):
    parent: int
    x: int
    y: int


@dataclasses.dataclass(frozen=True)
class AskedToConfigure(Record):
    """A client's request to its manager; None where it asked nothing of that value."""
    x: object
    y: object
    width: object
    height: object


@dataclasses.dataclass(frozen=True)
class PropertyChanged(Record):
    atom: int


@dataclasses.dataclass(frozen=True)
class Key(Record):
    pressed: bool  # or released
    code: int
    time: int


@dataclasses.dataclass(frozen=True)
class Focus(Record):
    came: bool  # FocusIn, or FocusOut
    detail: int
    mode: int


@dataclasses.dataclass(frozen=True)
class ExtentsSet(Record):
    """A client (`client`: its resource id base) set the window's _NET_FRAME_EXTENTS."""
    values: object  # (left, right, top, bottom), or None where the request was cut short
    client: int


@dataclasses.dataclass(frozen=True)
class ExtentsRead(Record):
    client: int


class WindowHistory(Recording):
    """Every window's creation, sizes and maps in the order the X server made them, as it
    delivered them to any client, recorded through the RECORD extension from before the program
    starts: no event can come and go before it is asked for, however slow the test is."""

    # Creation, reparenting, maps and sizes, and what a client asked its manager for (a place,
    # a map); property changes (who owns a box, what a client changed after its map); and the
    # keys and focus changes each window was given, which tell a key lost from one repeated.
    EVENTS = ((X.CreateNotify, X.ConfigureRequest), (X.PropertyNotify, X.PropertyNotify),
              (X.KeyPress, X.KeyRelease), (X.FocusIn, X.FocusOut))
    # And who set or read a window's _NET_FRAME_EXTENTS, and when: whether the manager had
    # answered the program's frame request before the program last looked.

    def __init__(self, name):
        self.seen = []  # records, in the order the server made them
        super().__init__(name)

    def ranges(self, control):
        self.extents_atom = control.intern_atom("_NET_FRAME_EXTENTS")
        # The marks that sync() makes are delivered to this connection, and so recorded.
        control.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        return ([record_range(delivered_events=events) for events in self.EVENTS] +
                [record_range(core_requests=(CHANGE_PROPERTY, GET_PROPERTY))])

    def take_events(self, data):
        parse = rq.EventField(None).parse_binary_value
        while len(data) >= 32:
            event, data = parse(data, self.data.display, None, None)
            self.note(event)

    def take_requests(self, major, minor, request, client):
        """Notes each setting and reading of _NET_FRAME_EXTENTS."""
        named = property_named(request) if major in (CHANGE_PROPERTY, GET_PROPERTY) else None
        if named is None or named[1] != self.extents_atom:
            return
        window = named[0]
        if major == GET_PROPERTY:
            self.seen.append(ExtentsRead(window, client))
        else:
            values = struct.unpack_from("<4I", request, 24) if len(request) >= 40 else None
            self.seen.append(ExtentsSet(window, values, client))

    def note(self, event):
        record = None
        if event.type == X.CreateNotify:
            record = Created(event.window.id, event.parent.id, event.x, event.y, event.width,
                             event.height)
        elif event.type == X.ConfigureNotify:
            record = Configured(event.window.id, event.x, event.y, event.width, event.height)
        elif event.type == X.MapNotify:
            record = Mapped(event.window.id)
        elif event.type == X.UnmapNotify:
            record = Unmapped(event.window.id)
        elif event.type == X.ReparentNotify:
            record = Reparented(event.window.id, event.parent.id, event.x, event.y)
        elif event.type == X.ConfigureRequest:
            asked = [getattr(event, name) if event.value_mask & bit else None for name, bit in
                     (("x", X.CWX), ("y", X.CWY), ("width", X.CWWidth), ("height", X.CWHeight))]
            record = AskedToConfigure(event.window.id, *asked)
        elif event.type == X.MapRequest:
            record = AskedToMap(event.window.id)
        elif event.type == X.PropertyNotify:
            record = PropertyChanged(event.window.id, event.atom)
        elif event.type in (X.KeyPress, X.KeyRelease):
            record = Key(event.window.id, event.type == X.KeyPress, event.detail, event.time)
        elif event.type in (X.FocusIn, X.FocusOut):
            record = Focus(event.window.id, event.type == X.FocusIn, event.detail, event.mode)
        if record is not None:
            self.seen.append(record)

    def answered_before(self, window_id):
        """Whether the manager had set _NET_FRAME_EXTENTS on a window the program read it from
        (its probes) before the program last read it there ahead of making `window_id`."""
        with self.lock:
            made = next((i for i, e in enumerate(self.seen)
                         if isinstance(e, Created) and e.window == window_id), len(self.seen))
            before = self.seen[:made]
        last_read = {}
        for number, seen in enumerate(before):
            if isinstance(seen, ExtentsRead) and seen.window != window_id:
                last_read[seen.window] = number
        return any(isinstance(seen, ExtentsSet) and number < last_read.get(seen.window, -1)
                   for number, seen in enumerate(before))

    def input_since(self, start, key_name):
        """What a failure needs to tell where keys went: the keys and focus changes delivered
        after the first `start` records of the history, and the windows made meanwhile, in
        order; `key_name` names a key code."""
        self.sync()
        with self.lock:
            later = self.seen[start:]
        told, info = [], self.control.display.info
        for seen in later:
            if isinstance(seen, Key):
                told.append(f"{key_name(seen.code)} {'press' if seen.pressed else 'release'} "
                            f"on {seen.window:#x} at {seen.time}")
            elif isinstance(seen, Focus):
                told.append(f"focus {'in' if seen.came else 'out'} on {seen.window:#x} "
                            f"(detail {seen.detail}, mode {seen.mode})")
            elif isinstance(seen, Created) and seen.parent == self.control.screen().root.id and (
                    seen.window & ~info.resource_id_mask) != info.resource_id_base:  # no mark
                told.append(f"{seen.window:#x} made")
        return ", ".join(told) or "nothing"

    def property_changes(self, window_id, atom):
        """Where in the window's records (as events() gives them) `atom` changed, and where the
        window was first mapped (None when it was not)."""
        found = self.events(window_id)
        mapped = next((i for i, e in enumerate(found) if isinstance(e, Mapped)), None)
        return [i for i, e in enumerate(found)
                if isinstance(e, PropertyChanged) and e.atom == atom], mapped

    def sync(self, seconds=20):
        """Returns once every event the server made before this call is in the history."""
        with self.lock:
            start = len(self.seen)
        # Xlib gives a new window the id of the one it destroyed last, so every mark has the id
        # of the one before: only its creation after this call counts.
        mark = self.control.screen().root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        self.control.sync()
        with self.lock:
            if not self.lock.wait_for(lambda: any(isinstance(e, Created) and e.window == mark.id
                                                  for e in self.seen[start:]), seconds):
                raise Failure(f"the X server's record fell {seconds} s behind")
        mark.destroy()
        self.control.sync()

    def events(self, window_id):
        """The window's records in order, each once where it came again straight after."""
        with self.lock:
            found = []
            for seen in self.seen:
                if seen.window == window_id and (not found or found[-1] != seen):
                    found.append(seen)
            return found

    def of(self, window_id):
        """The window's sizes from its creation on: ("create" | "configure" | "map", width,
        height), a map with the size it was mapped at."""
        sizes = []
        for seen in self.events(window_id):
            if isinstance(seen, Created):
                sizes.append(("create", seen.width, seen.height))
            elif isinstance(seen, Configured):
                sizes.append(("configure", seen.width, seen.height))
            elif isinstance(seen, Mapped) and sizes:
                sizes.append(("map",) + sizes[-1][1:])
        return sizes

    def asked(self, window_id):
        """What the window's client asked of its manager up to its first request to be mapped:
        the place and size of its client area, the properties it changed after that request and
        the places it asked for after it; None while it has not asked to be mapped."""
        place, size = [None, None], [None, None]
        with self.lock:
            mine = [e for e in self.seen if e.window == window_id]
        for number, seen in enumerate(mine):
            if isinstance(seen, (Created, AskedToConfigure)):
                place = [seen.x if seen.x is not None else place[0],
                         seen.y if seen.y is not None else place[1]]
                size = [seen.width or size[0], seen.height or size[1]]
            elif isinstance(seen, AskedToMap):
                later = {self.control.get_atom_name(e.atom) for e in mine[number:]
                         if isinstance(e, PropertyChanged)}
                moves = [(e.x, e.y) for e in mine[number:]
                         if isinstance(e, AskedToConfigure) and (e.x, e.y) != (None, None)]
                return tuple(place), tuple(size), later, moves
        return None

    def count(self):
        with self.lock:
            return len(self.seen)

    def places_since(self, window_id, start):
        """The places (x, y) the window was told it is at, after the first `start` records of
        the history: a manager tells a framed client its place on the screen when it moves
        the frame (a synthetic ConfigureNotify), and the client's toolkit learns it from that."""
        with self.lock:
            return [(e.x, e.y) for e in self.seen[start:]
                    if isinstance(e, Configured) and e.window == window_id]

    def unmapped_since(self, window_id, start):
        """Whether the window was unmapped after the first `start` records of the history."""
        with self.lock:
            return any(isinstance(e, Unmapped) and e.window == window_id
                       for e in self.seen[start:])

    def moves_after_map(self, window_id, client_id=None, before=None):
        """The places a child of the root went to after it was first shown, until it was first
        unmapped or the history had `before` records: [] for a window that stayed where it was
        shown. A frame holding `client_id` is shown when the client is mapped: a manager may map
        its frame before it places it (mutter), or map it at a size of 1x1 (KWin), and neither
        shows anything."""
        with self.lock:
            seen = self.seen[:before]
        shown_by = client_id or window_id
        place, shown, moves = None, False, []
        for e in seen:
            if e.window == window_id and isinstance(e, (Created, Configured)):
                if shown and place is not None and (e.x, e.y) != place:
                    moves.append((e.x, e.y))
                place = (e.x, e.y) if (e.width, e.height) != (1, 1) else None
            elif e.window == shown_by and isinstance(e, Mapped):
                shown = True
            elif e.window in (window_id, shown_by) and isinstance(e, Unmapped) and shown:
                break
        return moves


class Drawings(Recording):
    """How far the program's own drawings into each window reach: the places its image requests
    (PutImage, CopyArea, MIT-SHM's PutImage) name, recorded through the RECORD extension from
    before the program starts. The server's damage reports would count the server's own filling
    of a window's new pixmap on a map or a resize (Xwayland does), which no program controls."""

    def __init__(self, name):
        self.reach = {}  # window id: (width, height) reached so far
        super().__init__(name)

    def ranges(self, control):
        ranges, self.shm = drawing_ranges(control)
        return ranges

    def take_requests(self, major, minor, request, client):
        drawn = drawing(major, minor, request, self.shm)
        if drawn is None:
            return
        drawable, x, y, width, height = drawn
        reached = self.reach.get(drawable, (0, 0))
        self.reach[drawable] = (max(reached[0], x + width), max(reached[1], y + height))

    def of(self, window_id):
        with self.lock:
            return self.reach.get(window_id)
