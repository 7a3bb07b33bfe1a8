#include "toolkit/desktop/x11_window_manager.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "toolkit/desktop/x11_connection.h"

namespace toolkit::x11 {
namespace {

xcb_get_property_cookie_t AskFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
  return AskCardinals(connection, window, Atom(connection, "_NET_FRAME_EXTENTS"),
                      XCB_ATOM_CARDINAL);
}

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
std::optional<QMargins> FrameExtentsReply(xcb_connection_t* connection,
                                          xcb_get_property_cookie_t asked) {
  const QList<uint32_t> items = CardinalsReply(connection, asked, XCB_ATOM_CARDINAL);
  if (items.size() != 4) return std::nullopt;
  const auto side = [&](int i) { return static_cast<int>(static_cast<int32_t>(items[i])); };
  return QMargins(side(0), side(2), side(1), side(3));
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
  return FrameExtentsReply(connection, AskFrameExtents(connection, window));
}

// The check window the root named last time, so that the usual check, the same manager as
// before, takes one round trip: that window is asked about together with the root.
xcb_window_t last_manager = XCB_WINDOW_NONE;

// The requests a check begins with: the root's _NET_SUPPORTING_WM_CHECK, and the last manager's.
struct CheckAsked {
  xcb_window_t guess = XCB_WINDOW_NONE;
  xcb_get_property_cookie_t root{};
  xcb_get_property_cookie_t guessed{};
  std::chrono::steady_clock::time_point sent;
};

CheckAsked AskCheck(xcb_connection_t* connection) {
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  CheckAsked asked;
  asked.guess = last_manager;
  asked.root = AskCardinals(connection, Root(connection), check, XCB_ATOM_WINDOW);
  if (asked.guess != XCB_WINDOW_NONE) {
    asked.guessed = AskCardinals(connection, asked.guess, check, XCB_ATOM_WINDOW);
  }
  asked.sent = std::chrono::steady_clock::now();
  return asked;
}

// A check sent by AskWindowManagerAhead, which the next check reads while it is fresh: within a
// moment of it, the manager it tells of is the one running.
std::optional<CheckAsked> asked_ahead;
constexpr std::chrono::milliseconds kAskedAheadLife{200};

void DropStaleCheckAskedAhead(xcb_connection_t* connection) {
  if (!asked_ahead || std::chrono::steady_clock::now() - asked_ahead->sent <= kAskedAheadLife) {
    return;
  }
  xcb_discard_reply(connection, asked_ahead->root.sequence);
  if (asked_ahead->guess != XCB_WINDOW_NONE) {
    xcb_discard_reply(connection, asked_ahead->guessed.sequence);
  }
  asked_ahead.reset();
}

xcb_window_t SupportingWindowManager(xcb_connection_t* connection) {
  DropStaleCheckAskedAhead(connection);
  const CheckAsked asked =
      asked_ahead ? *std::exchange(asked_ahead, std::nullopt) : AskCheck(connection);
  const xcb_window_t guess = asked.guess;
  const QList<uint32_t> named = CardinalsReply(connection, asked.root, XCB_ATOM_WINDOW);
  const bool guessed = guess != XCB_WINDOW_NONE && !named.isEmpty() && named[0] == guess;
  if (guess != XCB_WINDOW_NONE && !guessed) xcb_discard_reply(connection, asked.guessed.sequence);
  if (named.isEmpty()) return last_manager = XCB_WINDOW_NONE;
  // A manager that died leaves the root's property behind; the check window goes with it.
  const QList<uint32_t> self =
      guessed ? CardinalsReply(connection, asked.guessed, XCB_ATOM_WINDOW)
              : Cardinals(connection, named[0], Atom(connection, "_NET_SUPPORTING_WM_CHECK"),
                          XCB_ATOM_WINDOW);
  last_manager = !self.isEmpty() && self[0] == named[0] ? named[0] : xcb_window_t{XCB_WINDOW_NONE};
  return last_manager;
}

// The hints Qt gives a window of the kind, as far as they change the frame a manager draws:
// its type, and for a box a fixed size with no resize, minimise or maximise (Motif hints).
void SetProbeHints(xcb_connection_t* connection, xcb_window_t probe, WindowKind kind, QSize size) {
  const bool box = kind == WindowKind::kBox;
  SetCardinals(
      connection, probe, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
      {Atom(connection, box ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
  if (!box) return;
  constexpr uint32_t kMinSize = 16, kMaxSize = 32;
  const auto width = static_cast<uint32_t>(size.width());
  const auto height = static_cast<uint32_t>(size.height());
  QList<uint32_t> sizeHints(18, 0);
  sizeHints[0] = kMinSize | kMaxSize;
  sizeHints[5] = sizeHints[7] = width;
  sizeHints[6] = sizeHints[8] = height;
  SetCardinals(connection, probe, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, sizeHints);
  SetCardinals(connection, probe, "_MOTIF_WM_HINTS", Atom(connection, "_MOTIF_WM_HINTS"),
               kMotifCloseOnly);
}

}  // namespace

bool OnX11() { return Connection() != nullptr; }

void AskWindowManagerAhead() {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  DropStaleCheckAskedAhead(connection);
  if (asked_ahead) return;
  asked_ahead = AskCheck(connection);
  xcb_flush(connection);
}

bool WindowManagerRunning() {
  xcb_connection_t* connection = Connection();
  return connection && SupportingWindowManager(connection) != XCB_WINDOW_NONE;
}

namespace {

// Whether a window manager runs (empty when none does) and lists `hint` in _NET_SUPPORTED, both
// learnt in one round trip.
std::optional<bool> WindowManagerSupports(const char* hint) {
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  constexpr uint32_t kManyAtoms = 1024;  // managers list a hundred or more
  const xcb_get_property_cookie_t supported = AskCardinals(
      connection, Root(connection), Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, kManyAtoms);
  if (SupportingWindowManager(connection) == XCB_WINDOW_NONE) {
    xcb_discard_reply(connection, supported.sequence);
    return std::nullopt;
  }
  return CardinalsReply(connection, supported, XCB_ATOM_ATOM).contains(Atom(connection, hint));
}

}  // namespace

bool WindowManagerTellsFrames() {
  return WindowManagerSupports("_NET_FRAME_EXTENTS").value_or(false);
}

FrameRequests WindowManagerFrameRequests() {
  const std::optional<bool> answers = WindowManagerSupports("_NET_REQUEST_FRAME_EXTENTS");
  if (!answers) return FrameRequests::kNoManager;
  return *answers ? FrameRequests::kAnswered : FrameRequests::kNotAnswered;
}

namespace {

// The name of the manager whose check window is `manager`, read once for each check window: a
// manager that starts anew makes a new one.
QString NameOf(xcb_connection_t* connection, xcb_window_t manager) {
  static xcb_window_t named = XCB_WINDOW_NONE;
  static QString name;
  if (manager == XCB_WINDOW_NONE) return {};
  if (manager != named) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, manager, Atom(connection, "_NET_WM_NAME"),
                         Atom(connection, "UTF8_STRING"), 0, 256),
        nullptr);
    name.clear();
    if (reply && reply->format == 8) {
      name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
    }
    std::free(reply);
    named = manager;
  }
  return name;
}

}  // namespace

QString WindowManagerName() {
  xcb_connection_t* connection = Connection();
  return connection ? NameOf(connection, SupportingWindowManager(connection)) : QString();
}

uint32_t SendFrameExtentsRequest(WindowKind kind, QSize deviceSize) {
  xcb_connection_t* connection = Connection();
  if (!connection || deviceSize.isEmpty()) return 0;
  const xcb_window_t root = Root(connection);
  const xcb_window_t probe = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0,
                    static_cast<uint16_t>(deviceSize.width()),
                    static_cast<uint16_t>(deviceSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  SetProbeHints(connection, probe, kind, deviceSize);

  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection);
  return probe;
}

std::optional<QMargins> FrameExtentsAnswer(uint32_t probe,
                                           std::chrono::steady_clock::time_point deadline) {
  xcb_connection_t* connection = Connection();
  if (!connection || probe == 0) return std::nullopt;
  // The answer is a property change on the probe; reading the property again is simpler than
  // taking its event away from Qt's event reader.
  std::optional<QMargins> extents;
  while (!(extents = ReadFrameExtents(connection, probe)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return extents;
}

ManagerAndAnswer WindowManagerAndAnswer(uint32_t probe) {
  xcb_connection_t* connection = Connection();
  if (!connection) return {};
  // Asked first, so that its reply is in by the time the check's is.
  const xcb_get_property_cookie_t answer =
      probe != 0 ? AskFrameExtents(connection, probe) : xcb_get_property_cookie_t{};
  ManagerAndAnswer seen;
  seen.running = SupportingWindowManager(connection) != XCB_WINDOW_NONE;
  if (probe != 0) seen.answer = FrameExtentsReply(connection, answer);
  return seen;
}

void DropFrameExtentsRequest(uint32_t probe) {
  xcb_connection_t* connection = Connection();
  if (!connection || probe == 0) return;
  xcb_destroy_window(connection, probe);
  xcb_flush(connection);
}

std::optional<QMargins> FrameExtentsOf(const QWindow* window) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window || !window->handle()) return std::nullopt;
  return ReadFrameExtents(connection, static_cast<xcb_window_t>(window->winId()));
}

bool IsFrameExtentsChange(const QByteArray& eventType, const void* message) {
  xcb_connection_t* connection = Connection();
  if (!connection || !message || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
  return static_cast<const xcb_property_notify_event_t*>(message)->atom ==
         Atom(connection, "_NET_FRAME_EXTENTS");
}

std::optional<QPoint> ClientPositionOf(const QWindow* window) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window || !window->handle()) return std::nullopt;
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      connection,
      xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window->winId()),
                                Root(connection), 0, 0),
      nullptr);
  if (!reply) return std::nullopt;
  const QPoint position(reply->dst_x, reply->dst_y);
  std::free(reply);
  return position;
}

bool PlacesTransientWindowsItself() {
  // The manager of the latest check, which placing a window makes just before: a box asks no
  // round trip of its own for this.
  xcb_connection_t* connection = Connection();
  return connection && NameOf(connection, last_manager) == QLatin1String("Weston WM");
}

}  // namespace toolkit::x11
