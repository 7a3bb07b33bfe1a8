/*
 * Writes window-manager hints onto native windows through the Connection handed in, by replacing
 * properties or by configuring the window. Each function returns before sending anything when the
 * window or its other input is missing. All but SetIcon end with a flush; the icon waits in xcb's
 * output buffer until a later flush or a wait for a reply sends it.
 */
#include "toolkit/desktop/x11/x11_window_hints.h"

#include <QByteArray>
#include <array>

namespace toolkit::x11 {

void SetCloseOnlyHints(Connection& connection, xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return;
  connection.SetProperty32(window, "_MOTIF_WM_HINTS", connection.Atom("_MOTIF_WM_HINTS"),
                           kMotifCloseOnly);
  connection.Flush();
}

void SetTransientFor(Connection& connection, xcb_window_t window, xcb_window_t owner) {
  if (window == XCB_WINDOW_NONE || owner == XCB_WINDOW_NONE) return;
  connection.SetProperty32(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, {owner});
  connection.Flush();
}

void SetDesktopEntry(Connection& connection, xcb_window_t window, const QString& name) {
  if (window == XCB_WINDOW_NONE || name.isEmpty()) return;
  const QByteArray utf8 = name.toUtf8();
  for (const char* property : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"}) {
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, connection.Atom(property),
                        connection.Atom("UTF8_STRING"), 8, static_cast<uint32_t>(utf8.size()),
                        utf8.constData());
  }
  connection.Flush();
}

void ResizeClient(Connection& connection, xcb_window_t window, QSize deviceSize) {
  // QSize::isEmpty is true when either side is zero or negative, so the casts below cannot wrap a
  // negative number, and the server is not sent a zero size, which it rejects.
  if (window == XCB_WINDOW_NONE || deviceSize.isEmpty()) return;
  const std::array<uint32_t, 2> size{static_cast<uint32_t>(deviceSize.width()),
                                     static_cast<uint32_t>(deviceSize.height())};
  xcb_configure_window(connection.get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       size.data());
  connection.Flush();
}

void SetIcon(Connection& connection, xcb_window_t window, QByteArrayView icon) {
  // Eight bytes are the width and height items of one image, so anything shorter has no image
  // header. The length sent counts 32-bit items: 8 bytes give 2.
  if (window == XCB_WINDOW_NONE || icon.size() < 8) return;
  xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window,
                      connection.Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                      static_cast<uint32_t>(icon.size() / 4), icon.data());
}

}  // namespace toolkit::x11
