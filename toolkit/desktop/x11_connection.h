// The program's own X connection (Qt's) and the few pieces of the protocol that the desktop code
// shares: atoms, 32-bit properties, Motif hints. For toolkit/desktop only: it includes xcb.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_CONNECTION_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_CONNECTION_H_

#include <xcb/xcb.h>

#include <QList>
#include <cstdint>

namespace toolkit::x11 {

// Qt's connection to the X server, or nullptr off the xcb platform.
xcb_connection_t* Connection();

xcb_window_t Root(xcb_connection_t* connection);

// The atom of `name`, interned once for the run; XCB_ATOM_NONE when the server refuses it. The
// first call interns every atom the desktop code names, in one round trip.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

// The property's 32-bit items (at most `maxItems`), or an empty list when the window has no such
// property of that type.
QList<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, uint32_t maxItems = 32);
// The same in two halves, so that several requests share one round trip: the request goes out
// with the next that waits for a reply, and each request sent must have its reply taken or
// dropped (xcb_discard_reply).
xcb_get_property_cookie_t AskCardinals(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t property, xcb_atom_t type,
                                       uint32_t maxItems = 32);
QList<uint32_t> CardinalsReply(xcb_connection_t* connection, xcb_get_property_cookie_t asked,
                               xcb_atom_t type);
void SetCardinals(xcb_connection_t* connection, xcb_window_t window, const char* property,
                  xcb_atom_t type, const QList<uint32_t>& items);

// Motif window-manager hints: which fields count, and the functions and decorations offered.
inline constexpr uint32_t kMotifFunctionsAndDecorations = 1 | 2;
inline constexpr uint32_t kMotifMoveClose = 4 | 32;
inline constexpr uint32_t kMotifBorderTitleMenu = 2 | 8 | 16;
// Moving and closing only, with a border, title and window menu: a box's offer.
inline const QList<uint32_t> kMotifCloseOnly{kMotifFunctionsAndDecorations, kMotifMoveClose,
                                             kMotifBorderTitleMenu, 0, 0};

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_CONNECTION_H_
