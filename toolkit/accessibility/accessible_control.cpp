/*
 * Converts a widget's global rectangle to screen pixels, and a screen point back, both by the
 * scale that AccessibleScreenScale gives for that widget, so the two directions agree.
 */
#include "toolkit/accessibility/accessible_control.h"

#include <QWidget>

namespace toolkit {

QRect AccessibleControl::rect() const {
  const QWidget* w = widget();
  if (!w->isVisible()) return {};
  return InScreenPixels(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

QRect AccessibleControl::InScreenPixels(const QRect& global) const {
  return ToScreenPixels(global, AccessibleScreenScale(widget()));
}

QPoint AccessibleControl::FromScreen(const QPoint& pixel) const {
  return FromScreenPixels(pixel, AccessibleScreenScale(widget()));
}

}  // namespace toolkit
