// FrameExtents: the frame a window manager draws around each kind of the program's windows, in
// device pixels, learnt before the first window of the kind is mapped and remembered for the run.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_FRAME_EXTENTS_H_
#define KEYINDEX_TOOLKIT_DESKTOP_FRAME_EXTENTS_H_

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <optional>

class QScreen;

#include "toolkit/desktop/x11_window_manager.h"

namespace toolkit {

// True for a frame a real manager could draw on a screen of `screenSize`: no side negative and
// the frame smaller than the screen. Anything else is taken as no answer.
bool PlausibleFrameExtents(const QMargins& extents, const QSize& screenSize);

// The frame around a window of `kind` with the client size `deviceSize` on `screen`: no margins
// where no window manager runs; where the manager has not told (in time, or plausibly), the
// frame it drew around the other kind of window, if it has drawn one, or else empty.
std::optional<QMargins> FrameExtents(x11::WindowKind kind, QSize deviceSize,
                                     const QScreen& screen);

// Takes what the manager has set on a mapped window of `kind` on `screen` as the frame of that
// kind from now on. Returns true when it is plausible and differs from what was known before.
bool LearnFrameExtents(x11::WindowKind kind, const QMargins& extents, const QScreen& screen);

// Where a manager that tells no frame put a window's client area, relative to where the window
// was made (in device pixels): the top and left of a frame it drew all the same. Zero until
// learnt from the main window.
void LearnPlacementOffset(QPoint offset);
QPoint PlacementOffset();

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_FRAME_EXTENTS_H_
