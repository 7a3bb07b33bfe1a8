/*
 * Reaches Qt's X connection and wraps atoms and 32-bit properties for the code that shares it.
 * Atom looks names up in a table for the whole process, which its first call fills in one batch
 * and Remember alone adds to. Property reads are split into AskCardinals and CardinalsReply, and
 * Cardinals joins the two for a caller with nothing to send in between.
 */
#include "toolkit/desktop/x11_connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <array>
#include <cstdlib>
#include <cstring>

namespace toolkit::x11 {
namespace {

// The atoms the desktop code names. Asked for together, they cost one round trip before the
// main window is mapped instead of one each; a name missing here is still interned, on its own.
constexpr std::array kDesktopAtoms{
    "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",        "_NET_WM_NAME",
    "UTF8_STRING",              "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE",      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
    "WM_NORMAL_HINTS",          "_MOTIF_WM_HINTS",       "WM_TRANSIENT_FOR",
    "_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID",   "_NET_WM_ICON",
};

// Keyed by name without the connection, so the entries hold for one X server.
QHash<QByteArray, xcb_atom_t>& KnownAtoms() {
  static QHash<QByteArray, xcb_atom_t> known;
  return known;
}

// Takes and frees the reply to `asked`. A refused or failed request leaves no entry, so a later
// Atom call for that name asks again.
void Remember(xcb_connection_t* connection, const char* name, xcb_intern_atom_cookie_t asked) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, asked, nullptr);
  if (reply && reply->atom != XCB_ATOM_NONE) KnownAtoms().insert(QByteArray(name), reply->atom);
  std::free(reply);
}

void InternDesktopAtoms(xcb_connection_t* connection) {
  std::array<xcb_intern_atom_cookie_t, kDesktopAtoms.size()> asked{};
  // All requests go out before the first reply is read, so the 15 names share one wait.
  for (size_t i = 0; i < kDesktopAtoms.size(); ++i) {
    const char* name = kDesktopAtoms[i];
    asked[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  }
  for (size_t i = 0; i < kDesktopAtoms.size(); ++i) Remember(connection, kDesktopAtoms[i], asked[i]);
}

}  // namespace

// Also null before the QGuiApplication exists. Qt owns the connection, so callers must not close
// it.
xcb_connection_t* Connection() {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // As the initialiser of a static, the batch runs once, on the first call and with that call's
  // connection.
  [[maybe_unused]] static const bool interned = (InternDesktopAtoms(connection), true);
  const QByteArray key(name);
  const QHash<QByteArray, xcb_atom_t>& known = KnownAtoms();
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  Remember(connection, name,
           xcb_intern_atom(connection, 0, static_cast<uint16_t>(key.size()), name));
  // `known` refers to the table itself, so it shows what Remember has just added.
  return known.value(key, XCB_ATOM_NONE);
}

QList<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, uint32_t maxItems) {
  return CardinalsReply(connection, AskCardinals(connection, window, property, type, maxItems),
                        type);
}

xcb_get_property_cookie_t AskCardinals(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t property, xcb_atom_t type, uint32_t maxItems) {
  // The first 0 keeps the property after the read. Offset and length count 32-bit units, so
  // maxItems needs no conversion.
  return xcb_get_property(connection, 0, window, property, type, 0, maxItems);
}

QList<uint32_t> CardinalsReply(xcb_connection_t* connection, xcb_get_property_cookie_t asked,
                               xcb_atom_t type) {
  QList<uint32_t> items;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, asked, nullptr);
  // A missing property comes back with format 0, and one of another type with its real type and no
  // data; both give an empty list.
  if (reply && reply->format == 32 && reply->type == type) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes, so 16 bytes give 4 items. They are copied before the reply is freed.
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
