// WindowIcon: the program's icon, which it carries inside itself under ":/window-icon": as PNG
// images, and for X11 as _NET_WM_ICON data that the build prepared, so that no image is decoded
// at start there.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_WINDOW_ICON_H_
#define KEYINDEX_TOOLKIT_DESKTOP_WINDOW_ICON_H_

#include <QByteArrayView>
#include <QIcon>

namespace toolkit {

// The icon made from the PNG images, or a null icon where the program carries none.
QIcon IconFromImages();

// The prepared _NET_WM_ICON data: for each size its width, its height and its ARGB pixels, every
// item 32 bits in the machine's byte order; empty where the program carries none.
QByteArrayView PreparedX11Icon();

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_WINDOW_ICON_H_
