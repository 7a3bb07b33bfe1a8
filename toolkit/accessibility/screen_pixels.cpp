#include "toolkit/accessibility/screen_pixels.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "toolkit/desktop/desktop.h"

namespace toolkit {
namespace {

int Scaled(int value, double factor) { return static_cast<int>(std::lround(value * factor)); }

// The coordinate whose scaled pixels, from Scaled(value) up to Scaled(value + 1), hold `pixel`,
// so that every pixel of a control's rectangle leads back into the control.
int Unscaled(int pixel, double factor) {
  return static_cast<int>(std::ceil((pixel + 0.5) / factor)) - 1;
}

}  // namespace

QRect ToScreenPixels(const QRect& global, const ScreenScale& scale) {
  if (global.isEmpty()) return global;  // a hidden control has no place
  const QPoint offset = global.topLeft() - scale.origin;
  // Both corners are scaled, so that neighbouring controls stay edge to edge after rounding.
  const QPoint top_left(Scaled(offset.x(), scale.factor), Scaled(offset.y(), scale.factor));
  const QPoint bottom_right(Scaled(offset.x() + global.width(), scale.factor),
                            Scaled(offset.y() + global.height(), scale.factor));
  return QRect(scale.origin + top_left, scale.origin + bottom_right - QPoint(1, 1));
}

QPoint FromScreenPixels(const QPoint& pixel, const ScreenScale& scale) {
  const QPoint offset = pixel - scale.origin;
  return scale.origin +
         QPoint(Unscaled(offset.x(), scale.factor), Unscaled(offset.y(), scale.factor));
}

ScreenScale AccessibleScreenScale(const QWidget* widget) {
  // Wayland knows no global positions, and other platforms' bridges do their own scaling.
  if (!Desktop::Current().AssistiveToolsMeasureDevicePixels()) return {};
  const QWindow* window = widget->window()->windowHandle();
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) return {};
  return {screen->geometry().topLeft(), window->devicePixelRatio()};
}

}  // namespace toolkit
