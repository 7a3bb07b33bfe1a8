/*
 * Answers with the box's title and text, letting an accessible name set on the box replace the
 * title, and leaves other kinds of text to the base class.
 */
#include "toolkit/accessibility/message_box_accessible.h"

#include <QMessageBox>

namespace toolkit {

MessageBoxAccessible::MessageBoxAccessible(QMessageBox* box)
    : AccessibleControl(box, QAccessible::AlertMessage) {}

QString MessageBoxAccessible::text(QAccessible::Text t) const {
  const auto* box = static_cast<const QMessageBox*>(widget());
  switch (t) {
    case QAccessible::Name:
      return box->accessibleName().isEmpty() ? box->windowTitle() : box->accessibleName();
    case QAccessible::Value:
      return box->text();
    default:
      return AccessibleControl::text(t);
  }
}

}  // namespace toolkit
