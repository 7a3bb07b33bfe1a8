// ScreenPixels: where a widget is on the screen in the screen's own pixels, which is what an
// assistive technology on X11 measures with, whatever high-DPI scale factor Qt applies.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_SCREEN_PIXELS_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_SCREEN_PIXELS_H_

#include <QPoint>
#include <QRect>

class QWidget;

namespace toolkit {

// The scaling between Qt's device-independent screen coordinates and screen pixels around one
// screen: a point keeps its offset from the screen's origin times `factor`, as Qt maps it.
struct ScreenScale {
  QPoint origin;        // the screen's top-left corner, the same in both kinds of coordinates
  double factor = 1.0;  // screen pixels per device-independent pixel
};

// REQUIRES: scale.factor > 0.
QRect ToScreenPixels(const QRect& global, const ScreenScale& scale);
QPoint FromScreenPixels(const QPoint& pixel, const ScreenScale& scale);

// The scale of the screen `widget` is on, as the platform's accessibility bridge needs it: on
// X11, whose bridge hands Qt's coordinates on unchanged, the window's device pixel ratio; on any
// other platform, or before the widget has a screen, 1.
ScreenScale AccessibleScreenScale(const QWidget* widget);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_SCREEN_PIXELS_H_
