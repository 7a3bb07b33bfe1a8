// What the program tells an X11 window manager of its own windows: ICCCM and EWMH properties
// and Motif hints, each set on a window that has its native window already.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_X11_WINDOW_HINTS_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_X11_WINDOW_HINTS_H_

#include <QByteArrayView>
#include <QSize>
#include <QString>

#include "toolkit/desktop/x11/x11_connection.h"

namespace toolkit::x11 {

// Offers only moving and closing `window` in its Motif window-manager hints, with a border,
// title and window menu: Qt's own hints always offer resizing, which makes some managers draw a
// maximise button on a window of fixed size.
void SetCloseOnlyHints(Connection& connection, xcb_window_t window);

// Makes `window` transient for `owner` (WM_TRANSIENT_FOR).
void SetTransientFor(Connection& connection, xcb_window_t window, xcb_window_t owner);

// Names the desktop entry (`name`.desktop) of the program that `window` belongs to, as KDE
// (_KDE_NET_WM_DESKTOP_FILE) and GTK programs (_GTK_APPLICATION_ID) do.
void SetDesktopEntry(Connection& connection, xcb_window_t window, const QString& name);

// Asks for a new size of the client area of mapped `window`, in device pixels, leaving its
// place to the window manager and the gravity it was mapped with.
void ResizeClient(Connection& connection, xcb_window_t window, QSize deviceSize);

// Sets the _NET_WM_ICON of `window` to `icon`: for each size its width, its height and its
// non-premultiplied ARGB pixels, every item 32 bits in the machine's byte order.
void SetIcon(Connection& connection, xcb_window_t window, QByteArrayView icon);

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_X11_WINDOW_HINTS_H_
