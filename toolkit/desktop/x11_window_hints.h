// What the program tells an X11 window manager of its own windows (ICCCM and EWMH properties,
// Motif hints) and asks of it for them. Off the xcb platform, or with no X connection, each call
// does nothing, so callers need no platform test of their own.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_HINTS_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_HINTS_H_

#include <QSize>
#include <QString>
#include <QWindow>

namespace toolkit::x11 {

// Offers only moving and closing `window` in its Motif window-manager hints, with a border,
// title and window menu: Qt's own hints always offer resizing, which makes some managers draw a
// maximise button on a window of fixed size.
// REQUIRES: `window` is created and not yet mapped.
void SetCloseOnlyHints(const QWindow* window);

// Makes `window` transient for `owner` (WM_TRANSIENT_FOR), so that the window manager keeps it
// above its owner and minimises or moves them together.
void SetTransientFor(const QWindow* window, const QWindow* owner);

// Names the desktop entry (`name`.desktop) of the program that `window` belongs to, as KDE
// (_KDE_NET_WM_DESKTOP_FILE) and GTK programs (_GTK_APPLICATION_ID) do, so that task bars and
// window rules find it.
// REQUIRES: `window` is created and not yet mapped.
void SetDesktopEntry(const QWindow* window, const QString& name);

// Asks for a new size of the client area of mapped `window`, in device pixels, leaving its
// place to the window manager and the gravity it was mapped with.
void ResizeClient(const QWindow* window, QSize deviceSize);

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_WINDOW_HINTS_H_
