// Device pixels: the screen's own pixels, which a window manager measures frames and places in.
// Qt's coordinates keep each screen's top-left corner and scale from there, so a point on a
// screen away from the origin maps through that corner.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_DEVICE_PIXELS_H_
#define KEYINDEX_TOOLKIT_DESKTOP_DEVICE_PIXELS_H_

#include <QMargins>
#include <QPoint>
#include <QSize>

class QScreen;

namespace toolkit {

// The point `point` of Qt's coordinates on `screen` in the screen's pixels, and back (rounded
// to the nearest pixel).
QPoint ToDevicePoint(QPoint point, const QScreen& screen);
QPoint FromDevicePoint(QPoint pixel, const QScreen& screen);

// Sizes and margins scale alone.
QSize ToDeviceSize(QSize size, const QScreen& screen);
QSize FromDeviceSize(QSize pixels, const QScreen& screen);
QMargins FromDeviceMargins(const QMargins& pixels, const QScreen& screen);

// The whole screen's size in its own pixels.
QSize DeviceSize(const QScreen& screen);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_DEVICE_PIXELS_H_
