// ButtonAccessible: a push button (a TButton, or the OK of a message box) to a screen reader:
// named by its caption, with a press action.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_BUTTON_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_BUTTON_ACCESSIBLE_H_

#include <QPushButton>
#include <QStringList>

#include "toolkit/accessibility/accessible_control.h"

namespace toolkit {

class ButtonAccessible : public AccessibleControl {
 public:
  explicit ButtonAccessible(QPushButton* button);

  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

  QStringList actionNames() const override;
  // Pressing (or toggling) clicks the button as Space does, so its handler runs as from the
  // keyboard; a button with a menu shows the menu instead.
  void doAction(const QString& actionName) override;

 private:
  QPushButton* button() const;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_BUTTON_ACCESSIBLE_H_
