// The desktop of an X11 session: what the window manager tells and is told through the EWMH and
// ICCCM properties, over Qt's own X connection. Everything X11 stays behind this one factory.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_X11_DESKTOP_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_X11_DESKTOP_H_

#include <memory>

#include "toolkit/desktop/desktop.h"

namespace toolkit {

// The X11 desktop, or nullptr where the application does not run on the xcb platform.
// REQUIRES: a QGuiApplication exists.
std::unique_ptr<Desktop> MakeX11Desktop();

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_X11_DESKTOP_H_
