// MessageBoxAccessible: a message or error box to a screen reader: an alert named by its title
// whose value is its text.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_MESSAGE_BOX_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_MESSAGE_BOX_ACCESSIBLE_H_

#include <QDialogButtonBox>

#include "toolkit/accessibility/accessible_control.h"

class QMessageBox;

namespace toolkit {

// Its text and icon are labels and its button a push button, read as the toolkit's controls
// are, so that they too are placed in screen pixels. The text is no description too: a screen
// reader reads an alert's labels and then its description, which would say the text twice.
class MessageBoxAccessible : public AccessibleControl {
 public:
  explicit MessageBoxAccessible(QMessageBox* box);

  QString text(QAccessible::Text t) const override;
};

// The row of buttons of a box, a group that holds them.
class ButtonBoxAccessible : public AccessibleControl {
 public:
  explicit ButtonBoxAccessible(QDialogButtonBox* buttons)
      : AccessibleControl(buttons, QAccessible::Grouping) {}
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_MESSAGE_BOX_ACCESSIBLE_H_
