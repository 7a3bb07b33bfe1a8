// TitleBarFont: the font the window manager draws window titles in, read from the desktop's own
// settings where it keeps them, so that a window can be made wide enough for its whole title.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_TITLE_BAR_FONT_H_
#define KEYINDEX_TOOLKIT_DESKTOP_TITLE_BAR_FONT_H_

#include <QFont>
#include <QString>
#include <optional>

namespace toolkit {

// A Pango-style font description such as "Sans Bold 9" or "Cantarell Bold 11" as a QFont: the
// last word is the size in points, the words before it the family and its style.
QFont FontFromDescription(const QString& description);

// The title-bar font that metacity and GNOME's manager keep in GSettings, as a description,
// read in process through GIO: empty where the schemas are not installed or where no settings
// store (dconf) is at hand, so that nothing can hold the program up.
std::optional<QString> GnomeTitleFontDescription();

// The title-bar font of the running window manager (openbox, xfwm4, metacity or GNOME's), or the
// application's font in bold where the desktop does not say.
QFont TitleBarFont();

// Works TitleBarFont out and loads its glyphs, so that the first box does not wait for the
// desktop's settings (or, for metacity and GNOME, for GIO) to be read: for the main window to call
// once it is on the screen.
void PrepareTitleBarFont();

// The client width, in the window manager's pixels, that leaves room for the whole of `title`
// in the title bar beside the manager's icon and buttons.
int TitleBarWidth(const QString& title);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_TITLE_BAR_FONT_H_
