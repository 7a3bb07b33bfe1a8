#include "toolkit/accessibility/button_accessible.h"

#include "toolkit/accessibility/label_accessible.h"
#include "toolkit/button.h"

namespace toolkit {

ButtonAccessible::ButtonAccessible(TButton* button)
    : AccessibleControl(button, QAccessible::Button) {}

QString ButtonAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) {
    return AccessibleControl::text(t);
  }
  return WithoutMnemonic(button()->text());
}

QAccessible::State ButtonAccessible::state() const {
  QAccessible::State state = AccessibleControl::state();
  state.pressed = button()->isDown();
  state.defaultButton = button()->isDefault();
  return state;
}

QStringList ButtonAccessible::actionNames() const {
  QStringList names = AccessibleControl::actionNames();
  if (widget()->isEnabled()) names.prepend(pressAction());
  return names;
}

void ButtonAccessible::doAction(const QString& actionName) {
  if (actionName == pressAction() && widget()->isEnabled()) {
    button()->animateClick();
    return;
  }
  AccessibleControl::doAction(actionName);
}

TButton* ButtonAccessible::button() const { return static_cast<TButton*>(widget()); }

}  // namespace toolkit
