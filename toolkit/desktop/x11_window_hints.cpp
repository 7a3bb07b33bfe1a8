/*
 * Sets window-manager hints on Qt windows over Qt's own X connection, using winId() as the X
 * window id. Each call returns quietly when the connection, a native window or other needed input
 * is missing. Otherwise it sends its requests and flushes, since nothing here waits for a reply
 * that would send them.
 */
#include "toolkit/desktop/x11_window_hints.h"

#include <QByteArray>
#include <array>

#include "toolkit/desktop/x11_connection.h"

namespace toolkit::x11 {

void SetCloseOnlyHints(const QWindow* window) {
  xcb_connection_t* connection = Connection();
  // handle() is tested before winId() is called, because winId() would create the native window if
  // there were none.
  if (!connection || !window || !window->handle()) return;
  SetCardinals(connection, static_cast<xcb_window_t>(window->winId()), "_MOTIF_WM_HINTS",
               Atom(connection, "_MOTIF_WM_HINTS"), kMotifCloseOnly);
  xcb_flush(connection);
}

void SetTransientFor(const QWindow* window, const QWindow* owner) {
  xcb_connection_t* connection = Connection();
  // The owner needs a native window as well, since its id is the property's value.
  if (!connection || !window || !window->handle() || !owner || !owner->handle()) return;
  SetCardinals(connection, static_cast<xcb_window_t>(window->winId()), "WM_TRANSIENT_FOR",
               XCB_ATOM_WINDOW, {static_cast<uint32_t>(owner->winId())});
  xcb_flush(connection);
}

void SetDesktopEntry(const QWindow* window, const QString& name) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window || !window->handle() || name.isEmpty()) return;
  const QByteArray utf8 = name.toUtf8();
  // Both properties get the same UTF-8 text. With format 8 the length counts bytes, not
  // characters, so it comes from the converted array.
  for (const char* property : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"}) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), Atom(connection, property),
                        Atom(connection, "UTF8_STRING"), 8, static_cast<uint32_t>(utf8.size()),
                        utf8.constData());
  }
  xcb_flush(connection);
}

void ResizeClient(const QWindow* window, QSize deviceSize) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window || !window->handle() || deviceSize.isEmpty()) return;
  const std::array<uint32_t, 2> size{static_cast<uint32_t>(deviceSize.width()),
                                     static_cast<uint32_t>(deviceSize.height())};
  // The mask leaves out x and y, so no position is asked for. The values must follow the order of
  // the mask bits, width before height.
  xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size.data());
  xcb_flush(connection);
}

}  // namespace toolkit::x11
