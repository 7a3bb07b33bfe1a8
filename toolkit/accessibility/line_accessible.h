// LineAccessible: what a screen reader reads and edits of a single line of text: the text as
// it stands, the cursor, the selection and where each character is drawn.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_LINE_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_LINE_ACCESSIBLE_H_

#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>

#include "toolkit/accessibility/accessible_control.h"

class QLineEdit;

namespace toolkit {

// The base of the interfaces of controls that are, or hold, one QLineEdit. Offsets count the
// characters of the text; rectangles and points are in screen pixels.
class LineAccessible : public AccessibleControl,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  using AccessibleControl::AccessibleControl;

  void* interface_cast(QAccessible::InterfaceType t) override;
  QAccessible::State state() const override;

  QString text(QAccessible::Text t) const override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // Changes nothing while the line is read-only.
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 protected:
  // The line edit whose text this is.
  virtual QLineEdit* line() const = 0;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_LINE_ACCESSIBLE_H_
