// WindowManager: what an X11 window manager tells the program, through the EWMH and ICCCM
// properties: whether one runs, what it is, the frames it draws, where it put a window.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_X11_WINDOW_MANAGER_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_X11_WINDOW_MANAGER_H_

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>
#include <chrono>
#include <optional>

#include "toolkit/desktop/desktop.h"
#include "toolkit/desktop/x11/x11_connection.h"

class QWindow;

namespace toolkit::x11 {

// Whether a window manager runs, and if so whether it says (_NET_SUPPORTED) that it answers a
// request for the frame of a window not yet mapped (_NET_REQUEST_FRAME_EXTENTS); KWin, for one,
// does not. Both learnt together.
enum class FrameRequests { kNoManager, kNotAnswered, kAnswered };

// Whether a window manager runs, and the answer it has set on a probe so far.
struct ManagerAndAnswer {
  bool running = false;
  std::optional<QMargins> answer;
};

class WindowManager {
 public:
  explicit WindowManager(Connection& connection) : connection_(connection) {}

  // True when an EWMH window manager is running: the root window's _NET_SUPPORTING_WM_CHECK
  // names a window that names itself.
  bool Running();

  // Sends the check that Running and every other look at the window manager begin with, so
  // that the next look reads its answer instead of waiting for it, and returns at once. The
  // answer tells of the manager that ran when it was sent, and counts for 200 ms: a look after
  // that asks again. A check already asked ahead and still fresh is kept.
  void AskAhead();

  // The window manager's name (_NET_WM_NAME of its check window), or empty.
  QString Name();
  // The name of the manager that the latest look found, with no look of its own.
  QString LatestName();

  // True when the running window manager says (_NET_SUPPORTED) that it tells the frames it draws
  // (_NET_FRAME_EXTENTS), if only once it has drawn one.
  bool TellsFrames();
  FrameRequests AnswersFrameRequests();

  // Asks the window manager (_NET_REQUEST_FRAME_EXTENTS) what frame it would put around a window
  // of `kind` and `deviceSize`, through an unmapped probe window that carries the same hints, and
  // returns the probe at once: the manager answers on it while the program goes on.
  uint32_t SendFrameExtentsRequest(WindowKind kind, QSize deviceSize);
  // The manager's answer on `probe`, waiting for it until `deadline` at most.
  std::optional<QMargins> FrameExtentsAnswer(uint32_t probe,
                                             std::chrono::steady_clock::time_point deadline);
  // Whether a manager runs (as Running), and the answer it has set on `probe` so far, without
  // waiting for one; both in one round trip. No answer is read for probe 0.
  ManagerAndAnswer RunningAndAnswer(uint32_t probe);
  // Destroys a probe that SendFrameExtentsRequest made.
  void DropFrameExtentsRequest(uint32_t probe);

  // The _NET_FRAME_EXTENTS the manager has set on `window` (left, top, right, bottom in device
  // pixels), or empty when it has set none.
  std::optional<QMargins> FrameExtentsOf(xcb_window_t window);

  // The window whose _NET_FRAME_EXTENTS the X event `event` tells a change of, or
  // XCB_WINDOW_NONE when it tells something else.
  xcb_window_t FrameExtentsChanged(const xcb_generic_event_t* event);

  // Where the client area of `window` is on the screen, in device pixels, as the X server has it.
  std::optional<QPoint> ClientPositionOf(xcb_window_t window);

 private:
  // The requests a check begins with: the root's _NET_SUPPORTING_WM_CHECK, and the last
  // manager's.
  struct CheckRequests {
    xcb_window_t guess = XCB_WINDOW_NONE;
    xcb_get_property_cookie_t root{};
    xcb_get_property_cookie_t guessed{};
    std::chrono::steady_clock::time_point sent;
  };

  CheckRequests SendCheck();
  void DropStaleCheckAskedAhead();
  xcb_window_t SupportingWindowManager();
  std::optional<bool> Supports(const char* hint);
  QString NameOf(xcb_window_t manager);
  xcb_get_property_cookie_t AskFrameExtents(xcb_window_t window);
  std::optional<QMargins> FrameExtentsReply(xcb_get_property_cookie_t asked);
  void SetProbeHints(xcb_window_t probe, WindowKind kind, QSize size);

  Connection& connection_;
  // The check window the root named last time, so that the usual check, the same manager as
  // before, takes one round trip: that window is asked about together with the root.
  xcb_window_t last_manager_ = XCB_WINDOW_NONE;
  // A check sent by AskAhead, which the next check reads while it is fresh.
  std::optional<CheckRequests> asked_ahead_;
  // The name of the check window `named_`, read once for each: a manager that starts anew makes
  // a new one.
  xcb_window_t named_ = XCB_WINDOW_NONE;
  QString name_;
};

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_X11_WINDOW_MANAGER_H_
