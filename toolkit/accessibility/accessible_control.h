// AccessibleControl: the accessible side of a toolkit control, placed in screen pixels so that a
// magnifier or a screen reader's mouse review lands on the control at any scale factor.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_ACCESSIBLE_CONTROL_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_ACCESSIBLE_CONTROL_H_

#include <QAccessibleWidget>
#include <QPoint>
#include <QRect>

#include "toolkit/accessibility/screen_pixels.h"

namespace toolkit {

// Every toolkit control's interface derives from this one, so that the positions a screen
// reader compares (a control's, its parts', the point it asks about) are all of one kind.
class AccessibleControl : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  // Empty while the control is hidden. Qt's own childAt compares the children's rect() with a
  // point in screen pixels, so it needs nothing of its own here.
  QRect rect() const override;

 protected:
  // A rectangle in Qt's global coordinates, in screen pixels.
  QRect InScreenPixels(const QRect& global) const;
  // A point in screen pixels, in Qt's global coordinates.
  QPoint FromScreen(const QPoint& pixel) const;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_ACCESSIBLE_CONTROL_H_
