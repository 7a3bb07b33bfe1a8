/*
 * Reads a QLabel as text or as a picture, depending on what it holds when asked. The spoken name
 * is the caption stripped of mnemonic marks, unless an accessible name is set.
 */
#include "toolkit/accessibility/label_accessible.h"

namespace toolkit {

LabelAccessible::LabelAccessible(QLabel* label)
    : AccessibleControl(label, QAccessible::StaticText) {}

QAccessible::Role LabelAccessible::role() const {
  const QLabel* label = static_cast<const QLabel*>(widget());
  // A label with neither text nor picture stays static text.
  return label->text().isEmpty() && !label->pixmap().isNull() ? QAccessible::Graphic
                                                              : QAccessible::StaticText;
}

QString LabelAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) {
    return AccessibleControl::text(t);
  }
  return WithoutMnemonic(static_cast<const QLabel*>(widget())->text());
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> LabelAccessible::relations(
    QAccessible::Relation match) const {
  auto found = AccessibleControl::relations(match);
  QWidget* buddy = static_cast<const QLabel*>(widget())->buddy();
  if ((match & QAccessible::Labelled) && buddy) {
    if (QAccessibleInterface* named = QAccessible::queryAccessibleInterface(buddy)) {
      // The flag tells what the other object is in the pair: the buddy is the one labelled.
      found.append({named, QAccessible::Labelled});
    }
  }
  return found;
}

QString WithoutMnemonic(const QString& caption) {
  QString read;
  read.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // "&Save && exit" reads "Save & exit"; a lone "&" at the very end has nothing to mark and is
    // kept.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;  // the next one is read as it is
    read += caption[i];
  }
  return read;
}

}  // namespace toolkit
