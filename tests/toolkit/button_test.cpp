// TButton: the keys that press it, and that it is never a default button.

#include "toolkit/button.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "tests/support/box_answerer.h"
#include "tests/support/toolkit_test_main.h"
#include "toolkit/form.h"

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// added there.
class ButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void keyPressesTheFocusedButtonOnly_data();
  void keyPressesTheFocusedButtonOnly();
  void neverADefaultButton();
  void clickHandlerThatThrowsIsShownAndTheButtonWorksOn_data();
  void clickHandlerThatThrowsIsShownAndTheButtonWorksOn();
};

void ButtonTest::keyPressesTheFocusedButtonOnly_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<int>("presses");
  QTest::newRow("Space") << Qt::Key_Space << 1;
  QTest::newRow("Return") << Qt::Key_Return << 1;
  QTest::newRow("Enter") << Qt::Key_Enter << 1;
  QTest::newRow("Escape") << Qt::Key_Escape << 0;
  QTest::newRow("a letter") << Qt::Key_A << 0;
}

void ButtonTest::keyPressesTheFocusedButtonOnly() {
  QFETCH(Qt::Key, key);
  QFETCH(int, presses);
  toolkit::TForm form;
  // The first button never gets the focus; it is there to show a key that presses the wrong
  // button.
  auto* first = new toolkit::TButton(&form);
  auto* focused = new toolkit::TButton(&form);
  focused->move(0, 40);
  QSignalSpy firstClicks(first, &toolkit::TButton::OnClick);
  QSignalSpy focusedClicks(focused, &toolkit::TButton::OnClick);
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  focused->setFocus();
  // Focus may arrive only after further events, so the test waits for it before typing.
  QTRY_VERIFY(focused->hasFocus());

  // Sent to whatever holds the focus, as a real keyboard would do.
  QTest::keyClick(QApplication::focusWidget(), key);

  // A key click is a press and a release, yet it must count as one click, not two.
  QCOMPARE(focusedClicks.count(), presses);
  QCOMPARE(firstClicks.count(), 0);
}

void ButtonTest::neverADefaultButton() {
  toolkit::TForm form;
  auto* button = new toolkit::TButton(&form);
  QVERIFY(!button->isDefault());
  QVERIFY(button->autoDefault());  // what lets Enter press it outside a dialog
}

void ButtonTest::clickHandlerThatThrowsIsShownAndTheButtonWorksOn_data() {
  QTest::addColumn<bool>("byMouse");
  QTest::newRow("mouse") << true;
  QTest::newRow("Space") << false;
}

void ButtonTest::clickHandlerThatThrowsIsShownAndTheButtonWorksOn() {
  QFETCH(bool, byMouse);
  toolkit::TForm form;
  auto* button = new toolkit::TButton(&form);
  int clicks = 0;
  QObject::connect(button, &toolkit::TButton::OnClick, [&] {
    ++clicks;
    throw std::runtime_error("boom");
  });
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  button->setFocus();
  toolkit_test::BoxAnswerer answerer;
  // Armed before the first click, because the box blocks that click until somebody answers it.
  answerer.answerWith(toolkit_test::BoxAnswerer::PressReturn);

  // The second round shows that the button still reacts after its handler has thrown.
  for (int i = 0; i < 2; ++i) {
    if (byMouse) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      QTest::keyClick(button, Qt::Key_Space);
    }
  }

  QCOMPARE(clicks, 2);
  // One box per click, so neither exception was lost or shown twice.
  QCOMPARE(answerer.texts(), QStringList({"boom", "boom"}));
  // An exception leaving the click handler must not leave the button stuck in its pressed state.
  QVERIFY(!button->isDown());
}

TOOLKIT_TEST_MAIN(ButtonTest)
#include "button_test.moc"
