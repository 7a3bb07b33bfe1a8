// TEdit: its text as bytes, its length, what an input method commits, and the selection it
// takes when tabbed into.

#include "toolkit/edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "tests/support/bell_counter.h"
#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"
#include "tests/support/typing.h"

// Checks the edit both directly and inside a window with a neighbour on either side. Text goes in
// by setText, key clicks or input method events, and comes out as a QString from text() or as
// Windows-1252 bytes from Text(). The focus test needs the window shown first, since focus moves
// between its controls.
class EditTest : public QObject {
  Q_OBJECT

 private slots:
  void startsEmpty();
  void textIsReadAsWindows1252Bytes();
  void takesTextOfAnyLength();
  void takesEveryInputMethodCommit();
  void enteringByKeyboardSelectsTheWholeText_data();
  void enteringByKeyboardSelectsTheWholeText();
};

void EditTest::startsEmpty() {
  toolkit::TEdit edit;
  QCOMPARE(edit.text(), QString());
  QCOMPARE(edit.Text(), std::string());
}

void EditTest::textIsReadAsWindows1252Bytes() {
  toolkit::TEdit edit;
  toolkit_test::TypeText(&edit, QStringLiteral("Café €5 Ω😀"));
  // Windows-1252 has é at E9 and € at 80; Ω and the emoji have no place there and give one
  // question mark each, though the emoji is two UTF-16 units. The literal is split because "\x805"
  // would be read as a single escape.
  QCOMPARE(edit.Text(), std::string("Caf\xE9 \x80"
                                    "5 ??"));
}

void EditTest::takesTextOfAnyLength() {
  toolkit::TEdit edit;
  // QLineEdit's default limit is 32767 characters, so this length would be cut short if that limit
  // still held.
  const QString longText(100000, u'k');
  edit.setText(longText);
  QCOMPARE(edit.text(), longText);
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Z);  // typing goes on past any limit
  QCOMPARE(edit.text().size(), longText.size() + 1);
}

// A dead key, Compose or IBus commits its character whole; unlike a spin edit, the edit takes any.
void EditTest::takesEveryInputMethodCommit() {
  toolkit_test::ControlWindow<toolkit::TEdit> window;
  QVERIFY(window.show());
  toolkit_test::BellCounter bell;
  for (const QString& commit : {u"é"_qs, u"1€"_qs, u"ü"_qs}) {
    QInputMethodEvent composed;
    composed.setCommitString(commit);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QApplication::sendEvent(window.control, &composed);
  }
  QCOMPARE(window.control->text(), QStringLiteral("é1€ü"));
  QCOMPARE(window.control->Text(), std::string("\xE9"
                                               "1\x80\xFC"));
  QCOMPARE(bell.rings(), 0);
}

void EditTest::enteringByKeyboardSelectsTheWholeText_data() { toolkit_test::AddTabRows(); }

void EditTest::enteringByKeyboardSelectsTheWholeText() {
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, forward);
  toolkit_test::ControlWindow<toolkit::TEdit> window;
  QVERIFY(window.show());
  window.control->setText(QStringLiteral("some key"));
  // A cursor in the middle with nothing selected ensures that the selection seen at the end comes
  // from the focus change.
  window.control->setCursorPosition(3);
  QWidget* start = forward ? window.before : window.after;
  start->setFocus();
  // Focus may arrive only once the window is active, so it is awaited before Tab is pressed.
  QTRY_VERIFY(start->hasFocus());

  QTest::keyClick(start, Qt::Key_Tab, modifiers);

  QTRY_VERIFY(window.control->hasFocus());
  QCOMPARE(window.control->selectedText(), QStringLiteral("some key"));
}

TOOLKIT_TEST_MAIN(EditTest)
#include "edit_test.moc"
