// The desktop of every platform but X11 (Wayland, offscreen): the platform places the windows
// and tells their frames itself, so there is nothing to ask and every answer says so.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_NULL_DESKTOP_H_
#define KEYINDEX_TOOLKIT_DESKTOP_NULL_DESKTOP_H_

#include <memory>

#include "toolkit/desktop/desktop.h"

namespace toolkit {

std::unique_ptr<Desktop> MakeNullDesktop();

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_NULL_DESKTOP_H_
