/*
 * Adds a numeric value to the line reading of a spin edit: text questions go to the line edit
 * inside it, value questions to the spin edit. A value set by a screen reader is rounded and held
 * to the limits before SetValue sees it. TellValueChanged carries news the other way, from the
 * control to the reader.
 */
#include "toolkit/accessibility/spin_edit_accessible.h"

#include <QLineEdit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "toolkit/spin_edit.h"

namespace toolkit {
namespace {

// With MinValue and MaxValue both 0, the range runs from -2147483648 to 2147483647.
std::int32_t Lowest(const TSpinEdit& spin) {
  if (spin.MinValue() == spin.MaxValue()) return std::numeric_limits<std::int32_t>::min();
  return spin.MinValue();
}

std::int32_t Highest(const TSpinEdit& spin) {
  if (spin.MinValue() == spin.MaxValue()) return std::numeric_limits<std::int32_t>::max();
  return spin.MaxValue();
}

}  // namespace

SpinEditAccessible::SpinEditAccessible(TSpinEdit* spin)
    : LineAccessible(spin, QAccessible::SpinBox) {}

void* SpinEditAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return LineAccessible::interface_cast(t);
}

QVariant SpinEditAccessible::currentValue() const { return spin()->Value(); }

void SpinEditAccessible::setCurrentValue(const QVariant& value) {
  bool is_number = false;
  const double asked = value.toDouble(&is_number);
  // NaN fails both comparisons below and would reach the integer conversion, so it is turned away
  // here.
  if (!is_number || std::isnan(asked)) return;
  // Halves round away from zero. With limits 0 and 10, 7.6 sets 8 and 12 sets 10.
  const double whole = std::round(asked);
  // Compared as doubles, so that a value far outside 32 bits is never converted.
  if (whole <= Lowest(*spin())) {
    spin()->SetValue(Lowest(*spin()));
  } else if (whole >= Highest(*spin())) {
    spin()->SetValue(Highest(*spin()));
  } else {
    spin()->SetValue(static_cast<std::int32_t>(whole));
  }
}

QVariant SpinEditAccessible::maximumValue() const { return Highest(*spin()); }

QVariant SpinEditAccessible::minimumValue() const { return Lowest(*spin()); }

QVariant SpinEditAccessible::minimumStepSize() const { return spin()->Increment(); }

QLineEdit* SpinEditAccessible::line() const {
  // The base class uses the result without a null test, so the spin edit must hold a line edit as
  // a direct child.
  return widget()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

TSpinEdit* SpinEditAccessible::spin() const { return static_cast<TSpinEdit*>(widget()); }

void TellValueChanged(TSpinEdit* spin) {
  // Spares the work of building an event when no assistive tool is listening.
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(spin, spin->Value());
  QAccessible::updateAccessibility(&event);
}

}  // namespace toolkit
