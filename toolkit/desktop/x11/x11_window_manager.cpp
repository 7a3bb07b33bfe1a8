/*
 * Learns about the running window manager by reading X properties, sending requests early and
 * collecting replies later to save round trips. Looks at the manager go through
 * SupportingWindowManager, which uses up a check left by AskAhead or sends a new one, and leaves
 * its result in last_manager_ as the next guess. For a window not yet mapped,
 * SendFrameExtentsRequest makes a probe, FrameExtentsAnswer or RunningAndAnswer reads it, and
 * DropFrameExtentsRequest destroys it. A property cookie must be read or discarded, and just once.
 */
#include "toolkit/desktop/x11/x11_window_manager.h"

#include <cstdlib>
#include <thread>
#include <utility>

namespace toolkit::x11 {
namespace {

// A check asked ahead counts this long: within a moment of it, the manager it tells of is the
// one running.
constexpr std::chrono::milliseconds kAskedAheadLife{200};

}  // namespace

xcb_get_property_cookie_t WindowManager::AskFrameExtents(xcb_window_t window) {
  return connection_.AskProperty32(window, connection_.Atom("_NET_FRAME_EXTENTS"),
                                   XCB_ATOM_CARDINAL);
}

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
std::optional<QMargins> WindowManager::FrameExtentsReply(xcb_get_property_cookie_t asked) {
  const QList<uint32_t> items = connection_.Property32Reply(asked, XCB_ATOM_CARDINAL);
  if (items.size() != 4) return std::nullopt;
  const auto side = [&](int i) { return static_cast<int>(static_cast<int32_t>(items[i])); };
  // QMargins takes left, top, right, bottom, so the middle two items change places: 1, 2, 30, 4
  // becomes left 1, top 30, right 2, bottom 4.
  return QMargins(side(0), side(2), side(1), side(3));
}

// Sends the requests without waiting. The guess is kept with the cookies because XCB_WINDOW_NONE
// there means that `guessed` was not sent, and so must be neither read nor discarded.
WindowManager::CheckRequests WindowManager::SendCheck() {
  const xcb_atom_t check = connection_.Atom("_NET_SUPPORTING_WM_CHECK");
  CheckRequests asked;
  asked.guess = last_manager_;
  asked.root = connection_.AskProperty32(connection_.root(), check, XCB_ATOM_WINDOW);
  if (asked.guess != XCB_WINDOW_NONE) {
    asked.guessed = connection_.AskProperty32(asked.guess, check, XCB_ATOM_WINDOW);
  }
  asked.sent = std::chrono::steady_clock::now();
  return asked;
}

// Forgets a check older than the limit: one sent 250 ms ago goes, one sent 200 ms ago stays. Its
// replies are discarded because xcb would otherwise hold them for a reader that never comes.
void WindowManager::DropStaleCheckAskedAhead() {
  if (!asked_ahead_ || std::chrono::steady_clock::now() - asked_ahead_->sent <= kAskedAheadLife) {
    return;
  }
  xcb_discard_reply(connection_.get(), asked_ahead_->root.sequence);
  if (asked_ahead_->guess != XCB_WINDOW_NONE) {
    xcb_discard_reply(connection_.get(), asked_ahead_->guessed.sequence);
  }
  asked_ahead_.reset();
}

xcb_window_t WindowManager::SupportingWindowManager() {
  DropStaleCheckAskedAhead();
  // The exchange empties asked_ahead_ as it hands the check over, so the same cookies cannot be
  // read twice.
  const CheckRequests asked =
      asked_ahead_ ? *std::exchange(asked_ahead_, std::nullopt) : SendCheck();
  const xcb_window_t guess = asked.guess;
  const QList<uint32_t> named = connection_.Property32Reply(asked.root, XCB_ATOM_WINDOW);
  // The guess holds when the root still names the same window; its own reply is then already on
  // the way. If the guess was 5 and the root now names 7, the reply about 5 is discarded and 7 is
  // asked in a second round trip.
  const bool guessed = guess != XCB_WINDOW_NONE && !named.isEmpty() && named[0] == guess;
  if (guess != XCB_WINDOW_NONE && !guessed) {
    xcb_discard_reply(connection_.get(), asked.guessed.sequence);
  }
  if (named.isEmpty()) return last_manager_ = XCB_WINDOW_NONE;
  // A manager that died leaves the root's property behind; the check window goes with it.
  const QList<uint32_t> self =
      guessed ? connection_.Property32Reply(asked.guessed, XCB_ATOM_WINDOW)
              : connection_.Property32(named[0], connection_.Atom("_NET_SUPPORTING_WM_CHECK"),
                                       XCB_ATOM_WINDOW);
  // The window has to name itself, since the id on the root may belong to a window that is gone. A
  // failed check also clears the guess, so the next check asks the root alone.
  last_manager_ = !self.isEmpty() && self[0] == named[0] ? named[0] : xcb_window_t{XCB_WINDOW_NONE};
  return last_manager_;
}

// The hints Qt gives a window of the kind, as far as they change the frame a manager draws:
// its type, and for a box a fixed size with no resize, minimise or maximise (Motif hints).
void WindowManager::SetProbeHints(xcb_window_t probe, WindowKind kind, QSize size) {
  const bool box = kind == WindowKind::kBox;
  connection_.SetProperty32(
      probe, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
      {connection_.Atom(box ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
  if (!box) return;
  constexpr uint32_t kMinSize = 16, kMaxSize = 32;
  const auto width = static_cast<uint32_t>(size.width());
  const auto height = static_cast<uint32_t>(size.height());
  // The size hints are 18 items: flags first, minimum width and height at 5 and 6, maximum at 7
  // and 8. Equal limits fix the size: a box of 400 by 300 puts 400 in items 5 and 7, and 300 in 6
  // and 8.
  QList<uint32_t> sizeHints(18, 0);
  sizeHints[0] = kMinSize | kMaxSize;
  sizeHints[5] = sizeHints[7] = width;
  sizeHints[6] = sizeHints[8] = height;
  connection_.SetProperty32(probe, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, sizeHints);
  connection_.SetProperty32(probe, "_MOTIF_WM_HINTS", connection_.Atom("_MOTIF_WM_HINTS"),
                            kMotifCloseOnly);
}

void WindowManager::AskAhead() {
  DropStaleCheckAskedAhead();
  if (asked_ahead_) return;
  asked_ahead_ = SendCheck();
  // Nothing here waits for a reply, which would push the requests out, so they need a flush to
  // leave now.
  connection_.Flush();
}

bool WindowManager::Running() { return SupportingWindowManager() != XCB_WINDOW_NONE; }

// Whether a window manager runs (empty when none does) and lists `hint` in _NET_SUPPORTED, both
// learnt in one round trip.
std::optional<bool> WindowManager::Supports(const char* hint) {
  constexpr uint32_t kManyAtoms = 1024;  // managers list a hundred or more
  const xcb_get_property_cookie_t supported = connection_.AskProperty32(
      connection_.root(), connection_.Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, kManyAtoms);
  // The check runs after the list was asked for, so both replies travel together. Without a
  // manager the list is discarded unread, as it may be left over from one that died.
  if (SupportingWindowManager() == XCB_WINDOW_NONE) {
    xcb_discard_reply(connection_.get(), supported.sequence);
    return std::nullopt;
  }
  return connection_.Property32Reply(supported, XCB_ATOM_ATOM).contains(connection_.Atom(hint));
}

// No manager counts as false here, whereas AnswersFrameRequests keeps that case apart from a
// manager that does not list the hint.
bool WindowManager::TellsFrames() { return Supports("_NET_FRAME_EXTENTS").value_or(false); }

FrameRequests WindowManager::AnswersFrameRequests() {
  const std::optional<bool> answers = Supports("_NET_REQUEST_FRAME_EXTENTS");
  if (!answers) return FrameRequests::kNoManager;
  return *answers ? FrameRequests::kAnswered : FrameRequests::kNotAnswered;
}

QString WindowManager::NameOf(xcb_window_t manager) {
  if (manager == XCB_WINDOW_NONE) return {};
  // named_ is set even when the read fails, so an empty name is not asked for again while the
  // check window stays the same. The limit of 256 counts 4-byte units, which allows 1024 bytes of
  // name.
  if (manager != named_) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_.get(),
        xcb_get_property(connection_.get(), 0, manager, connection_.Atom("_NET_WM_NAME"),
                         connection_.Atom("UTF8_STRING"), 0, 256),
        nullptr);
    name_.clear();
    if (reply && reply->format == 8) {
      name_ = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
    }
    std::free(reply);
    named_ = manager;
  }
  return name_;
}

QString WindowManager::Name() { return NameOf(SupportingWindowManager()); }

QString WindowManager::LatestName() { return NameOf(last_manager_); }

// The caller must hand the returned probe to DropFrameExtentsRequest when done with it. A result
// of 0 means that nothing was sent, and the methods that take a probe accept it as none.
uint32_t WindowManager::SendFrameExtentsRequest(WindowKind kind, QSize deviceSize) {
  if (deviceSize.isEmpty()) return 0;
  xcb_connection_t* connection = connection_.get();
  const xcb_window_t probe = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, connection_.root(), 0, 0,
                    static_cast<uint16_t>(deviceSize.width()),
                    static_cast<uint16_t>(deviceSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // The server handles one connection's requests in order, so hints set before the message are in
  // place when the manager receives it and looks at the probe.
  SetProbeHints(probe, kind, deviceSize);

  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = connection_.Atom("_NET_REQUEST_FRAME_EXTENTS");
  // EWMH has this message sent to the root with these two masks, which is how it reaches the
  // window manager.
  xcb_send_event(connection, 0, connection_.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  connection_.Flush();
  return probe;
}

std::optional<QMargins> WindowManager::FrameExtentsAnswer(
    uint32_t probe, std::chrono::steady_clock::time_point deadline) {
  if (probe == 0) return std::nullopt;
  // The answer is a property change on the probe; reading the property again is simpler than
  // taking its event away from Qt's event reader.
  std::optional<QMargins> extents;
  // Reads once even when the deadline has passed, then again after each sleep of a millisecond.
  // Each read is a round trip, so the call can end later than the deadline by one sleep and one
  // read.
  while (!(extents = FrameExtentsOf(probe)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return extents;
}

ManagerAndAnswer WindowManager::RunningAndAnswer(uint32_t probe) {
  // Asked first, so that its reply is in by the time the check's is.
  const xcb_get_property_cookie_t answer =
      probe != 0 ? AskFrameExtents(probe) : xcb_get_property_cookie_t{};
  ManagerAndAnswer seen;
  seen.running = Running();
  // Read even when no manager runs, so that the reply does not stay queued in xcb.
  if (probe != 0) seen.answer = FrameExtentsReply(answer);
  return seen;
}

void WindowManager::DropFrameExtentsRequest(uint32_t probe) {
  if (probe == 0) return;
  xcb_destroy_window(connection_.get(), probe);
  connection_.Flush();
}

std::optional<QMargins> WindowManager::FrameExtentsOf(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return std::nullopt;
  return FrameExtentsReply(AskFrameExtents(window));
}

xcb_window_t WindowManager::FrameExtentsChanged(const xcb_generic_event_t* event) {
  // The top bit marks an event that a client sent with SendEvent; masking it off lets those match
  // too.
  if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return XCB_WINDOW_NONE;
  const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
  return change->atom == connection_.Atom("_NET_FRAME_EXTENTS") ? change->window
                                                                : xcb_window_t{XCB_WINDOW_NONE};
}

std::optional<QPoint> WindowManager::ClientPositionOf(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return std::nullopt;
  // Translating the window's own corner (0, 0) to root coordinates gives the client area's place
  // whatever frame windows lie between. An error, such as a destroyed window, gives no reply and
  // an empty result.
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      connection_.get(),
      xcb_translate_coordinates(connection_.get(), window, connection_.root(), 0, 0), nullptr);
  if (!reply) return std::nullopt;
  const QPoint position(reply->dst_x, reply->dst_y);
  std::free(reply);
  return position;
}

}  // namespace toolkit::x11
