// TSpinEdit to a screen reader: its value is Value, its limits, its step (told as one value),
// its text as typed.

#include "toolkit/accessibility/spin_edit_accessible.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QTest>
#include <cstdint>
#include <limits>

#include "tests/support/accessible_events.h"
#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"
#include "toolkit/spin_edit.h"

namespace {

// Drives spin edits through the interfaces a screen reader uses and compares the answers with the
// spin edit itself. Small helpers fetch the interface, its value part and its whole text. Tests of
// plain reading and writing use a bare spin edit; tests of events show one in a window and send it
// keys. Those set the starting text before anything records, so that only the changes under test
// are seen. ValueReads puts itself in front of the update handler it finds and gives that one back
// when it ends.
constexpr int kLowest = std::numeric_limits<std::int32_t>::min();
constexpr int kHighest = std::numeric_limits<std::int32_t>::max();

// Qt keeps the interface in its own cache and owns it, so callers must not delete it or use it
// after the spin edit is gone.
QAccessibleInterface* Accessible(toolkit::TSpinEdit& spin) {
  return QAccessible::queryAccessibleInterface(&spin);
}

QAccessibleValueInterface* ValueOf(toolkit::TSpinEdit& spin) {
  return Accessible(spin)->valueInterface();
}

QString TextOf(toolkit::TSpinEdit& spin) {
  QAccessibleTextInterface* text = Accessible(spin)->textInterface();
  // The end offset is exclusive, so the character count as the end takes in the whole text.
  return text->text(0, text->characterCount());
}

using SpinWindow = toolkit_test::ControlWindow<toolkit::TSpinEdit>;

// While one lives (inside an AccessibleEvents, so that a screen reader listens), records the
// value a screen reader reads at each value event, as Orca does: it reads the value anew and
// says it unless it is the one it said last.
class ValueReads {
 public:
  // The list is shared by all instances, so it is emptied before Read can be called. Only one
  // instance may live at a time: a second would find Read as the earlier handler, and Read would
  // then call itself without end.
  ValueReads() {
    reads().clear();
    earlier() = QAccessible::installUpdateHandler(Read);
  }
  // Declared after the AccessibleEvents, a ValueReads is destroyed before it, so the handlers are
  // put back in the reverse order of their installing.
  ~ValueReads() { QAccessible::installUpdateHandler(earlier()); }
  ValueReads(const ValueReads&) = delete;
  ValueReads& operator=(const ValueReads&) = delete;

  QStringList Values() const { return reads(); }

 private:
  // Static, as is the earlier handler, because an update handler is a plain function pointer and
  // carries no object with it.
  static QStringList& reads() {
    static QStringList read;
    return read;
  }
  static void Read(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ValueChanged) {
      // The value is taken from the interface and not from the event, so an event sent before the
      // new value can be read would show up here as the old number. The object must have a value
      // interface, as a spin edit does.
      reads().append(event->accessibleInterface()->valueInterface()->currentValue().toString());
    }
    // Passing the event on keeps the handler that was there before working while this one listens.
    if (earlier()) earlier()(event);
  }
  static QAccessible::UpdateHandler& earlier() {
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
  }
};

}  // namespace

class SpinEditAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void isASpinBoxWithoutChildren();
  void valueIsTheSpinEditsValue_data();
  void valueIsTheSpinEditsValue();
  void limitsAndStep_data();
  void limitsAndStep();
  void valueFollowsEveryStep_data();
  void valueFollowsEveryStep();
  void everyChangeOfTheTextIsTold_data();
  void everyChangeOfTheTextIsTold();
  void settingTheValueWritesDecimal_data();
  void settingTheValueWritesDecimal();
  void textInterfaceEditsTheTypedText();
};

void SpinEditAccessibleTest::isASpinBoxWithoutChildren() {
  toolkit::TSpinEdit spin;
  QAccessibleInterface* accessible = Accessible(spin);
  // Qt has an accessible class of its own for spin boxes; this shows that the toolkit's class is
  // the one handed out. An accessible interface is no QObject, hence dynamic_cast.
  QVERIFY(dynamic_cast<toolkit::SpinEditAccessible*>(accessible) != nullptr);
  QCOMPARE(accessible->role(), QAccessible::SpinBox);
  QCOMPARE(accessible->childCount(), 0);  // its line edit is part of it
  QVERIFY(accessible->valueInterface() != nullptr);
  QVERIFY(accessible->textInterface() != nullptr);
  QVERIFY(accessible->editableTextInterface() != nullptr);
}

void SpinEditAccessibleTest::valueIsTheSpinEditsValue_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("value");
  QTest::newRow("decimal") << "42" << 0 << 0 << 42;
  QTest::newRow("negative") << "-7" << 0 << 0 << -7;
  QTest::newRow("dollar hex") << "$FF" << 0 << 0 << 255;
  QTest::newRow("0x hex") << "0x1f" << 0 << 0 << 31;
  QTest::newRow("X hex") << "X10" << 0 << 0 << 16;
  // Hexadecimal fills the 32 bits as they are, so the top bit becomes the sign: $FFFFFFFF is -1,
  // not an error.
  QTest::newRow("all 32 bits") << "$FFFFFFFF" << 0 << 0 << -1;
  QTest::newRow("highest") << "2147483647" << 0 << 0 << kHighest;
  QTest::newRow("lowest") << "-2147483648" << 0 << 0 << kLowest;
  QTest::newRow("leading spaces") << "  12" << 0 << 0 << 12;
  QTest::newRow("letters after digits") << "12abc" << 0 << 0 << 0;
  QTest::newRow("lone minus") << "-" << 0 << 0 << 0;
  QTest::newRow("empty") << "" << 0 << 0 << 0;
  // One above the highest value. Decimal digits do not wrap as hexadecimal does; the text counts
  // as unreadable and gives MinValue, here 0.
  QTest::newRow("past the range") << "2147483648" << 0 << 0 << 0;
  QTest::newRow("unreadable gives MinValue") << "abc" << 5 << 10 << 5;
  QTest::newRow("bounded above") << "$FF" << 5 << 10 << 10;
  // MinValue equal to MaxValue means no bounds, whatever the number, so -100 is not raised to 7.
  QTest::newRow("equal bounds do not clamp") << "-100" << 7 << 7 << -100;
}

void SpinEditAccessibleTest::valueIsTheSpinEditsValue() {
  QFETCH(QString, text);
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, value);
  toolkit::TSpinEdit spin;
  spin.SetMinValue(min);
  spin.SetMaxValue(max);
  // The text comes after the bounds and may lie outside them: "$FF" with 5 to 10 reads as 10, yet
  // stays "$FF".
  spin.SetText(text);

  QCOMPARE(ValueOf(spin)->currentValue().toInt(), value);
  QCOMPARE(ValueOf(spin)->currentValue().toInt(), spin.Value());
  QCOMPARE(TextOf(spin), text);  // the text is read as typed
  QCOMPARE(spin.text(), text);   // and reading rewrites nothing
}

void SpinEditAccessibleTest::limitsAndStep_data() {
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("increment");
  QTest::addColumn<int>("lowest");
  QTest::addColumn<int>("highest");
  QTest::newRow("no bounds") << 0 << 0 << 1 << kLowest << kHighest;
  // Without bounds the limits told are those of a 32-bit number, not the 7 that both properties
  // hold.
  QTest::newRow("equal bounds are none") << 7 << 7 << 1 << kLowest << kHighest;
  QTest::newRow("bounds") << -5 << 10 << 1 << -5 << 10;
  QTest::newRow("step of 3") << 0 << 0 << 3 << kLowest << kHighest;
}

void SpinEditAccessibleTest::limitsAndStep() {
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, increment);
  QFETCH(int, lowest);
  QFETCH(int, highest);
  toolkit::TSpinEdit spin;
  spin.SetMinValue(min);
  spin.SetMaxValue(max);
  spin.SetIncrement(increment);

  QCOMPARE(ValueOf(spin)->minimumValue().toInt(), lowest);
  QCOMPARE(ValueOf(spin)->maximumValue().toInt(), highest);
  QCOMPARE(ValueOf(spin)->minimumStepSize().toInt(), increment);
}

void SpinEditAccessibleTest::valueFollowsEveryStep_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<int>("value");
  QTest::newRow("41, Up") << "41" << Qt::Key_Up << 42;
  QTest::newRow("0, Down") << "0" << Qt::Key_Down << -1;
  QTest::newRow("$FF, Up") << "$FF" << Qt::Key_Up << 256;
  // No bounds are set, so the step past 2147483647 goes round to -2147483648.
  QTest::newRow("highest, Up wraps") << "2147483647" << Qt::Key_Up << kLowest;
  QTest::newRow("unreadable, Up") << "abc" << Qt::Key_Up << 1;
}

void SpinEditAccessibleTest::valueFollowsEveryStep() {
  QFETCH(QString, text);
  QFETCH(Qt::Key, key);
  QFETCH(int, value);
  SpinWindow window;
  QVERIFY(window.show());
  // Set before the recorders below exist, so that this change is not counted among the events of
  // the step.
  window.control->SetText(text);
  toolkit_test::AccessibleEvents events;
  ValueReads reads;

  QTest::keyClick(window.control, key);

  QCOMPARE(ValueOf(*window.control)->currentValue().toInt(), value);
  QCOMPARE(TextOf(*window.control), QString::number(value));
  // Each value event of the step reads the new value, so a screen reader says it once.
  QVERIFY(!reads.Values().isEmpty());
  // How many value events a step sends is left open, but not one of them may read an old value.
  // For "41, Up" both ["42"] and ["42", "42"] pass, while ["41", "42"] fails.
  QCOMPARE(reads.Values(), QStringList(reads.Values().size(), QString::number(value)));
}

void SpinEditAccessibleTest::everyChangeOfTheTextIsTold_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("typed");  // none: Up, then Down
  QTest::addColumn<QStringList>("told");
  const QString none;
  QTest::newRow("41, Up, Down") << "41" << none
                                << QStringList{"ValueChanged 42", "ValueChanged 41"};
  QTest::newRow("$FF, Up, Down") << "$FF" << none
                                 << QStringList{"ValueChanged 256", "ValueChanged 255"};
  QTest::newRow("typing 12") << none << "12" << QStringList{"ValueChanged 1", "ValueChanged 12"};
  // The minus alone is no number and reads as MinValue, 0, so a value is told for it before -7 is.
  QTest::newRow("typing -7, unreadable on the way")
      << none << "-7" << QStringList{"ValueChanged 0", "ValueChanged -7"};
}

void SpinEditAccessibleTest::everyChangeOfTheTextIsTold() {
  QFETCH(QString, text);
  QFETCH(QString, typed);
  QFETCH(QStringList, told);
  SpinWindow window;
  QVERIFY(window.show());
  // A new spin edit holds "0", so the typing rows need it emptied first.
  window.control->SetText(text);
  toolkit_test::AccessibleEvents events;

  if (typed.isEmpty()) {
    QTest::keyClick(window.control, Qt::Key_Up);
    QTest::keyClick(window.control, Qt::Key_Down);
  } else {
    QTest::keyClicks(window.control, typed);
  }

  // After a step by key, Qt's spin box adds a change of its own that carries no value (it knows no
  // value type); a bridge reads the value from the interface then, the same value again.
  QStringList with_value = events.Told();
  with_value.removeAll(QStringLiteral("ValueChanged "));
  // Order and number both count here: one event with a value for each change, so a change told
  // twice fails.
  QCOMPARE(with_value, told);
}

void SpinEditAccessibleTest::settingTheValueWritesDecimal_data() {
  QTest::addColumn<QVariant>("asked");
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<QString>("text");
  QTest::newRow("whole") << QVariant(12) << 0 << 0 << "12";
  QTest::newRow("negative") << QVariant(-7) << 0 << 0 << "-7";
  QTest::newRow("rounded") << QVariant(12.6) << 0 << 0 << "13";
  // The value is held at the nearest 32-bit limit, because converting 1e12 straight to int would
  // be undefined.
  QTest::newRow("far above 32 bits") << QVariant(1e12) << 0 << 0 << "2147483647";
  QTest::newRow("far below 32 bits") << QVariant(-1e12) << 0 << 0 << "-2147483648";
  QTest::newRow("above MaxValue") << QVariant(20) << 5 << 10 << "10";
  QTest::newRow("below MinValue") << QVariant(1) << 5 << 10 << "5";
  // Neither a word nor NaN has a number to write, so the request changes nothing.
  QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << 0 << 0 << "$FF";
  QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 0 << 0
                                << "$FF";
}

void SpinEditAccessibleTest::settingTheValueWritesDecimal() {
  QFETCH(QVariant, asked);
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(QString, text);
  toolkit::TSpinEdit spin;
  spin.SetMinValue(min);
  spin.SetMaxValue(max);
  // Hexadecimal on purpose: if a refused request wrote the old value back, the text would become
  // "255" and the last two rows would fail.
  spin.SetText(QStringLiteral("$FF"));

  ValueOf(spin)->setCurrentValue(asked);

  QCOMPARE(spin.text(), text);
}

void SpinEditAccessibleTest::textInterfaceEditsTheTypedText() {
  toolkit::TSpinEdit spin;
  spin.SetText(QStringLiteral("$F"));
  QAccessibleEditableTextInterface* editable = Accessible(spin)->editableTextInterface();

  // Offsets count characters of the typed text, with the sign or prefix included: 2 is the end of
  // "$F".
  editable->insertText(2, QStringLiteral("F"));
  QCOMPARE(spin.text(), QStringLiteral("$FF"));
  QCOMPARE(ValueOf(spin)->currentValue().toInt(), 255);
  // The range 0 to 1 ends before the first F, so only the dollar is replaced and "$FF" becomes
  // "0xFF".
  editable->replaceText(0, 1, QStringLiteral("0x"));
  QCOMPARE(spin.text(), QStringLiteral("0xFF"));
  editable->deleteText(0, 4);
  QCOMPARE(spin.text(), QString());
  QCOMPARE(ValueOf(spin)->currentValue().toInt(), 0);  // empty reads as MinValue
}

TOOLKIT_TEST_MAIN(SpinEditAccessibleTest)
#include "spin_edit_accessible_test.moc"
