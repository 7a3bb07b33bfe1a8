// What an X11 window manager tells the program, through the EWMH and ICCCM properties: whether
// one runs, what it is, the frames it draws, where it put a window. Off the xcb platform, or with
// no X connection, every query answers "unknown", so callers need no platform test of their own.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWindow>
#include <chrono>
#include <optional>

namespace toolkit::x11 {

// True when the program talks to an X server (the xcb platform).
bool OnX11();

// True when the program talks to an X server and an EWMH window manager is running there:
// the root window's _NET_SUPPORTING_WM_CHECK names a window that names itself.
bool WindowManagerRunning();

// Sends the check that WindowManagerRunning and every other look at the window manager begin
// with, so that the next look reads its answer instead of waiting for it, and returns at once.
// The answer tells of the manager that ran when it was sent, and counts for 200 ms: a look
// after that asks again. A check already asked ahead and still fresh is kept.
void AskWindowManagerAhead();

// The window manager's name (_NET_WM_NAME of its check window), or empty.
QString WindowManagerName();

// True when the running window manager says (_NET_SUPPORTED) that it tells the frames it draws
// (_NET_FRAME_EXTENTS), if only once it has drawn one.
bool WindowManagerTellsFrames();

// Whether a window manager runs, and if so whether it says (_NET_SUPPORTED) that it answers a
// request for the frame of a window not yet mapped (_NET_REQUEST_FRAME_EXTENTS); KWin, for one,
// does not. Both learnt together.
enum class FrameRequests { kNoManager, kNotAnswered, kAnswered };
FrameRequests WindowManagerFrameRequests();

// The kinds of window whose decoration the program asks about before it maps one.
enum class WindowKind {
  kMain,  // a normal, resizable top-level window
  kBox,   // a fixed-size modal dialog, closable only
};

// Asks the window manager (_NET_REQUEST_FRAME_EXTENTS) what frame it would put around a window
// of `kind` and `deviceSize`, through an unmapped probe window that carries the same hints, and
// returns the probe at once: the manager answers on it while the program goes on. 0 where there
// is no X connection.
uint32_t SendFrameExtentsRequest(WindowKind kind, QSize deviceSize);

// The manager's answer on `probe` (the _NET_FRAME_EXTENTS it set there), waiting for it until
// `deadline` at most. Empty when it has not answered by then.
std::optional<QMargins> FrameExtentsAnswer(uint32_t probe,
                                           std::chrono::steady_clock::time_point deadline);

// Whether a window manager runs (as WindowManagerRunning), and the answer it has set on `probe`
// so far, without waiting for one; both in one round trip. No answer is read for probe 0.
struct ManagerAndAnswer {
  bool running = false;
  std::optional<QMargins> answer;
};
ManagerAndAnswer WindowManagerAndAnswer(uint32_t probe);

// Destroys a probe that SendFrameExtentsRequest made.
void DropFrameExtentsRequest(uint32_t probe);

// The _NET_FRAME_EXTENTS the window manager has set on `window` (left, top, right, bottom in
// device pixels), or empty when it has set none.
std::optional<QMargins> FrameExtentsOf(const QWindow* window);

// True when `message`, a native event of `eventType` that Qt passes to a window, tells that the
// window manager has changed the window's _NET_FRAME_EXTENTS.
bool IsFrameExtentsChange(const QByteArray& eventType, const void* message);

// Where the client area of `window` is on the screen, in device pixels, as the X server has it.
std::optional<QPoint> ClientPositionOf(const QWindow* window);

// True where the window manager puts a window that is transient for a mapped one at a place of
// its own, whatever place it was made at (weston's for X does): there a box is made transient
// only once it has been placed. Judged by the manager that the latest look at it found (each
// window's frame is looked up just before the window is made), not by a look of its own.
bool PlacesTransientWindowsItself();

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_
