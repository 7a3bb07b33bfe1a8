// ManagerQuirks: what a window manager does its own way that the program has to know by the
// manager's name, since no property tells it. The one place where managers are named.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_MANAGER_QUIRKS_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_MANAGER_QUIRKS_H_

#include <QString>

#include "toolkit/desktop/title_bar_font.h"

namespace toolkit::x11 {

struct ManagerQuirks {
  // Where it keeps the font of its title bars.
  TitleFontStore title_font = TitleFontStore::kNone;
  // It puts a window that is transient for a mapped one at a place of its own, whatever place
  // the window was made at.
  bool places_transient_windows_itself = false;
};

// The quirks of the manager whose _NET_WM_NAME is `name`; none for a name not known.
ManagerQuirks QuirksOf(const QString& name);

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_MANAGER_QUIRKS_H_
