// TSpinEdit: a single-line edit for a signed 32-bit whole number, with two arrow buttons at its
// right edge. Its text is the truth: Value reads it, and only stepping rewrites it.

#ifndef KEYINDEX_TOOLKIT_SPIN_EDIT_H_
#define KEYINDEX_TOOLKIT_SPIN_EDIT_H_

#include <QAbstractSpinBox>
#include <QInputMethodEvent>
#include <QString>
#include <cstdint>

namespace toolkit {

// Built on QAbstractSpinBox itself, not QSpinBox, because QSpinBox clamps its value and
// rewrites its text whenever the focus leaves it.
//
// Typing is limited to "+", "-", the digits, the locale's decimal separator and editing
// keys; any other key, Enter too, is refused with a beep. Text an input method commits (a dead
// key, Compose, IBus) goes by the same rule, taken or refused whole with one beep, and what it
// is still composing is never shown. Pasted text is not filtered. The Up
// and Down keys, the arrow buttons and the wheel step by Increment, whatever modifier is held,
// wrapping at the 32-bit limits; PageUp and PageDown change nothing.
class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  // A form file sets these as dynamic properties (stdset="0"), MinValue and MaxValue first.
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int Value READ Value WRITE SetValue)
  Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  // MinValue == MaxValue (both 0 at first) means no bounds: nothing is ever clamped.
  std::int32_t MinValue() const { return min_value_; }
  void SetMinValue(std::int32_t value) { min_value_ = value; }
  std::int32_t MaxValue() const { return max_value_; }
  void SetMaxValue(std::int32_t value) { max_value_ = value; }

  // The text read by ReadSpinText, or MinValue when it reads as no number; then bounded.
  std::int32_t Value() const;
  // Writes the bounded value as a plain decimal number.
  void SetValue(std::int32_t value);

  std::int32_t Increment() const { return increment_; }
  void SetIncrement(std::int32_t increment) { increment_ = increment; }

  // Replaces the text as it is; nothing is read or clamped.
  void SetText(const QString& text);

  void stepBy(int steps) override;
  QSize sizeHint() const override;

 protected:
  StepEnabled stepEnabled() const override;
  // Input method events are taken here: QAbstractSpinBox::event hands them straight to the line
  // edit, past inputMethodEvent.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::int32_t Bounded(std::int32_t value) const;
  static bool IsRefused(const QKeyEvent& event);
  bool TakeInputMethodEvent(QInputMethodEvent& event);

  std::int32_t min_value_ = 0;
  std::int32_t max_value_ = 0;
  std::int32_t increment_ = 1;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_SPIN_EDIT_H_
