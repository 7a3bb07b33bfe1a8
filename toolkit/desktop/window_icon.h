// WindowIcon: the program's icon, which it carries inside itself under ":/window-icon". On X11
// the main window alone carries it, as _NET_WM_ICON data that the build prepared, so that no
// image is decoded at start; elsewhere the application's icon is made from the PNG files.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_WINDOW_ICON_H_
#define KEYINDEX_TOOLKIT_DESKTOP_WINDOW_ICON_H_

class QWindow;

namespace toolkit {

// Off X11, sets the application's window icon from the PNG files, where the program has them.
// On X11 it does nothing: SetMainWindowIcon does it there.
void SetApplicationIcon();

// On X11, puts the prepared icon on `window`, the program's main window; the boxes, which are
// its transient dialogs, show their owner's icon. Elsewhere, or where the program carries no
// prepared icon, it does nothing.
// REQUIRES: `window` is created and not yet mapped.
void SetMainWindowIcon(const QWindow* window);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_WINDOW_ICON_H_
