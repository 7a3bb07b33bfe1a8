// What the program asks of an X11 window manager, through the EWMH and ICCCM properties.
// Off the xcb platform, or with no X connection, every query answers "unknown" and every change
// does nothing, so callers need no platform test of their own.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_

#include <QByteArrayView>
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

// The window manager's name (_NET_WM_NAME of its check window), or empty.
QString WindowManagerName();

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

// Destroys a probe that SendFrameExtentsRequest made.
void DropFrameExtentsRequest(uint32_t probe);

// The _NET_FRAME_EXTENTS the window manager has set on `window` (left, top, right, bottom in
// device pixels), or empty when it has set none.
std::optional<QMargins> FrameExtentsOf(const QWindow* window);

// Where the client area of `window` is on the screen, in device pixels, as the X server has it.
std::optional<QPoint> ClientPositionOf(const QWindow* window);

// Offers only moving and closing `window` in its Motif window-manager hints, with a border,
// title and window menu: Qt's own hints always offer resizing, which makes some managers draw a
// maximise button on a window of fixed size.
// REQUIRES: `window` is created and not yet mapped.
void SetCloseOnlyHints(const QWindow* window);

// Makes `window` transient for `owner` (WM_TRANSIENT_FOR), so that the window manager keeps it
// above its owner and minimises or moves them together.
void SetTransientFor(const QWindow* window, const QWindow* owner);

// Sets the _NET_WM_ICON of `window` to `icon`: for each size its width, its height and its
// non-premultiplied ARGB pixels, every item 32 bits in the machine's byte order.
// REQUIRES: `window` is created.
void SetIcon(const QWindow* window, QByteArrayView icon);

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_
