// What the program asks of an X11 window manager, through the EWMH and ICCCM properties.
// Off the xcb platform, or with no X connection, every query answers "unknown" and every change
// does nothing, so callers need no platform test of their own.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_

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

// True when the running window manager says (_NET_SUPPORTED) that it tells the frames it draws
// (_NET_FRAME_EXTENTS), if only once it has drawn one.
bool WindowManagerTellsFrames();

// The kinds of window whose decoration the program asks about before it maps one.
enum class WindowKind {
  kMain,  // a normal, resizable top-level window
  kBox,   // a fixed-size modal dialog, closable only
};

// Asks the window manager (_NET_REQUEST_FRAME_EXTENTS) what frame it would put around a window
// of `kind` and `deviceSize`, using an unmapped probe window that carries the same hints, and
// waits at most `wait` for its _NET_FRAME_EXTENTS. Empty when it did not answer in time.
std::optional<QMargins> RequestFrameExtents(WindowKind kind, QSize deviceSize,
                                            std::chrono::milliseconds wait);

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

// True where the window manager puts a window that is transient for a mapped one at a place of
// its own, whatever place it was made at (weston's for X does): there a box is made transient
// only once it has been placed.
bool PlacesTransientWindowsItself();

// Names the desktop entry (`name`.desktop) of the program that `window` belongs to, as KDE
// (_KDE_NET_WM_DESKTOP_FILE) and GTK programs (_GTK_APPLICATION_ID) do, so that task bars and
// window rules find it.
// REQUIRES: `window` is created and not yet mapped.
void SetDesktopEntry(const QWindow* window, const QString& name);

// Asks for a new size of the client area of mapped `window`, in device pixels, leaving its
// place to the window manager and the gravity it was mapped with.
void ResizeClient(const QWindow* window, QSize deviceSize);

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_MANAGER_H_
