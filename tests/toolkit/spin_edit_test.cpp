// TSpinEdit: the value its text stands for, typing, pasting, stepping and leaving.

#include "toolkit/spin_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <tuple>
#include <utility>

#include "tests/support/bell_counter.h"
#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"
#include "tests/support/typing.h"

namespace {

// Does to a spin edit what a user can do by key, mouse, wheel, clipboard and input method, then
// compares its text, its value and the bells rung. The rows keep typing apart from reading: typing
// takes signs, digits and the locale's decimal separator, while text that is set or pasted may be
// anything and reads as MinValue when it is no number. Stepping and setting the value write plain
// decimal; reading and leaving keep the text as it is. Tests that send input show a window first
// and set bounds and text before they act.
enum class Step { KeyUp, KeyDown, ButtonUp, ButtonDown, WheelUp, WheelDown };

// Asks the style where it draws the button, so the click lands right whatever the style. The spin
// edit must be shown first, since the answer depends on its size. The point is in the spin edit's
// own coordinates, as QTest's mouse functions expect.
QPoint ArrowButtonCentre(const toolkit::TSpinEdit& spin, QStyle::SubControl button) {
  QStyleOptionSpinBox option;
  option.initFrom(&spin);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  // The symbols and the frame change the layout, so they are copied from the spin edit and not
  // left at the option's defaults.
  option.buttonSymbols = spin.buttonSymbols();
  option.frame = spin.hasFrame();
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, button, &spin).center();
}

// One notch of a mouse wheel over the spin edit's text.
void TurnWheel(toolkit::TSpinEdit& spin, int notches, Qt::KeyboardModifiers modifiers) {
  // Ten pixels from the left edge is over the text and not over the arrow buttons, so the wheel is
  // tested away from them.
  const QPointF at(10, spin.height() / 2.0);
  // Qt counts a wheel's turn in eighths of a degree, and a usual notch is 15 degrees, hence 120. A
  // negative number of notches turns the wheel down.
  QWheelEvent wheel(at, spin.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);  // as the window system delivers it
  QApplication::sendEvent(&spin, &wheel);
}

// One entry for all the ways to step, so that a data row can name its way by a Step. A new Step
// needs a case here, as there is no default: without one the call would do nothing.
void DoStep(toolkit::TSpinEdit& spin, Step step, Qt::KeyboardModifiers modifiers = {}) {
  switch (step) {
    case Step::KeyUp:
      return QTest::keyClick(&spin, Qt::Key_Up, modifiers);
    case Step::KeyDown:
      return QTest::keyClick(&spin, Qt::Key_Down, modifiers);
    case Step::ButtonUp:
      return QTest::mouseClick(&spin, Qt::LeftButton, modifiers,
                               ArrowButtonCentre(spin, QStyle::SC_SpinBoxUp));
    case Step::ButtonDown:
      return QTest::mouseClick(&spin, Qt::LeftButton, modifiers,
                               ArrowButtonCentre(spin, QStyle::SC_SpinBoxDown));
    case Step::WheelUp:
      return TurnWheel(spin, 1, modifiers);
    case Step::WheelDown:
      return TurnWheel(spin, -1, modifiers);
  }
}

using SpinWindow = toolkit_test::ControlWindow<toolkit::TSpinEdit>;

// What an input method sends: a commit string, which may replace text around the cursor, and
// a preedit string, the character being composed.
struct Composed {
  // Not explicit and with defaults throughout, so that a row can be written as {"12"}, {"", "u"}
  // or {"5", "", -1, 1}.
  Composed(QString commit = {}, QString preedit = {}, int replaceFrom = 0, int replaceLength = 0)
      : commit(std::move(commit)),
        preedit(std::move(preedit)),
        replaceFrom(replaceFrom),
        replaceLength(replaceLength) {}
  QString commit;
  QString preedit;
  // Negative is to the left: -1 with a length of 1 replaces the character just before the cursor.
  int replaceFrom;  // from the cursor
  int replaceLength;
};

// The event always carries both strings, so a Composed with an empty preedit also ends a
// composition that is under way.
void SendComposed(QWidget* widget, const Composed& composed) {
  QInputMethodEvent event(composed.preedit, {});
  event.setCommitString(composed.commit, composed.replaceFrom, composed.replaceLength);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

// QFETCH and addColumn need these types known to Qt's meta-type system. The macro has to stand
// outside the unnamed namespace, after the types are declared.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Composed>)

class SpinEditTest : public QObject {
  Q_OBJECT

 private slots:
  void startsAtZeroWithoutBounds();
  void valueReadsTheText_data();
  void valueReadsTheText();
  void setValueWritesPlainDecimal_data();
  void setValueWritesPlainDecimal();
  void typing_data();
  void typing();
  void editingKeysWork_data();
  void editingKeysWork();
  void inputMethodCommits_data();
  void inputMethodCommits();
  void enterIsRefused_data();
  void enterIsRefused();
  void pasteIsNotFiltered_data();
  void pasteIsNotFiltered();
  void stepping_data();
  void stepping();
  void everyStepIsOneIncrement_data();
  void everyStepIsOneIncrement();
  void pageKeysChangeNothing_data();
  void pageKeysChangeNothing();
  void holdingAnArrowButtonRepeats();
  void leavingNeverRewritesTheText_data();
  void leavingNeverRewritesTheText();
  void sizeHintHoldsTheWidestNumber();

  // A cursor that never blinks, so that two looks at a spin edit differ only by its text.
  void initTestCase() { QGuiApplication::styleHints()->setCursorFlashTime(0); }
  // Runs after each data row, failed ones too. The default locale belongs to the whole program, so
  // a German row would otherwise change what later tests may type.
  void cleanup() { QLocale::setDefault(QLocale::c()); }
};

void SpinEditTest::startsAtZeroWithoutBounds() {
  toolkit::TSpinEdit spin;
  // Other tests build on these defaults: typing tests empty the "0" first, and bounds of 0 and 0
  // stand for no bounds.
  QCOMPARE(spin.text(), QStringLiteral("0"));
  QCOMPARE(spin.Value(), 0);
  QCOMPARE(spin.MinValue(), 0);
  QCOMPARE(spin.MaxValue(), 0);
  QCOMPARE(spin.Increment(), 1);
}

void SpinEditTest::valueReadsTheText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("value");
  QTest::newRow("leading zeros") << "007" << 0 << 0 << 7;
  QTest::newRow("leading spaces") << "  41" << 0 << 0 << 41;
  QTest::newRow("hex") << "$FF" << 0 << 0 << 255;
  QTest::newRow("all 32 bits") << "$FFFFFFFF" << 0 << 0 << -1;
  // Spaces are let through in front of a number but not behind it, so "41 " is no number although
  // "  41" is.
  QTest::newRow("trailing space gives MinValue") << "41 " << 0 << 0 << 0;
  QTest::newRow("letters after digits") << "12abc" << 0 << 0 << 0;
  QTest::newRow("lone minus") << "-" << 0 << 0 << 0;
  QTest::newRow("empty") << "" << 0 << 0 << 0;
  QTest::newRow("past the range") << "2147483648" << 0 << 0 << 0;
  QTest::newRow("equal bounds do not clamp") << "-100" << 7 << 7 << -100;
  // Equal bounds do not clamp, but MinValue still stands in for text that is no number: "abc"
  // gives 7 here, while "-100" in the row above stays -100.
  QTest::newRow("no number, equal bounds") << "abc" << 7 << 7 << 7;
  QTest::newRow("no number, bounded") << "abc" << 5 << 10 << 5;
  QTest::newRow("above MaxValue") << "20" << 5 << 10 << 10;
  QTest::newRow("below MinValue") << "-3" << 5 << 10 << 5;
  // The bounds apply to the number and not to its spelling: $8 is 8, which lies between 5 and 10.
  QTest::newRow("within bounds") << "$8" << 5 << 10 << 8;
}

void SpinEditTest::valueReadsTheText() {
  QFETCH(QString, text);
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, value);
  toolkit::TSpinEdit spin;
  spin.SetMinValue(min);
  spin.SetMaxValue(max);
  // Set last and on purpose free of the bounds: "20" with 5 to 10 is kept as text, and only
  // Value() answers 10.
  spin.SetText(text);
  QCOMPARE(spin.Value(), value);
  QCOMPARE(spin.text(), text);  // reading never rewrites
}

void SpinEditTest::setValueWritesPlainDecimal_data() {
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("negative") << 0 << 0 << -42 << "-42";
  QTest::newRow("smallest") << 0 << 0 << INT32_MIN << "-2147483648";
  // Unlike SetText, setting the value clamps what is written: 70 with a MaxValue of 50 leaves "50"
  // in the text, not "70".
  QTest::newRow("clamped to MaxValue") << -5 << 50 << 70 << "50";
  QTest::newRow("clamped to MinValue") << -5 << 50 << -70 << "-5";
}

void SpinEditTest::setValueWritesPlainDecimal() {
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, value);
  QFETCH(QString, text);
  toolkit::TSpinEdit spin;
  spin.setProperty("MinValue", min);  // as a form file sets them
  spin.setProperty("MaxValue", max);
  // The value comes after both bounds, because it is clamped by those in force when it is set.
  spin.setProperty("Value", value);
  QCOMPARE(spin.text(), text);
  QCOMPARE(spin.property("Value").toInt(), spin.Value());
}

void SpinEditTest::typing_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("bells");  // one for each refused key
  // Keys are judged one at a time and not by the text they make: "+-0123456789" is no number, yet
  // not one key is refused.
  QTest::newRow("signs and digits") << "C"
                                    << "+-0123456789"
                                    << "+-0123456789" << 0;
  QTest::newRow("letters refused") << "C"
                                   << "1a2Z"
                                   << "12" << 2;
  QTest::newRow("space refused") << "C"
                                 << "4 2"
                                 << "42" << 1;
  // The dollar and the x are refused too, although "$FF" and "0x1f" can be read: hexadecimal comes
  // in by SetText or by pasting, not by typing.
  QTest::newRow("symbols refused") << "C"
                                   << "$x*/_="
                                   << "" << 6;
  // Four characters and four bells: the last one takes two UTF-16 units but counts as one refused
  // key.
  QTest::newRow("not ASCII refused") << "C"
                                     << "é€٣😀"
                                     << "" << 4;
  // Only the locale's own decimal separator can be typed. Here the point stays and the comma
  // rings; in the German row below it is the other way round, which leaves "15,".
  QTest::newRow("point in English") << "en_US"
                                    << "1.5,"
                                    << "1.5" << 1;
  QTest::newRow("comma in German") << "de_DE"
                                   << "1.5,"
                                   << "15," << 1;
}

void SpinEditTest::typing() {
  QFETCH(QString, locale);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(int, bells);
  // Set before the window is made, so that the locale is in force from the spin edit's first
  // moment.
  QLocale::setDefault(QLocale(locale));
  SpinWindow window;
  QVERIFY(window.show());
  window.control->SetText(QString());
  // Made after the text is set, so that only the typing is counted.
  toolkit_test::BellCounter bell;

  toolkit_test::TypeText(window.control, typed);

  QCOMPARE(window.control->text(), text);
  QCOMPARE(bell.rings(), bells);
}

void SpinEditTest::editingKeysWork_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("text");
  QTestEventList backspace;
  backspace.addKeyClick(Qt::Key_End);
  backspace.addKeyClick(Qt::Key_Backspace);
  QTest::newRow("Backspace") << "12" << backspace << "1";
  QTestEventList homeDelete;
  homeDelete.addKeyClick(Qt::Key_Home);
  homeDelete.addKeyClick(Qt::Key_Delete);
  homeDelete.addKeyClick(Qt::Key_Right);
  homeDelete.addKeyClicks("9");
  // Home and Delete leave "23" with the cursor in front; Right moves it past the 2, so the 9 goes
  // in between and gives "293".
  QTest::newRow("Home, Delete, Right") << "123" << homeDelete << "293";
  QTestEventList replaceAll;
  replaceAll.addKeyClick(Qt::Key_A, Qt::ControlModifier);
  replaceAll.addKeyClicks("7");
  // The typed 7 replaces the selection. If Ctrl+A did not select, the text would still hold the
  // 123.
  QTest::newRow("Ctrl+A selects") << "123" << replaceAll << "7";
  QTestEventList undo;
  undo.addKeyClicks("5");
  undo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
  QTest::newRow("Ctrl+Z undoes") << "" << undo << "";
  QTestEventList cutPaste;
  cutPaste.addKeyClick(Qt::Key_A, Qt::ControlModifier);
  cutPaste.addKeyClick(Qt::Key_X, Qt::ControlModifier);
  cutPaste.addKeyClicks("1");
  cutPaste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
  cutPaste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
  // Cutting takes the whole "23" and leaves nothing; then 1 is typed and "23" pasted twice, which
  // makes "12323".
  QTest::newRow("Ctrl+X, Ctrl+V") << "23" << cutPaste << "12323";
}

void SpinEditTest::editingKeysWork() {
  QFETCH(QString, start);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, text);
  SpinWindow window;
  QVERIFY(window.show());
  window.control->SetText(start);

  // Sends the row's keys in order to the one spin edit, so each key finds the cursor, selection
  // and clipboard as the keys before left them.
  keys.simulate(window.control);

  QCOMPARE(window.control->text(), text);
}

void SpinEditTest::inputMethodCommits_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Composed>>("sent");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("bells");  // one for each refused commit
  using List = QList<Composed>;
  // One row a line: clang-format would put each string of a row on a line of its own.
  // clang-format off
  QTest::newRow("dead key: é refused") << "C" << "1" << List{{"é"}} << "1" << 1;
  // A commit may bring several characters at once, and they are judged by the same rules as typed
  // keys.
  QTest::newRow("digits taken") << "C" << "" << List{{"12"}} << "12" << 0;
  QTest::newRow("signs taken") << "C" << "4" << List{{"+-"}} << "4+-" << 0;
  // A commit is taken whole or not at all: the 1 could be typed, but the é beside it refuses both.
  // The bell rings once for the commit, not once for each character.
  QTest::newRow("one untypable refuses all") << "C" << "" << List{{"1é"}} << "" << 1;
  QTest::newRow("Compose: ü refused") << "C" << "1" << List{{"ü"}} << "1" << 1;
  // The first two events only show the code being composed, so they neither change the text nor
  // ring. Only the commit that follows is judged.
  QTest::newRow("unicode entry: € refused")
      << "C" << "1" << List{{"", "u"}, {"", "u20ac"}, {"€"}} << "1" << 1;
  // U+0037 is the digit 7, so the commit passes and goes in behind the 1, where the cursor stands.
  QTest::newRow("unicode entry: 7 taken")
      << "C" << "1" << List{{"", "u"}, {"", "u37"}, {"7"}} << "17" << 0;
  // Both are digits to Unicode, one full-width and one Arabic-Indic, but only ASCII digits are
  // taken. They come as two commits, hence two bells.
  QTest::newRow("not an ASCII digit") << "C" << "" << List{{"１"}, {"٣"}} << "" << 2;
  QTest::newRow("point in English") << "en_US" << "" << List{{"1.5"}} << "1.5" << 0;
  // The comma is not the English separator, so the whole commit is lost, digits included. Typing
  // the same keys one by one would refuse the comma alone.
  QTest::newRow("comma in English") << "en_US" << "" << List{{"1,5"}} << "" << 1;
  QTest::newRow("comma in German") << "de_DE" << "" << List{{"1,5"}} << "1,5" << 0;
  QTest::newRow("point in German") << "de_DE" << "1" << List{{"."}} << "1" << 1;
  QTest::newRow("preedit alone") << "C" << "1" << List{{"", "´"}} << "1" << 0;
  // The second event is empty, as when the user gives up composing. It has nothing to commit, so
  // there is nothing to refuse and no bell.
  QTest::newRow("preedit cleared") << "C" << "1" << List{{"", "´"}, {""}} << "1" << 0;
  QTest::newRow("commit with a preedit") << "C" << "1" << List{{"2", "´"}} << "12" << 0;
  // The commit takes the place of the character before the cursor: "12" loses its 2 and gets the
  // 5.
  QTest::newRow("commit replaces") << "C" << "12" << List{{"5", "", -1, 1}} << "15" << 0;
  // The same replacement with a character that is refused. The 2 must survive, so the commit has
  // to be judged before anything is removed.
  QTest::newRow("refused commit replaces nothing")
      << "C" << "12" << List{{"é", "", -1, 1}} << "12" << 1;
  // clang-format on
}

void SpinEditTest::inputMethodCommits() {
  QFETCH(QString, locale);
  QFETCH(QString, start);
  QFETCH(QList<Composed>, sent);
  QFETCH(QString, text);
  QFETCH(int, bells);
  QLocale::setDefault(QLocale(locale));
  SpinWindow window;
  QVERIFY(window.show());
  window.control->SetText(start);
  toolkit_test::BellCounter bell;

  // All events of a row go to the same spin edit, so a preedit from one is still in force when the
  // next arrives.
  for (const Composed& composed : sent) SendComposed(window.control, composed);

  QCOMPARE(window.control->text(), text);
  QCOMPARE(bell.rings(), bells);
  // No preedit is shown: ending one would change how the spin edit looks.
  const QImage shown = window.control->grab().toImage();
  // An empty event would take away a preedit still on display, and the two pictures would differ.
  // In the rows that end with a preedit this shows that it was not drawn at all.
  SendComposed(window.control, {});
  QCOMPARE(window.control->grab().toImage(), shown);
  QCOMPARE(bell.rings(), bells);
}

void SpinEditTest::enterIsRefused_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::newRow("Return") << Qt::Key_Return;
  QTest::newRow("Enter") << Qt::Key_Enter;
}

// Qt's own spin boxes end the editing on Return or Enter; this one must keep the text, keep the
// focus and ring.
void SpinEditTest::enterIsRefused() {
  QFETCH(Qt::Key, key);
  SpinWindow window;
  QVERIFY(window.show());
  // Hexadecimal, so that a key which took the value over and wrote it back as "31" would be
  // noticed.
  window.control->SetText(QStringLiteral("0x1f"));
  QSignalSpy finished(window.control, &QAbstractSpinBox::editingFinished);
  toolkit_test::BellCounter bell;

  // Built by hand and not by QTest::keyClick, because the test has to look at the event's accepted
  // flag afterwards.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(window.control, &press);

  QVERIFY(press.isAccepted());  // refused here, not passed on to the window
  QCOMPARE(finished.count(), 0);
  QCOMPARE(window.control->text(), QStringLiteral("0x1f"));
  QVERIFY(window.control->hasFocus());
  QCOMPARE(bell.rings(), 1);
}

void SpinEditTest::pasteIsNotFiltered_data() {
  QTest::addColumn<bool>("byMenu");
  QTest::newRow("Ctrl+V") << false;
  QTest::newRow("context menu") << true;
}

void SpinEditTest::pasteIsNotFiltered() {
  QFETCH(bool, byMenu);
  SpinWindow window;
  QVERIFY(window.show());
  // Letters that typing would refuse, so the text can only arrive complete if pasting goes round
  // that check.
  QApplication::clipboard()->setText(QStringLiteral("12abc"));
  window.control->SetText(QString());
  toolkit_test::BellCounter bell;

  if (byMenu) {
    // The menu runs an event loop of its own and holds up the sendEvent below until it closes. The
    // timer therefore has to be set first, and fires once the menu is open.
    QTimer::singleShot(0, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        // Compared by its beginning only, since the action's text may go on with its shortcut.
        if (action->text().startsWith(QStringLiteral("&Paste"))) menu->setActiveAction(action);
      }
      // Return triggers the action made active above and closes the menu, which lets the test go
      // on.
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           window.control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window.control, &menu);
  } else {
    QTest::keyClick(window.control, Qt::Key_V, Qt::ControlModifier);
  }

  QCOMPARE(window.control->text(), QStringLiteral("12abc"));
  // "12abc" is no number, so Value() gives MinValue, 0, although the text was taken in as it is.
  QCOMPARE(window.control->Value(), 0);
  QCOMPARE(bell.rings(), 0);
}

void SpinEditTest::stepping_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("increment");
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<QString>("text");
  QTest::addColumn<Step>("step");
  const struct {
    const char* name;
    Step step;
    int sign;
  } steps[] = {{"Up key", Step::KeyUp, 1},
               {"Down key", Step::KeyDown, -1},
               {"up button", Step::ButtonUp, 1},
               {"down button", Step::ButtonDown, -1}};
  // Three rows for each way to step, twelve in all. The sign is used only to pick the expected
  // text; the step itself comes from DoStep.
  for (const auto& s : steps) {
    const bool up = s.sign > 0;
    QTest::addRow("%s from 0", s.name) << "0" << 1 << 0 << 0 << (up ? "1" : "-1") << s.step;
    // With bounds of 0 and 0 nothing holds the value, so one step past either end of the 32-bit
    // range comes out at the other.
    QTest::addRow("%s wraps", s.name) << (up ? "2147483647" : "-2147483648") << 1 << 0 << 0
                                      << (up ? "-2147483648" : "2147483647") << s.step;
    // The step starts from the value and not from the text, so the zeros are gone afterwards: 7 +
    // 1 gives "8" and 7 - 1 gives "6".
    QTest::addRow("%s rewrites 007", s.name) << "007" << 1 << 0 << 0 << (up ? "8" : "6") << s.step;
  }
  QTest::newRow("hex rewritten as decimal") << "$FF" << 1 << 0 << 0 << "256" << Step::KeyUp;
  // The text reads as MinValue, 0, and the step goes on from there: 0 + 1 = 1, with no trace of
  // the 12.
  QTest::newRow("from no number: MinValue") << "12abc" << 1 << 0 << 0 << "1" << Step::KeyUp;
  QTest::newRow("Increment") << "10" << 5 << 0 << 0 << "5" << Step::ButtonDown;
  // The sum is 2 + 2147483647 = 2147483649, and less 2^32 that is -2147483647. The step has to be
  // worked out without signed overflow, which C++ leaves undefined.
  QTest::newRow("large Increment wraps")
      << "2" << INT32_MAX << 0 << 0 << "-2147483647" << Step::KeyUp;
  // Up adds the increment even when it is negative: -2 - 2147483648 = -2147483650, and 2^32 more
  // is 2147483646.
  QTest::newRow("negative Increment wraps")
      << "-2" << INT32_MIN << 0 << 0 << "2147483646" << Step::KeyUp;
  // With real bounds the result is clamped and does not wrap: 10 + 1 = 11 is brought back to 10.
  QTest::newRow("held at MaxValue") << "10" << 1 << 0 << 10 << "10" << Step::KeyUp;
  QTest::newRow("held at MinValue") << "0" << 1 << 0 << 10 << "0" << Step::ButtonDown;
  // Empty text reads as MinValue, 3, so one step of 2 gives 5 and not 2.
  QTest::newRow("from no number, bounded") << "" << 2 << 3 << 10 << "5" << Step::KeyUp;
}

void SpinEditTest::stepping() {
  QFETCH(QString, start);
  QFETCH(int, increment);
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(QString, text);
  QFETCH(Step, step);
  SpinWindow window;
  QVERIFY(window.show());
  window.control->SetMinValue(min);
  window.control->SetMaxValue(max);
  window.control->SetIncrement(increment);
  // The text is set when bounds and increment are in place, so the step is the first thing to use
  // all of them together.
  window.control->SetText(start);

  DoStep(*window.control, step);

  QCOMPARE(window.control->text(), text);
}

namespace {

// The modifiers a user may hold while stepping, each with its row name.
const std::pair<const char*, Qt::KeyboardModifiers> kModifiers[] = {
    {"alone", Qt::NoModifier},
    {"Shift", Qt::ShiftModifier},
    {"Ctrl", Qt::ControlModifier},
    {"Alt", Qt::AltModifier},
    {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier},
    {"keypad", Qt::KeypadModifier},
};

}  // namespace

// Pairs each of the six ways to step with each of the six modifier rows, 36 in all. The modifiers
// do not enter into the expected text: 20 + 3 or 20 - 3, whatever is held.
void SpinEditTest::everyStepIsOneIncrement_data() {
  QTest::addColumn<Step>("step");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("text");
  const std::tuple<const char*, Step, const char*> steps[] = {
      {"Up", Step::KeyUp, "23"},           {"Down", Step::KeyDown, "17"},
      {"up button", Step::ButtonUp, "23"}, {"down button", Step::ButtonDown, "17"},
      {"wheel up", Step::WheelUp, "23"},   {"wheel down", Step::WheelDown, "17"},
  };
  for (const auto& [name, step, text] : steps) {
    for (const auto& [held, modifiers] : kModifiers) {
      QTest::addRow("%s, %s", name, held) << step << modifiers << QString(text);
    }
  }
}

void SpinEditTest::everyStepIsOneIncrement() {
  QFETCH(Step, step);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, text);
  SpinWindow window;
  QVERIFY(window.show());
  // An increment other than 1 tells one whole step from a step of 1 and from several: Qt's spin
  // boxes by default go ten steps with Ctrl held, which would give 50 here.
  window.control->SetIncrement(3);
  window.control->SetText(QStringLiteral("20"));

  DoStep(*window.control, step, modifiers);

  QCOMPARE(window.control->text(), text);
}

// The same modifiers as for stepping, since a held key could bring back a page step that the plain
// key no longer makes.
void SpinEditTest::pageKeysChangeNothing_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  for (const auto& [name, key] :
       {std::pair{"PageUp", Qt::Key_PageUp}, std::pair{"PageDown", Qt::Key_PageDown}}) {
    for (const auto& [held, modifiers] : kModifiers) {
      QTest::addRow("%s, %s", name, held) << key << modifiers;
    }
  }
}

void SpinEditTest::pageKeysChangeNothing() {
  QFETCH(Qt::Key, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  SpinWindow window;
  QVERIFY(window.show());
  // This is 20 in hexadecimal. Qt's spin boxes step by ten on these keys; any step here would
  // leave decimal text, and so would writing the value back unchanged.
  window.control->SetText(QStringLiteral("$14"));

  QTest::keyClick(window.control, key, modifiers);

  QCOMPARE(window.control->text(), QStringLiteral("$14"));
  QVERIFY(window.control->hasFocus());
}

void SpinEditTest::holdingAnArrowButtonRepeats() {
  SpinWindow window;
  QVERIFY(window.show());
  // Worked out once, so that press and release hit the same point.
  const QPoint up = ArrowButtonCentre(*window.control, QStyle::SC_SpinBoxUp);

  QTest::mousePress(window.control, Qt::LeftButton, {}, up);
  // The spin edit starts at 0 with an increment of 1, and the press alone makes one step. Reaching
  // 3 takes repeats, and QTRY_VERIFY runs the event loop their timer needs.
  QTRY_VERIFY(window.control->Value() >= 3);
  QTest::mouseRelease(window.control, Qt::LeftButton, {}, up);
  // Read right after the release, before events are handled again, so that a late step would show
  // as a difference.
  const int released = window.control->Value();
  QTest::qWait(400);  // longer than the repeat rate: no step may come after the release
  QCOMPARE(window.control->Value(), released);
}

// In each row the text differs from its value in plain decimal, so that writing the value back
// would be seen: "$ff" would turn into "255", and "20" with bounds of 5 and 10 into "10".
void SpinEditTest::leavingNeverRewritesTheText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::newRow("leading zeros") << "007" << 0 << 0;
  QTest::newRow("hex") << "$ff" << 0 << 0;
  QTest::newRow("no number") << "12abc" << 0 << 0;
  QTest::newRow("empty") << "" << 0 << 0;
  QTest::newRow("past the range") << "99999999999" << 0 << 0;
  QTest::newRow("outside the bounds") << "20" << 5 << 10;
}

void SpinEditTest::leavingNeverRewritesTheText() {
  QFETCH(QString, text);
  QFETCH(int, min);
  QFETCH(int, max);
  SpinWindow window;
  QVERIFY(window.show());
  window.control->SetMinValue(min);
  window.control->SetMaxValue(max);
  window.control->SetText(text);

  QTest::keyClick(window.control, Qt::Key_Tab);
  // Waiting until the next control has the focus makes sure that the spin edit has really been
  // left before its text is compared.
  QTRY_VERIFY(window.after->hasFocus());
  QCOMPARE(window.control->text(), text);
  QTest::keyClick(window.after, Qt::Key_Tab, Qt::ShiftModifier);  // back in, and out again
  QTRY_VERIFY(window.control->hasFocus());
  // The second leaving is by mouse, so that both ways out are covered, and it comes after a return
  // by keyboard.
  QTest::mouseClick(window.before, Qt::LeftButton);
  QCOMPARE(window.control->text(), text);
}

void SpinEditTest::sizeHintHoldsTheWidestNumber() {
  toolkit::TSpinEdit spin;
  // The smallest 32-bit number has ten digits and a minus, which makes it the longest text that a
  // step or a set value can write.
  const int widest = spin.fontMetrics().horizontalAdvance(QStringLiteral("-2147483648"));
  // Strictly wider than the number alone, since the arrow buttons need room beside it.
  QVERIFY(spin.sizeHint().width() > widest);
  QVERIFY(spin.sizeHint().height() >= spin.fontMetrics().height());
}

TOOLKIT_TEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
