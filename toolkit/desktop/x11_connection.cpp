#include "toolkit/desktop/x11_connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>

namespace toolkit::x11 {

xcb_connection_t* Connection() {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  static QHash<QByteArray, xcb_atom_t> known;
  const QByteArray key(name);
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(key.size()), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  if (atom != XCB_ATOM_NONE) known.insert(key, atom);
  return atom;
}

QList<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, uint32_t maxItems) {
  QList<uint32_t> items;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, maxItems), nullptr);
  if (reply && reply->format == 32 && reply->type == type) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    items = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

void SetCardinals(xcb_connection_t* connection, xcb_window_t window, const char* property,
                  xcb_atom_t type, const QList<uint32_t>& items) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, property), type,
                      32, static_cast<uint32_t>(items.size()), items.constData());
}

}  // namespace toolkit::x11
