// SpinEditAccessible: a TSpinEdit to a screen reader: a spin box whose value is the spin edit's
// Value and whose text is the text as typed.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_SPIN_EDIT_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_SPIN_EDIT_ACCESSIBLE_H_

#include <QAccessibleValueInterface>

#include "toolkit/accessibility/line_accessible.h"

namespace toolkit {

class TSpinEdit;

// The limits are MinValue and MaxValue, or the 32-bit limits when the two are equal and so
// bound nothing. The smallest step is Increment.
class SpinEditAccessible : public LineAccessible, public QAccessibleValueInterface {
 public:
  explicit SpinEditAccessible(TSpinEdit* spin);

  void* interface_cast(QAccessible::InterfaceType t) override;
  // The spin edit's own line edit is part of it, not a child of its own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QVariant currentValue() const override;
  // Rounds to a whole number within the limits, then writes it as a plain decimal number, as
  // a step does. A value that is no number changes nothing.
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 protected:
  QLineEdit* line() const override;

 private:
  TSpinEdit* spin() const;
};

// Tells a screen reader the spin edit's new value. TSpinEdit calls it after every change of
// its text, so that the value is spoken after a step.
void TellValueChanged(TSpinEdit* spin);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_SPIN_EDIT_ACCESSIBLE_H_
