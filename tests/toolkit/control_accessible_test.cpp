// Labels, buttons and edits to a screen reader: their roles and names, a button's press, an
// edit's text, cursor, selection and character places; a box, an alert read with its text once.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <ranges>

#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/message_box.h"

namespace {

// Qt keeps the returned interface in its own cache and owns it, so callers must not delete it.
// This is also the mapping function for the widgets of a box further down.
QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

}  // namespace

class ControlAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void rolesAndNames_data();
  void rolesAndNames();
  void labelLabelsItsBuddy();
  void pressingAButtonClicksIt();
  void editReadsItsText();
  void hiddenTextIsReadAsShown_data();
  void hiddenTextIsReadAsShown();
  void editTellsWhereEachCharacterIs();
  void editEditsItsText();
  void boxIsAnAlertReadWithItsTextOnce_data();
  void boxIsAnAlertReadWithItsTextOnce();
};

// A single ampersand marks the mnemonic and is not read, while a double one is read as one: "A &&
// B" becomes "A & B". The edit has no caption of its own, so its row expects the label's text as
// the name.
void ControlAccessibleTest::rolesAndNames_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::addColumn<QString>("name");
  QTest::newRow("label") << "label"
                         << "Index:" << QAccessible::StaticText << "Index:";
  QTest::newRow("label, mnemonic") << "label"
                                   << "&Index:" << QAccessible::StaticText << "Index:";
  QTest::newRow("label, ampersand") << "label"
                                    << "A && B" << QAccessible::StaticText << "A & B";
  QTest::newRow("button") << "button"
                          << "Create Index" << QAccessible::Button << "Create Index";
  QTest::newRow("button, mnemonic") << "button"
                                    << "&List" << QAccessible::Button << "List";
  QTest::newRow("edit, named by its label") << "edit"
                                            << "" << QAccessible::EditableText << "Text key part:";
}

void ControlAccessibleTest::rolesAndNames() {
  QFETCH(QString, kind);
  QFETCH(QString, caption);
  QFETCH(QAccessible::Role, role);
  QFETCH(QString, name);
  QWidget window;
  auto* label = new toolkit::TLabel(&window);
  // Stays on the label unless the row asks for another kind; the label then only serves as the
  // edit's buddy or has no part in the check.
  QWidget* control = label;
  if (kind == QLatin1String("button")) {
    control = new toolkit::TButton(&window);
    static_cast<toolkit::TButton*>(control)->setText(caption);
  } else if (kind == QLatin1String("edit")) {
    control = new toolkit::TEdit(&window);
    label->setText(QStringLiteral("Text key part:"));
    label->setBuddy(control);
  } else {
    label->setText(caption);
  }

  QAccessibleInterface* accessible = Accessible(control);
  QCOMPARE(accessible->role(), role);
  QCOMPARE(accessible->text(QAccessible::Name), name);
}

void ControlAccessibleTest::labelLabelsItsBuddy() {
  QWidget window;
  auto* label = new toolkit::TLabel(&window);
  auto* edit = new toolkit::TEdit(&window);
  label->setText(QStringLiteral("Text key part:"));
  label->setBuddy(edit);

  // The link is checked from both ends: the label leads to the edit, and the edit leads back to
  // the label, with exactly one partner each. Comparing pointers works because Qt hands out one
  // cached interface per widget.
  const auto labelled = Accessible(label)->relations(QAccessible::Labelled);
  QCOMPARE(labelled.size(), 1);
  QCOMPARE(labelled[0].first, Accessible(edit));
  const auto labels = Accessible(edit)->relations(QAccessible::Label);
  QCOMPARE(labels.size(), 1);
  QCOMPARE(labels[0].first, Accessible(label));
}

void ControlAccessibleTest::pressingAButtonClicksIt() {
  toolkit_test::ControlWindow<toolkit::TButton> window;
  window.control->setText(QStringLiteral("Add key"));
  QVERIFY(window.show());
  QSignalSpy clicks(window.control, &toolkit::TButton::OnClick);
  QAccessibleActionInterface* actions = Accessible(window.control)->actionInterface();
  QVERIFY(actions != nullptr);
  QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

  actions->doAction(QAccessibleActionInterface::pressAction());

  // Waits with the event loop running, so a click that is delivered after doAction returned still
  // counts.
  QTRY_COMPARE(clicks.count(), 1);
}

void ControlAccessibleTest::editReadsItsText() {
  toolkit::TEdit edit;
  edit.setText(QStringLiteral("abc def"));
  // Start 4 and length 3 select "def"; the accessible interface reports the same range as 4 to 7,
  // with the end not included.
  edit.setSelection(4, 3);
  QAccessibleTextInterface* text = Accessible(&edit)->textInterface();
  QVERIFY(text != nullptr);

  QCOMPARE(text->characterCount(), 7);
  QCOMPARE(text->text(0, 7), QStringLiteral("abc def"));
  QCOMPARE(text->text(4, 7), QStringLiteral("def"));
  // A range whose end lies before its start gives an empty text.
  QCOMPARE(text->text(5, 4), QString());
  QCOMPARE(Accessible(&edit)->text(QAccessible::Value), QStringLiteral("abc def"));
  QCOMPARE(text->selectionCount(), 1);
  // Neither -1 is a valid result, so an output that was not written would show.
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  QCOMPARE(std::pair(start, end), std::pair(4, 7));
  text->removeSelection(0);
  QCOMPARE(text->selectionCount(), 0);
  text->setCursorPosition(2);
  QCOMPARE(text->cursorPosition(), 2);
  QVERIFY(Accessible(&edit)->state().editable);
}

void ControlAccessibleTest::hiddenTextIsReadAsShown_data() {
  QTest::addColumn<QLineEdit::EchoMode>("echo");
  QTest::addColumn<int>("count");
  // "secret" has six characters, so six marks are read in password mode and none without echo. The
  // length may be told in the first case, the characters in neither.
  QTest::newRow("password: one mark a character") << QLineEdit::Password << 6;
  QTest::newRow("no echo: nothing") << QLineEdit::NoEcho << 0;
}

void ControlAccessibleTest::hiddenTextIsReadAsShown() {
  QFETCH(QLineEdit::EchoMode, echo);
  QFETCH(int, count);
  toolkit::TEdit edit;
  edit.setText(QStringLiteral("secret"));
  edit.setEchoMode(echo);
  QAccessibleTextInterface* text = Accessible(&edit)->textInterface();

  QCOMPARE(text->characterCount(), count);
  QCOMPARE(text->text(0, text->characterCount()), edit.displayText());
  // Asks for the real length of the text, which without echo runs past the reported count of 0;
  // even then nothing of it may come out.
  QVERIFY(!text->text(0, 6).contains(QStringLiteral("secret")));
}

void ControlAccessibleTest::editTellsWhereEachCharacterIs() {
  toolkit_test::ControlWindow<toolkit::TEdit> window;
  // Wide and narrow letters side by side, so that a rectangle of average width, or one belonging
  // to a neighbour, would not match.
  window.control->setText(QStringLiteral("WiW"));
  QVERIFY(window.show());
  window.control->setCursorPosition(1);  // measured from wherever the cursor is
  QAccessibleTextInterface* text = Accessible(window.control)->textInterface();
  // Character rectangles are in screen coordinates, so the edit's own rectangle has to be mapped
  // to the screen before the two can be compared.
  const QRect edit(window.control->mapToGlobal(QPoint(0, 0)), window.control->size());
  const QFontMetrics metrics(window.control->font());

  int left = edit.left();
  for (int offset = 0; offset < 3; ++offset) {
    const QRect character = text->characterRect(offset);
    QVERIFY(edit.contains(character));
    // QRect::right() is the last column inside, left + width - 1, so a character that follows
    // directly starts one pixel further on and passes.
    QVERIFY(character.left() >= left);
    const QChar shown = window.control->text()[offset];
    QCOMPARE(character.width(), metrics.horizontalAdvance(shown));
    // Goes the way back, from a point just inside the rectangle to the offset it came from.
    QCOMPARE(text->offsetAtPoint(character.topLeft() + QPoint(1, 1)), offset);
    left = character.right();
  }
  // Offset 3 is the end of the text, where the cursor can stand but no character is, so the
  // rectangle is empty. A point outside the edit likewise belongs to no offset and gives -1.
  QCOMPARE(text->characterRect(3), QRect());
  QCOMPARE(text->offsetAtPoint(edit.bottomRight() + QPoint(5, 5)), -1);
}

void ControlAccessibleTest::editEditsItsText() {
  toolkit::TEdit edit;
  edit.setText(QStringLiteral("key"));
  QAccessibleEditableTextInterface* editable = Accessible(&edit)->editableTextInterface();
  editable->insertText(0, QStringLiteral("a "));
  QCOMPARE(edit.text(), QStringLiteral("a key"));
  // The end is not included: 2 to 5 covers "key" in "a key". In the same way, deleting 0 to 2
  // below takes away "a ".
  editable->replaceText(2, 5, QStringLiteral("text"));
  QCOMPARE(edit.text(), QStringLiteral("a text"));
  editable->deleteText(0, 2);
  QCOMPARE(edit.text(), QStringLiteral("text"));
  edit.setReadOnly(true);
  // A read-only edit must refuse changes from a screen reader just as it does from the keyboard.
  editable->deleteText(0, 4);
  QCOMPARE(edit.text(), QStringLiteral("text"));
}

void ControlAccessibleTest::boxIsAnAlertReadWithItsTextOnce_data() {
  QTest::addColumn<bool>("error");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("parts");  // role and name of each, but the alert's own text
  QTest::newRow("message box") << false << "a1"
                               << QStringList{QStringLiteral("%1 ").arg(QAccessible::Grouping),
                                              QStringLiteral("%1 OK").arg(QAccessible::Button)};
  QTest::newRow("error box") << true << "There is no index yet."
                             << QStringList{QStringLiteral("%1 ").arg(QAccessible::Graphic),
                                            QStringLiteral("%1 ").arg(QAccessible::Grouping),
                                            QStringLiteral("%1 OK").arg(QAccessible::Button)};
}

// A screen reader reads an alert's name, the labels in it and its description: of those, only
// the text's label holds the text.
void ControlAccessibleTest::boxIsAnAlertReadWithItsTextOnce() {
  QFETCH(bool, error);
  QFETCH(QString, text);
  QFETCH(QStringList, parts);
  // Filled inside the timer's handler and compared only after the box has closed, since a failing
  // QCOMPARE in the handler would return from the handler alone and not from the test.
  QStringList alert_read;
  QStringList parts_read;
  QTimer poll;
  // Runs inside the box's modal loop: reads the box, then presses OK as a screen reader would.
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A tick may come before the box is up; the timer then simply tries again.
    if (!box || !box->isVisible()) return;
    // Stopped before reading, so that the lists are filled from one pass only.
    poll.stop();
    QAccessibleInterface* alert = Accessible(box);
    alert_read =
        QStringList{QString::number(alert->role()), alert->text(QAccessible::Name),
                    alert->text(QAccessible::Description), alert->text(QAccessible::Value)};
    QAccessibleInterface* ok = nullptr;
    // The view takes over the temporary list from findChildren and turns a widget into its
    // interface only when the loop reaches it.
    for (QAccessibleInterface* part :
         box->findChildren<QWidget*>() | std::views::transform(Accessible)) {
      // Widgets without an interface and hidden ones are not read to the user, so they do not
      // count as parts.
      if (!part || part->state().invisible) continue;
      parts_read.append(
          QStringLiteral("%1 %2").arg(part->role()).arg(part->text(QAccessible::Name)));
      if (part->role() == QAccessible::Button) ok = part;
    }
    if (ok) ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  });
  // Must run before the box is opened, because the call that opens it does not return until the
  // timer's handler has pressed OK.
  poll.start(10);

  // Each returns once OK was pressed.
  error ? toolkit::ShowErrorBox(text) : toolkit::ShowMessage(text);

  // The name is the program's title and the description is empty, so that neither repeats the
  // message; the text is available as the alert's value.
  QCOMPARE(alert_read, QStringList({QString::number(QAccessible::AlertMessage),
                                    toolkit::Application()->Title(), QString(), text}));
  // Takes out one label holding the text. A second one would stay in the list and fail the next
  // comparison, which is what proves that the text is read once.
  QVERIFY(parts_read.removeOne(QStringLiteral("%1 %2").arg(QAccessible::StaticText).arg(text)));
  QCOMPARE(parts_read, parts);
}

TOOLKIT_TEST_MAIN(ControlAccessibleTest)
#include "control_accessible_test.moc"
