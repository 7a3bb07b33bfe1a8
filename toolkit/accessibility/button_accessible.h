// ButtonAccessible: a TButton to a screen reader: a push button named by its caption, with a
// press action.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_BUTTON_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_BUTTON_ACCESSIBLE_H_

#include <QStringList>

#include "toolkit/accessibility/accessible_control.h"

namespace toolkit {

class TButton;

class ButtonAccessible : public AccessibleControl {
 public:
  explicit ButtonAccessible(TButton* button);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

  QStringList actionNames() const override;
  // Pressing clicks the button as Space does, so its handler runs as from the keyboard.
  void doAction(const QString& actionName) override;

 private:
  TButton* button() const;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_BUTTON_ACCESSIBLE_H_
