/*
 * Wraps an xcb connection for looking up atoms and for reading and writing 32-bit window
 * properties. Atom answers from a table that its first call fills in bulk, and asks the server
 * only for a name absent there. A property read is a request and a later wait for its reply, which
 * Property32 simply joins. Writes wait for no reply and may stay in xcb's buffer until something
 * flushes it.
 */
#include "toolkit/desktop/x11/x11_connection.h"

#include <QWindow>
#include <array>
#include <cstdlib>
#include <cstring>

namespace toolkit::x11 {
namespace {

// The atoms the desktop code names. Asked for together, they cost one round trip before the
// main window is mapped instead of one each.
constexpr std::array kDesktopAtoms{
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_SUPPORTED",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "WM_NORMAL_HINTS",
    "_MOTIF_WM_HINTS",
    "WM_TRANSIENT_FOR",
    "_KDE_NET_WM_DESKTOP_FILE",
    "_GTK_APPLICATION_ID",
    "_NET_WM_ICON",
};

}  // namespace

Connection::Connection(xcb_connection_t* connection)
    : connection_(connection),
      root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

xcb_window_t Connection::WindowOf(const QWindow* window) {
  // winId() would create a native window where there is none yet, so handle() is tested first.
  if (!window || !window->handle()) return XCB_WINDOW_NONE;
  return static_cast<xcb_window_t>(window->winId());
}

void Connection::Remember(const char* name, xcb_intern_atom_cookie_t asked) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, asked, nullptr);
  // A refused name is not stored, so each later Atom call for it costs another round trip.
  if (reply && reply->atom != XCB_ATOM_NONE) atoms_.insert(QByteArray(name), reply->atom);
  std::free(reply);
}

void Connection::InternDesktopAtoms() {
  std::array<xcb_intern_atom_cookie_t, kDesktopAtoms.size()> asked{};
  for (size_t i = 0; i < kDesktopAtoms.size(); ++i) {
    const char* name = kDesktopAtoms[i];
    asked[i] = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
  }
  // The replies are awaited only after all 15 requests are out; waiting inside the first loop
  // would make 15 round trips.
  for (size_t i = 0; i < kDesktopAtoms.size(); ++i) Remember(kDesktopAtoms[i], asked[i]);
}

xcb_atom_t Connection::Atom(const char* name) {
  if (!interned_) {
    interned_ = true;
    InternDesktopAtoms();
  }
  const QByteArray key(name);
  if (const auto it = atoms_.constFind(key); it != atoms_.constEnd()) return *it;
  Remember(name, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(key.size()), name));
  return atoms_.value(key, XCB_ATOM_NONE);
}

QList<uint32_t> Connection::Property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                       uint32_t maxItems) {
  return Property32Reply(AskProperty32(window, property, type, maxItems), type);
}

xcb_get_property_cookie_t Connection::AskProperty32(xcb_window_t window, xcb_atom_t property,
                                                    xcb_atom_t type, uint32_t maxItems) {
  return xcb_get_property(connection_, 0, window, property, type, 0, maxItems);
}

QList<uint32_t> Connection::Property32Reply(xcb_get_property_cookie_t asked, xcb_atom_t type) {
  QList<uint32_t> items;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, asked, nullptr);
  // A missing property comes back with format 0, and one of another type with its real type and no
  // data, so both give an empty list.
  if (reply && reply->format == 32 && reply->type == type) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: a frame's four margins are 16 bytes, so 4 items.
    items = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

void Connection::SetProperty32(xcb_window_t window, const char* property, xcb_atom_t type,
                               const QList<uint32_t>& items) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), type, 32,
                      static_cast<uint32_t>(items.size()), items.constData());
}

}  // namespace toolkit::x11
