/*
 * Plays one step of a random session on the real form and on a model at once, then compares the
 * two. Run notes how many boxes have been shown, hands the step to the routine for its kind, and
 * ends in Check, which reads boxes, index, edits, grid and focus back from the window. Each
 * routine sends real mouse, wheel or key events and makes the matching change in model_ by hand,
 * so the two stay in step from one Run to the next. An empty string means agreement; other text
 * describes the first difference found. The cursor after a click and the length of a held step are
 * taken from the window instead of being predicted.
 */
#include "tests/ui/session_driver.h"

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

#include "tests/support/typing.h"
#include "toolkit/spin_edit.h"

namespace session_test {
namespace {

using toolkit_test::BoxAnswerer;

// A surrogate pair is one character.
QStringList CharactersOf(const QString& text) {
  QStringList characters;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A high surrogate in the last position has no partner, so it is taken alone. The text "a"
    // plus one emoji has size 3 and gives two strings, of sizes 1 and 2.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    characters << text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
  }
  return characters;
}

QWidget* TargetAt(QWidget& form, QPoint at) {
  // childAt gives null where the window has no child, and the form itself then takes the event.
  QWidget* target = form.childAt(at);
  return target ? target : &form;
}

// A mouse event on whatever widget of the window lies under `at` (window coordinates).
void MouseAt(QTest::MouseAction action, QWidget& form, QPoint at,
             Qt::KeyboardModifiers modifiers = {}) {
  QWidget* target = TargetAt(form, at);
  QTest::mouseEvent(action, target, Qt::LeftButton, modifiers, target->mapFrom(&form, at));
}

// One notch of the wheel, delivered as the window system delivers it.
void WheelAt(QWidget& form, QPoint at, bool up, Qt::KeyboardModifiers modifiers) {
  QWidget* target = TargetAt(form, at);
  QWheelEvent wheel(QPointF(target->mapFrom(&form, at)), QPointF(form.mapToGlobal(at)), QPoint(),
                    QPoint(0, up ? 120 : -120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  // The flag is set by hand and the event goes straight to notify, because sendEvent would clear
  // the flag again.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::instance()->notify(target, &wheel);
}

// Asks the style where the arrow lies, in the spin edit's own coordinates; callers map the result
// to the form. The option has to carry the widget's real frame and button symbols, or the
// rectangle would not match what is drawn.
QRect ArrowRect(toolkit::TSpinEdit& spin, bool up) {
  QStyleOptionSpinBox option;
  option.initFrom(&spin);
  option.rect = spin.rect();
  option.subControls = QStyle::SC_All;
  option.buttonSymbols = spin.buttonSymbols();
  option.frame = spin.hasFrame();
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  return spin.style()->subControlRect(QStyle::CC_SpinBox, &option,
                                      up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, &spin);
}

// The title every box carries: the executable's name up to its first ".", lower case after
// the first character.
QString ExpectedTitle() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // Without a "." indexOf gives -1, and left(-1) keeps the whole name. "My_Tests.v2.exe" becomes
  // "My_tests".
  name = name.left(name.indexOf(u'.'));
  return name.left(1) + name.mid(1).toLower();
}

// The window's value comes before the model's. Both are strings, so swapped arguments would
// compile and give a misleading report.
QString Mismatch(const QString& what, const QString& got, const QString& expected) {
  return QStringLiteral("%1: the window has %2, the model says %3").arg(what, got, expected);
}

// Hexadecimal without padding: the bytes 0, 10, 255 become "0 a ff".
QString Bytes(const std::uint8_t* bytes, std::size_t size) {
  QStringList shown;
  for (std::size_t i = 0; i < size; ++i) shown << QString::number(bytes[i], 16);
  return shown.join(' ');
}

}  // namespace

SessionDriver::SessionDriver(keyindex::TForm1& form, BoxAnswerer& answerer)
    : form_(form), answerer_(answerer) {}

// The box count must be taken before the step acts, since CheckBoxes treats everything after it as
// this step's boxes.
QString SessionDriver::Run(const Step& step) {
  const qsizetype boxes_before = answerer_.boxes().size();
  // Positions above 5 reuse the last answer: n = 8 reads answers[5].
  answerer_.answerWith(
      [answers = step.answers](qsizetype n) { return answers[std::min<qsizetype>(n, 5)]; });
  // Stays empty for every kind but a press, so a box raised by typing, stepping or a focus move
  // counts as a mismatch.
  QList<Box> expected;
  QString failure;
  switch (step.kind) {
    case Step::kPress:
      expected = Press(step);
      break;
    case Step::kEditType:
      Type(step);
      break;
    case Step::kEditPaste:
      Paste(step);
      break;
    case Step::kEditDelete:
      Delete(step);
      break;
    case Step::kSpinStep:
      failure = StepSpin(step);
      break;
    case Step::kFocus:
      MoveFocus(step);
      break;
    case Step::kStrayKey:
      StrayKey();
      break;
  }
  // StepSpin fails before it updates the model's text, so running Check as well would only compare
  // against a stale model.
  if (!failure.isEmpty()) return failure;
  return Check(expected, boxes_before);
}

// The model's side of a button press, returning the boxes it expects. Whatever is not Button1 or
// Button2 is treated as the list command.
QList<Box> SessionDriver::Command(Control button) {
  switch (button) {
    case kButton1:
      return model_.CreateIndex();
    case kButton2:
      return model_.AddKey();
    default:
      return model_.List();
  }
}

QList<Box> SessionDriver::Press(const Step& step) {
  if (step.method == Step::kClick) {
    // 500 per mille is the middle of the button's width.
    ClickIn(step.control, 500);
  } else {
    TabTo(step.control, step.forward);
    // Indexed by the step's method, so the order here must follow those values. The unknown key
    // only fills slot 0.
    static constexpr Qt::Key kKeys[] = {Qt::Key_unknown, Qt::Key_Space, Qt::Key_Return,
                                        Qt::Key_Enter};
    QTest::keyClick(FocusWidget(), kKeys[step.method]);
  }
  return Command(step.control);
}

// Feeds the model one character at a time, because each may be taken or refused by itself, then
// types the whole text into the window. The spin edits take only single code units here, so a
// surrogate pair is refused before SpinTakes is asked.
void SessionDriver::Type(const Step& step) {
  Reach(step);
  LineEditModel& edit = *model_.EditOf(step.control);
  const QString decimal_point = QLocale().decimalPoint();
  for (const QString& character : CharactersOf(step.text)) {
    const bool taken = step.control == kEdit1
                           ? TypingInserts(character)
                           : character.size() == 1 && SpinTakes(character, decimal_point[0]);
    if (taken) edit.Insert(character);
  }
  toolkit_test::TypeText(FocusWidget(), step.text);
}

void SessionDriver::Paste(const Step& step) {
  Reach(step);
  QGuiApplication::clipboard()->setText(step.text);
  QTest::keyClick(FocusWidget(), Qt::Key_V, Qt::ControlModifier);
  // Unlike typing, a paste passes no filter by character here: the model gets the whole text, for
  // spin edits too.
  model_.EditOf(step.control)->Insert(step.text);
}

void SessionDriver::Delete(const Step& step) {
  Reach(step);
  LineEditModel& edit = *model_.EditOf(step.control);
  for (int n = 0; n < step.count; ++n) {
    QTest::keyClick(FocusWidget(), step.method == 0 ? Qt::Key_Backspace : Qt::Key_Delete);
    // One model call for each key press, in the same order, keeps both sides aligned when the
    // count is larger than the text left to delete.
    step.method == 0 ? edit.Backspace() : edit.Delete();
  }
}

// Steps a spin edit by one of five methods, then brings the model to the same value. Only a held
// key or arrow can return a failure, since only then is the number of steps read from the window.
QString SessionDriver::StepSpin(const Step& step) {
  // The cast holds only for the two spin edits, so a step of this kind must name one of them.
  auto& spin = static_cast<toolkit::TSpinEdit&>(*Widget(step.control));
  LineEditModel& edit = *model_.EditOf(step.control);
  const QPoint arrow = spin.mapTo(&form_, ArrowRect(spin, step.up).center());
  const Qt::Key key = step.up ? Qt::Key_Up : Qt::Key_Down;
  switch (step.method) {
    case Step::kUpDownKey:
      Reach(step);
      QTest::keyClick(FocusWidget(), key, step.modifiers);
      break;
    case Step::kArrowClick:
      MouseAt(QTest::MouseClick, form_, arrow, step.modifiers);
      // The mouse goes straight to the arrow, not through ClickIn or Reach, so the model's focus
      // has to be moved here. The false marks a move not made with Tab.
      model_.MoveFocus(step.control, false);
      break;
    case Step::kWheel:
      WheelAt(form_, spin.mapTo(&form_, spin.rect().center()), step.up, step.modifiers);
      model_.MoveFocus(step.control, false);
      break;
    case Step::kKeyHeld: {
      Reach(step);
      QWidget* target = FocusWidget();
      QTest::simulateEvent(target, true, key, step.modifiers, QString(), false);
      // At least one repeat even for a hold of 0 ms. A hold of 100 ms gives 1 + 2 = 3 repeats, 33
      // ms apart.
      const int repeats = 1 + step.hold_ms / 40;
      for (int n = 0; n < repeats; ++n) {
        QTest::qWait(step.hold_ms / repeats);
        QTest::simulateEvent(target, true, key, step.modifiers, QString(), true);
      }
      QTest::simulateEvent(target, false, key, step.modifiers, QString(), false);
      break;
    }
    case Step::kArrowHeld:
      MouseAt(QTest::MousePress, form_, arrow, step.modifiers);
      model_.MoveFocus(step.control, false);
      QTest::qWait(step.hold_ms);
      MouseAt(QTest::MouseRelease, form_, arrow, step.modifiers);
      break;
  }
  // A step that is not held counts as exactly one, whatever modifiers go with it.
  std::int64_t steps = step.up ? 1 : -1;
  if (step.method == Step::kKeyHeld || step.method == Step::kArrowHeld) {
    // Held, it steps as often as the repeat timer fires: any number of single steps, at least one.
    const QString got = LineEditOf(step.control)->text();
    const std::optional<std::int32_t> value = ReadNumber(got);
    // Printing the number again must give the same text, so a value with leading zeros such as
    // "007" is rejected.
    if (!value || QString::number(*value) != got) {
      return Mismatch(QStringLiteral("%1 after a held step").arg(ControlName(step.control)), got,
                      QStringLiteral("a plain decimal number"));
    }
    // The distance is taken modulo 2^32, so a step past the end of the 32-bit range still counts
    // as one: up from 2147483647 to -2147483648 gives moved = 1. Going down from 5 to 3, moved is
    // 4294967294 and its negation is 2, so steps is -2.
    const auto moved = static_cast<std::uint32_t>(*value - std::int64_t{SpinValue(edit.text)});
    steps = step.up ? std::int64_t{moved} : -std::int64_t{std::uint32_t(0) - moved};
    // Also catches a move in the wrong direction: going up from 5 to 4 gives 4294967295 steps, far
    // over the limit. No movement gives 0 and fails too.
    if (std::abs(steps) < 1 || std::abs(steps) > 10'000) {
      return Mismatch(QStringLiteral("%1 steps held").arg(ControlName(step.control)), got,
                      QStringLiteral("1 to 10000 single steps from ") + edit.text);
    }
  }
  // edit.text still holds the value from before the step. Afterwards the cursor is expected at the
  // end of the new text.
  edit.text = SteppedText(edit.text, steps);
  edit.MoveCursor(static_cast<int>(edit.text.size()));
  return QString();
}

void SessionDriver::MoveFocus(const Step& step) {
  switch (step.method) {
    case Step::kTab:
    case Step::kBacktab: {
      const bool forward = step.method == Step::kTab;
      QTest::keyClick(FocusWidget(), Qt::Key_Tab,
                      forward ? Qt::KeyboardModifiers() : Qt::ShiftModifier);
      // The next control follows from the model's focus, not the window's, so a different tab
      // order in the window shows up in CheckFocus.
      model_.MoveFocus(SessionModel::NextInTabOrder(model_.focus, forward), true);
      break;
    }
    case Step::kClickControl:
      ClickIn(step.control, step.x_permille);
      break;
    case Step::kClickLabel: {
      QWidget* label =
          std::array<QWidget*, 3>{form_.Label1, form_.Label2, form_.Label3}[step.x_permille % 3];
      // The label's geometry serves directly as window coordinates, which holds for a direct child
      // of the form. The model is left alone: clicking a label must not move the focus.
      MouseAt(QTest::MouseClick, form_, label->geometry().center());
      break;
    }
  }
}

// Sends a key that is expected to do nothing, and so leaves the model untouched. Return would
// press a focused button, hence Escape there.
void SessionDriver::StrayKey() {
  const bool on_button =
      model_.focus == kButton1 || model_.focus == kButton2 || model_.focus == kButton3;
  QTest::keyClick(FocusWidget(), on_button ? Qt::Key_Escape : Qt::Key_Return);
}

// Brings the focus to the step's control and then places the cursor or selection, on both sides.
// The control must have an edit in the model, as the result of EditOf is used without a test.
void SessionDriver::Reach(const Step& step) {
  if (step.reach == Step::kByClick) {
    ClickIn(step.control, step.x_permille);
  } else {
    TabTo(step.control, step.forward);
  }
  LineEditModel& edit = *model_.EditOf(step.control);
  switch (step.prepare) {
    case Step::kAsItIs:
      break;
    case Step::kHome:
      QTest::keyClick(FocusWidget(), Qt::Key_Home);
      edit.MoveCursor(0);
      break;
    case Step::kEnd:
      QTest::keyClick(FocusWidget(), Qt::Key_End);
      edit.MoveCursor(static_cast<int>(edit.text.size()));
      break;
    case Step::kSelectAll:
      QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
      edit.SelectAll();
      break;
  }
}

void SessionDriver::TabTo(Control control, bool forward) {
  // Sends no key if the model already has the focus there, which leaves cursor and selection as
  // they were. The bound ends the loop even if the tab order never reaches the control.
  for (int n = 0; n < kControls && model_.focus != control; ++n) {
    QTest::keyClick(FocusWidget(), Qt::Key_Tab,
                    forward ? Qt::KeyboardModifiers() : Qt::ShiftModifier);
    model_.MoveFocus(SessionModel::NextInTabOrder(model_.focus, forward), true);
  }
}

void SessionDriver::ClickIn(Control control, int x_permille) {
  QWidget* widget = Widget(control);
  QRect area = widget->rect();
  if (QLineEdit* edit = LineEditOf(control); edit && edit != widget) {
    area = edit->geometry();  // the text of a spin edit, away from its arrows
  } else if (control == kStringGrid1) {
    // The height of 1 pins the click to y = 48.
    area = QRect(0, 48, widget->width() - 20, 1);  // inside the data rows
  }
  // Keeps two pixels clear at either side. In an area 104 wide starting at 0, 500 per mille gives
  // 2 + 50 = 52, and 1000 gives 102.
  const QPoint at(area.left() + 2 + x_permille * (area.width() - 4) / 1000, area.center().y());
  model_.MoveFocus(control, false);
  MouseAt(QTest::MouseClick, form_, widget->mapTo(&form_, at));
  // Has to follow the click, because it copies the cursor the click has just set.
  if (model_.EditOf(control)) AdoptCursor(control);
}

// Where a click puts the cursor depends on the font; the model takes it from the window.
void SessionDriver::AdoptCursor(Control control) {
  const QLineEdit& line = *LineEditOf(control);
  LineEditModel& edit = *model_.EditOf(control);
  edit.cursor = line.cursorPosition();
  // Qt reports a selection start of -1 when nothing is selected; the model gets 0 instead.
  edit.selection_start = line.hasSelectedText() ? line.selectionStart() : 0;
  edit.selection_length = line.hasSelectedText() ? line.selectionLength() : 0;
}

QString SessionDriver::Check(const QList<Box>& expected, qsizetype boxes_before) const {
  // All five checks run while the list is built, so the focus wait happens even if an earlier one
  // failed. The first failure in this order is the one reported.
  for (const QString& failure : {CheckBoxes(expected, boxes_before), CheckIndex(), CheckEdits(),
                                 CheckGrid(), CheckFocus()}) {
    if (!failure.isEmpty()) return failure;
  }
  return QString();
}

QString SessionDriver::CheckBoxes(const QList<Box>& expected, qsizetype boxes_before) const {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    return QStringLiteral("a modal window is still open: ") + modal->metaObject()->className();
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window != &form_) {
      return QStringLiteral("a window besides the form is still shown: ") + window->windowTitle();
    }
  }
  const QList<BoxAnswerer::Box> shown = answerer_.boxes().mid(boxes_before);
  QStringList got, wanted;
  for (const BoxAnswerer::Box& box : shown) got << box.text;
  for (const Box& box : expected) wanted << box.text;
  // Equal texts also mean equal counts, which is what lets the loop below index expected by the
  // position in shown.
  if (got != wanted) return Mismatch("the boxes", got.join(", "), wanted.join(", "));
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const auto icon = expected[i].error ? QMessageBox::Critical : QMessageBox::NoIcon;
    if (shown[i].icon != icon || shown[i].buttons != QStringList{"OK"} ||
        shown[i].title != ExpectedTitle()) {
      return QStringLiteral("box \"%1\": icon %2, buttons %3, title \"%4\"")
          .arg(shown[i].text)
          .arg(shown[i].icon)
          .arg(shown[i].buttons.join('/'), shown[i].title);
    }
  }
  return QString();
}

QString SessionDriver::CheckIndex() const {
  const keyindex::TIndexList* list = keyindex::IndexList.get();
  if ((list != nullptr) != model_.has_index) {
    return Mismatch("the index", list ? "an index" : "none",
                    model_.has_index ? "an index" : "none");
  }
  if (!list) return QString();
  // The sizes must agree before the loop, which uses the same position in both lists.
  if (list->Count() != static_cast<std::int32_t>(model_.entries.size())) {
    return Mismatch("the index's size", QString::number(list->Count()),
                    QString::number(model_.entries.size()));
  }
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    const keyindex::TIndexElement* element = list->Items(i);
    const Entry& entry = model_.entries[static_cast<std::size_t>(i)];
    const QString wanted = Bytes(entry.key.data(), entry.key.size());
    // A null element reads as "null", which no run of hex bytes can equal, so the function returns
    // before FIndex is read through it.
    const QString got = element ? Bytes(element->FKey.data(), element->FKey.size()) : "null";
    if (got != wanted) return Mismatch(QStringLiteral("key %1").arg(i), got, wanted);
    if (element->FIndex != entry.index) {
      return Mismatch(QStringLiteral("index value %1").arg(i), QString::number(element->FIndex),
                      QString::number(entry.index));
    }
  }
  return QString();
}

QString SessionDriver::CheckEdits() const {
  for (Control control : {kEdit1, kSpinEdit1, kSpinEdit2}) {
    const QLineEdit& line = *LineEditOf(control);
    // The cast is needed because this method is const and EditOf is not; the edit is only read
    // here.
    const LineEditModel& edit = *const_cast<SessionModel&>(model_).EditOf(control);
    const QString name = ControlName(control);
    if (line.text() != edit.text) {
      // Only the report is cut to 200 characters; the comparison above covers the full text.
      return Mismatch(name + " text", line.text().left(200), edit.text.left(200));
    }
    const QString got = QStringLiteral("cursor %1, selection %2+%3")
                            .arg(line.cursorPosition())
                            .arg(line.hasSelectedText() ? line.selectionStart() : 0)
                            .arg(line.hasSelectedText() ? line.selectionLength() : 0);
    // A start left over from an earlier selection is ignored once the length is 0: start 3 with
    // length 0 reads as 0+0.
    const QString wanted = QStringLiteral("cursor %1, selection %2+%3")
                               .arg(edit.cursor)
                               .arg(edit.selection_length > 0 ? edit.selection_start : 0)
                               .arg(edit.selection_length);
    if (got != wanted) return Mismatch(name, got, wanted);
  }
  return QString();
}

// Expects the grid to look the same after every step: headings in row 0 and nothing in rows 1 to
// 4. Cells takes the column first.
QString SessionDriver::CheckGrid() const {
  const toolkit::TStringGrid& grid = *form_.StringGrid1;
  if (grid.RowCount() != 5 || grid.ColCount() != 3) {
    return Mismatch("the grid's size",
                    QStringLiteral("%1x%2").arg(grid.ColCount()).arg(grid.RowCount()), "3x5");
  }
  const QStringList headings = {"Text part", "Binary part", "Index"};
  for (int col = 0; col < 3; ++col) {
    if (grid.Cells(col, 0) != headings[col]) {
      return Mismatch(QStringLiteral("heading %1").arg(col), grid.Cells(col, 0), headings[col]);
    }
    for (int row = 1; row < 5; ++row) {
      if (!grid.Cells(col, row).isEmpty()) {
        return Mismatch(QStringLiteral("cell %1,%2").arg(col).arg(row), grid.Cells(col, row), "");
      }
    }
  }
  return QString();
}

QString SessionDriver::CheckFocus() const {
  // The keyboard may be in a widget inside a control, such as the line edit of a spin edit, so
  // this climbs to the form's direct child. It gives null if the focus is on the form itself or
  // nowhere.
  const auto control_focused = [this] {
    QWidget* focused = QApplication::focusWidget();
    while (focused && focused->parentWidget() != &form_) focused = focused->parentWidget();
    return focused;
  };
  // After a box the window system hands the keyboard back in its own time, which a busy machine
  // stretches: the wait ends as soon as it has.
  (void)QTest::qWaitFor([&] { return control_focused() == Widget(model_.focus); }, 10000);
  // Read afresh after the wait, so that a timeout is reported with the control that has the focus
  // now.
  QWidget* focused = control_focused();
  if (focused != Widget(model_.focus)) {
    return Mismatch("the focus", focused ? focused->objectName() : QStringLiteral("nowhere"),
                    ControlName(model_.focus));
  }
  return QString();
}

QWidget* SessionDriver::Widget(Control control) const {
  // Indexed by the Control value, so the order here must be the order of that enumeration.
  const std::array<QWidget*, kControls> widgets = {form_.Button1,  form_.Edit1,   form_.SpinEdit1,
                                                   form_.Button2,  form_.Button3, form_.StringGrid1,
                                                   form_.SpinEdit2};
  return widgets[control];
}

// Null for the buttons and the grid, which ClickIn relies on to tell them from controls with text.
QLineEdit* SessionDriver::LineEditOf(Control control) const {
  if (control == kEdit1) return form_.Edit1;
  if (control == kSpinEdit1 || control == kSpinEdit2) {
    return Widget(control)->findChild<QLineEdit*>();
  }
  return nullptr;
}

// Keys go to the widget that really has the focus, not the one the model names, so a divergence is
// exposed rather than hidden. The form stands in when nothing is focused, as a key event needs a
// target.
QWidget* SessionDriver::FocusWidget() const {
  QWidget* focused = QApplication::focusWidget();
  return focused ? focused : &form_;
}

}  // namespace session_test
