/*
 * Role and name both follow isWindow() at the time of asking, so a form moved into another widget
 * changes both.
 */
#include "toolkit/accessibility/form_accessible.h"

#include "toolkit/form.h"

namespace toolkit {

FormAccessible::FormAccessible(TForm* form) : AccessibleControl(form, QAccessible::Client) {}

QAccessible::Role FormAccessible::role() const {
  return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
}

QString FormAccessible::text(QAccessible::Text t) const {
  // An accessible name set on the form wins over its caption.
  if (t == QAccessible::Name && widget()->isWindow() && widget()->accessibleName().isEmpty()) {
    return widget()->windowTitle();
  }
  return AccessibleControl::text(t);
}

}  // namespace toolkit
