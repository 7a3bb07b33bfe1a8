// Connection: the program's own X connection (Qt's) with the few pieces of the protocol that the
// desktop code shares: its atoms, interned once for the run, and 32-bit properties.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_X11_CONNECTION_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_X11_CONNECTION_H_

#include <xcb/xcb.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <cstdint>

class QWindow;

namespace toolkit::x11 {

class Connection {
 public:
  // REQUIRES: `connection` is Qt's, open for as long as this object lives.
  explicit Connection(xcb_connection_t* connection);

  xcb_connection_t* get() const { return connection_; }
  xcb_window_t root() const { return root_; }

  // The native window of `window`, or XCB_WINDOW_NONE while it has none.
  static xcb_window_t WindowOf(const QWindow* window);

  // The atom of `name`; XCB_ATOM_NONE when the server refuses it. The first call interns every
  // atom the desktop code names, in one round trip; a name missing there is interned on its own.
  xcb_atom_t Atom(const char* name);

  // The 32-bit items (CARDINAL, WINDOW, ATOM and the like) of a property of `type`, at most
  // `maxItems`, or an empty list when the window has no such property of that type.
  QList<uint32_t> Property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                             uint32_t maxItems = 32);
  // The same in two halves, so that several requests share one round trip: the request goes out
  // with the next that waits for a reply, and each request sent must have its reply taken or
  // dropped (xcb_discard_reply).
  xcb_get_property_cookie_t AskProperty32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                          uint32_t maxItems = 32);
  QList<uint32_t> Property32Reply(xcb_get_property_cookie_t asked, xcb_atom_t type);
  void SetProperty32(xcb_window_t window, const char* property, xcb_atom_t type,
                     const QList<uint32_t>& items);

  void Flush() { xcb_flush(connection_); }

 private:
  void Remember(const char* name, xcb_intern_atom_cookie_t asked);
  void InternDesktopAtoms();

  xcb_connection_t* connection_;
  xcb_window_t root_;
  bool interned_ = false;
  QHash<QByteArray, xcb_atom_t> atoms_;
};

// Motif window-manager hints: which fields count, and the functions and decorations offered.
inline constexpr uint32_t kMotifFunctionsAndDecorations = 1 | 2;
inline constexpr uint32_t kMotifMoveClose = 4 | 32;
inline constexpr uint32_t kMotifBorderTitleMenu = 2 | 8 | 16;
// Moving and closing only, with a border, title and window menu: a box's offer.
inline const QList<uint32_t> kMotifCloseOnly{kMotifFunctionsAndDecorations, kMotifMoveClose,
                                             kMotifBorderTitleMenu, 0, 0};

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_X11_CONNECTION_H_
