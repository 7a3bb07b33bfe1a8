/*
 * Gives a screen reader a push button's name, role, state and actions, read from the widget at
 * each call, so nothing here needs updating when the button changes.
 */
#include "toolkit/accessibility/button_accessible.h"

#include "toolkit/accessibility/label_accessible.h"

namespace toolkit {

ButtonAccessible::ButtonAccessible(QPushButton* button)
    : AccessibleControl(button, QAccessible::Button) {}

QString ButtonAccessible::text(QAccessible::Text t) const {
  // An accessible name set on the widget wins over the caption.
  if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) {
    return AccessibleControl::text(t);
  }
  return WithoutMnemonic(button()->text());
}

QAccessible::Role ButtonAccessible::role() const {
  return button()->menu() ? QAccessible::ButtonMenu : QAccessible::Button;
}

QAccessible::State ButtonAccessible::state() const {
  QAccessible::State state = AccessibleControl::state();
  state.pressed = button()->isDown();
  state.defaultButton = button()->isDefault();
  state.checkable = button()->isCheckable();
  state.checked = button()->isChecked();
  state.hasPopup = button()->menu() != nullptr;
  return state;
}

QStringList ButtonAccessible::actionNames() const {
  QStringList names = AccessibleControl::actionNames();
  if (!widget()->isEnabled()) return names;
  // The main action goes first, and a button with a menu offers the menu instead of a press.
  names.prepend(button()->menu() ? showMenuAction() : pressAction());
  if (button()->isCheckable()) names.append(toggleAction());
  return names;
}

void ButtonAccessible::doAction(const QString& actionName) {
  if (!widget()->isEnabled()) return;
  if (actionName == pressAction() || actionName == toggleAction()) {
    // animateClick returns at once and clicks from a timer, so a box the click opens does not hold
    // up the caller. Toggling is a click too.
    button()->animateClick();
  } else if (actionName == showMenuAction() && button()->menu()) {
    button()->showMenu();
  } else {
    AccessibleControl::doAction(actionName);
  }
}

// The cast holds because the constructor takes only a QPushButton.
QPushButton* ButtonAccessible::button() const { return static_cast<QPushButton*>(widget()); }

}  // namespace toolkit
