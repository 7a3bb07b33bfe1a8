// EditAccessible: a TEdit to a screen reader: editable text, named by the label beside it.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_EDIT_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_EDIT_ACCESSIBLE_H_

#include "toolkit/accessibility/line_accessible.h"

namespace toolkit {

class TEdit;

class EditAccessible : public LineAccessible {
 public:
  explicit EditAccessible(TEdit* edit);

 protected:
  QLineEdit* line() const override;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_EDIT_ACCESSIBLE_H_
