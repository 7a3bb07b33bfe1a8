// LabelAccessible: a label (a TLabel, or the text of a message box) to a screen reader: static
// text that labels its buddy, or a picture when it shows one.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_LABEL_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_LABEL_ACCESSIBLE_H_

#include <QLabel>
#include <QList>
#include <QPair>

#include "toolkit/accessibility/accessible_control.h"

namespace toolkit {

class LabelAccessible : public AccessibleControl {
 public:
  explicit LabelAccessible(QLabel* label);

  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  // Besides Qt's relations, the label labels its buddy.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;
};

// The caption as read aloud: without the "&" that marks a mnemonic ("&&" is a plain "&").
QString WithoutMnemonic(const QString& caption);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_LABEL_ACCESSIBLE_H_
