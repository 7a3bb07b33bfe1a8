// Title-bar fonts: the font a window manager draws window titles in, read from the desktop's own
// settings where each manager keeps it, so that a window can be made wide enough for its title.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_TITLE_BAR_FONT_H_
#define KEYINDEX_TOOLKIT_DESKTOP_TITLE_BAR_FONT_H_

#include <QFont>
#include <QString>
#include <optional>

namespace toolkit {

// Where a manager keeps its title-bar font.
enum class TitleFontStore {
  kNone,       // nowhere the program reads
  kOpenbox,    // openbox's rc.xml
  kXfwm,       // xfwm4's xfconf channel
  kGSettings,  // org.gnome.desktop.wm.preferences (metacity, GNOME's manager)
};

// The title-bar font `store` holds, or empty where it holds none.
std::optional<QFont> StoredTitleFont(TitleFontStore store);

// A Pango-style font description such as "Sans Bold 9" or "Cantarell Bold 11" as a QFont: the
// last word is the size in points, the words before it the family and its style.
QFont FontFromDescription(const QString& description);

// The title-bar font that metacity and GNOME's manager keep in GSettings, as a description,
// read in process through GIO: empty where the schemas are not installed or where no settings
// store (dconf) is at hand, so that nothing can hold the program up.
std::optional<QString> GnomeTitleFontDescription();

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_TITLE_BAR_FONT_H_
