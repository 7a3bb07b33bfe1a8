// FormAccessible: a TForm to a screen reader: a main window (a frame to AT-SPI) named by its
// caption.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_FORM_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_FORM_ACCESSIBLE_H_

#include "toolkit/accessibility/accessible_control.h"

namespace toolkit {

class TForm;

// A form placed inside another widget is a plain client area, as Qt would have it.
class FormAccessible : public AccessibleControl {
 public:
  explicit FormAccessible(TForm* form);

  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_FORM_ACCESSIBLE_H_
