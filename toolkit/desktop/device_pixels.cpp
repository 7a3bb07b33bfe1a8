/*
 * Scales by the screen's devicePixelRatio and rounds to whole pixels, so at ratio 2 device width
 * 101 becomes 51 and returns as 102.
 */
#include "toolkit/desktop/device_pixels.h"

#include <QPointF>
#include <QScreen>
#include <QSizeF>
#include <cmath>

namespace toolkit {

QPoint ToDevicePoint(QPoint point, const QScreen& screen) {
  // With the corner at x 1920 and ratio 2, x 2020 lies 100 inside and maps to 1920 + 200 = 2120.
  const QPoint origin = screen.geometry().topLeft();
  return origin + (QPointF(point - origin) * screen.devicePixelRatio()).toPoint();
}

QPoint FromDevicePoint(QPoint pixel, const QScreen& screen) {
  const QPoint origin = screen.geometry().topLeft();
  return origin + (QPointF(pixel - origin) / screen.devicePixelRatio()).toPoint();
}

QSize ToDeviceSize(QSize size, const QScreen& screen) {
  return (QSizeF(size) * screen.devicePixelRatio()).toSize();
}

QSize FromDeviceSize(QSize pixels, const QScreen& screen) {
  return (QSizeF(pixels) / screen.devicePixelRatio()).toSize();
}

QMargins FromDeviceMargins(const QMargins& pixels, const QScreen& screen) {
  const qreal dpr = screen.devicePixelRatio();
  // Each side rounds separately: at ratio 2, sides of 3 and 3 become 2 and 2, though their sum 6
  // halves to 3.
  const auto side = [dpr](int value) { return static_cast<int>(std::lround(value / dpr)); };
  return QMargins(side(pixels.left()), side(pixels.top()), side(pixels.right()),
                  side(pixels.bottom()));
}

QSize DeviceSize(const QScreen& screen) { return ToDeviceSize(screen.geometry().size(), screen); }

}  // namespace toolkit
