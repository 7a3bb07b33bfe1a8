#include "toolkit/spin_edit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <optional>

#include "toolkit/accessibility/spin_edit_accessible.h"
#include "toolkit/bell.h"
#include "toolkit/single_step_style.h"
#include "toolkit/spin_text.h"

namespace toolkit {
namespace {

// Keeps the low 32 bits, so that stepping past one limit comes out at the other.
std::int32_t WrapTo32Bits(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool IsControlCharacter(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Whether every character of the text may be typed: a sign, a digit or the locale's decimal
// separator. A typed key's text and an input method's commit both go by it.
bool IsTypable(QStringView text) {
  const QString point = QLocale().decimalPoint();
  while (!text.isEmpty()) {
    if (!point.isEmpty() && text.startsWith(point)) {
      text = text.sliced(point.size());
      continue;
    }
    const QChar c = text.front();
    if (c != u'+' && c != u'-' && !(c >= u'0' && c <= u'9')) return false;
    text = text.sliced(1);
  }
  return true;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setStyle(SingleStepStyle::Instance());  // every step is one Increment, whatever is held
  // QAbstractSpinBox knows no value type, so its own reading and rewriting of the text on
  // leaving, showing or restyling do nothing; the text stays what was typed.
  lineEdit()->setText(QStringLiteral("0"));
  // Typing, pasting and stepping all change the text, and with it the value a screen reader
  // speaks.
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TellValueChanged(this); });
}

std::int32_t TSpinEdit::Value() const {
  const std::optional<std::int32_t> read = ReadSpinText(text().toStdString());
  return Bounded(read.value_or(min_value_));
}

void TSpinEdit::SetValue(std::int32_t value) {
  lineEdit()->setText(QString::number(Bounded(value)));
}

void TSpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

void TSpinEdit::stepBy(int steps) {
  SetValue(WrapTo32Bits(std::int64_t{Value()} + std::int64_t{steps} * increment_));
}

QSize TSpinEdit::sizeHint() const {
  ensurePolished();
  const QString widest = QStringLiteral("-2147483648");
  const QSize text(fontMetrics().horizontalAdvance(widest) + 2, lineEdit()->sizeHint().height());
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;  // stepping wraps, so neither way ever ends
}

bool TSpinEdit::event(QEvent* event) {
  if (event->type() == QEvent::InputMethod) {
    return TakeInputMethodEvent(*static_cast<QInputMethodEvent*>(event));
  }
  return QAbstractSpinBox::event(event);
}

bool TSpinEdit::TakeInputMethodEvent(QInputMethodEvent& event) {
  event.accept();
  if (!IsTypable(event.commitString())) {
    RingBell();  // refused whole, with what it would have replaced
    return true;
  }
  // The commit alone: a character still being composed may turn out untypable, so the spin edit
  // never shows it.
  QInputMethodEvent commit;
  commit.setCommitString(event.commitString(), event.replacementStart(), event.replacementLength());
  return QAbstractSpinBox::event(&commit);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    event->accept();  // no page of steps: the value changes by Up and Down only
    return;
  }
  if (IsRefused(*event)) {
    RingBell();
    event->accept();  // refused, not passed on to the window
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

std::int32_t TSpinEdit::Bounded(std::int32_t value) const {
  if (min_value_ == max_value_) return value;
  if (value < min_value_) return min_value_;
  if (value > max_value_) return max_value_;
  return value;
}

bool TSpinEdit::IsRefused(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return true;
  // With Ctrl, Alt or Meta a key is a shortcut (Ctrl+V, Ctrl+Z, ...), not typing.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    return false;
  }
  const QString text = event.text();
  // Keys without text (arrows, Home, End, ...) and control characters (Backspace, ...) edit.
  if (text.isEmpty() || (text.size() == 1 && IsControlCharacter(text[0]))) return false;
  return !IsTypable(text);
}

}  // namespace toolkit
