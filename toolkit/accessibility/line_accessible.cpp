/*
 * Serves text, cursor, selection and geometry questions from the QLineEdit that a subclass returns
 * from line(). Reading goes through the displayed text, so a masked line reads as its mask
 * characters, while editing works on the real text. Deleting and inserting are both special cases
 * of replaceText, which holds the read-only check. Geometry is worked out in the line's own
 * coordinates, then converted to or from screen pixels.
 */
#include "toolkit/accessibility/line_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace toolkit {
namespace {

// Where the text cursor is drawn before `offset`, in the line's own coordinates. Qt tells only
// where the current cursor is, so the others are measured from it along the displayed text.
int CursorX(const QLineEdit& line, int offset) {
  const QRect current = line.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The middle of the cursor rectangle is taken as the cursor's place. If it is 45, the cursor
  // stands after 2 characters and each is 8 wide, offset 5 lies at 45 - 16 + 40 = 69.
  const int current_x = (current.left() + current.right() + 1) / 2;
  const QString shown = line.displayText();
  const QFontMetrics metrics(line.font());
  return current_x - metrics.horizontalAdvance(shown.left(line.cursorPosition())) +
         metrics.horizontalAdvance(shown.left(offset));
}

}  // namespace

void* LineAccessible::interface_cast(QAccessible::InterfaceType t) {
  // Each interface is a separate base at its own address, so the cast must come before the pointer
  // becomes void*.
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (t == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return AccessibleControl::interface_cast(t);
}

QAccessible::State LineAccessible::state() const {
  QAccessible::State state = AccessibleControl::state();
  state.readOnly = line()->isReadOnly();
  state.editable = !line()->isReadOnly();
  state.selectableText = true;
  // Any echo mode but Normal counts as a password.
  state.passwordEdit = line()->echoMode() != QLineEdit::Normal;
  return state;
}

QString LineAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return line()->displayText();
  return AccessibleControl::text(t);
}

QString LineAccessible::text(int startOffset, int endOffset) const {
  if (startOffset > endOffset) return {};
  // The end offset is exclusive: 2 to 5 of "keyboard" is "ybo". An end past the text gives what is
  // left.
  return line()->displayText().mid(startOffset, endOffset - startOffset);
}

int LineAccessible::characterCount() const {
  return static_cast<int>(line()->displayText().size());
}

int LineAccessible::cursorPosition() const { return line()->cursorPosition(); }

void LineAccessible::setCursorPosition(int position) { line()->setCursorPosition(position); }

void LineAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // Without a selection, or for an index other than 0, both offsets stay 0.
  if (selectionIndex != 0 || !line()->hasSelectedText()) return;
  *startOffset = line()->selectionStart();
  *endOffset = line()->selectionEnd();
}

int LineAccessible::selectionCount() const { return line()->hasSelectedText() ? 1 : 0; }

void LineAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);  // a line has one selection at most
}

void LineAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) line()->deselect();
}

void LineAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // QLineEdit wants a length, not an end: 2 to 6 becomes start 2, length 4.
  line()->setSelection(startOffset, endOffset - startOffset);
}

QRect LineAccessible::characterRect(int offset) const {
  const QLineEdit& edit = *line();
  // The offset after the last character has a cursor place but no character, so it gets no
  // rectangle.
  if (offset < 0 || offset >= characterCount()) return {};
  const QRect cursor = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const int left = CursorX(edit, offset);
  const int right = CursorX(edit, offset + 1);
  // A combining mark may add no width; at least one pixel keeps its rectangle from being empty.
  const QRect in_line(left, cursor.top(), std::max(right - left, 1), cursor.height());
  return InScreenPixels(in_line.translated(edit.mapToGlobal(QPoint(0, 0))));
}

int LineAccessible::offsetAtPoint(const QPoint& point) const {
  QLineEdit& edit = *line();
  // The reverse of characterRect's path: screen pixels to global coordinates, then into the line.
  const QPoint in_line = edit.mapFromGlobal(FromScreen(point));
  if (!edit.rect().contains(in_line)) return -1;
  return edit.cursorPositionAt(in_line);
}

void LineAccessible::scrollToSubstring(int startIndex, int endIndex) {
  line()->setCursorPosition(endIndex);
  // The start is set last, so the cursor ends there and the line keeps that end of the range in
  // view.
  line()->setCursorPosition(startIndex);
}

QString LineAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One run of plain text: every character has the line's look.
  *startOffset = 0;
  *endOffset = characterCount();
  // The offset just after the last character is still accepted.
  if (offset < 0 || offset > characterCount()) *startOffset = *endOffset = -1;
  return {};
}

void LineAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void LineAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void LineAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  if (line()->isReadOnly() || startOffset < 0 || startOffset > endOffset) return;
  // Built from text(), not displayText(), so mask characters are never written back. Replacing 1
  // to 3 of "abcd" with "X" gives "aXd"; equal offsets remove nothing and only insert.
  line()->setText(line()->text().replace(startOffset, endOffset - startOffset, text));
}

}  // namespace toolkit
