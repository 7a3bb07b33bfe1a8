// The message box and the error box, answered as a user would answer them.

#include "toolkit/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/support/box_answerer.h"
#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"

using toolkit_test::BoxAnswerer;
using ShowBox = void (*)(const QString&);
Q_DECLARE_METATYPE(ShowBox)

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void eachAnswerEndsTheBox_data();
  void eachAnswerEndsTheBox();
  void textIsShownAsPlainText();
  void boxIsCentredAndModalToTheWholeProgram();
  void boxIsMadeAtItsFinalSize_data();
  void boxIsMadeAtItsFinalSize();
  void keyboardComesBackAfterARunOfBoxes();
};

void MessageBoxTest::eachAnswerEndsTheBox_data() {
  QTest::addColumn<ShowBox>("show");
  QTest::addColumn<QMessageBox::Icon>("icon");
  QTest::addColumn<BoxAnswerer::Answer>("answer");
  const struct {
    const char* name;
    ShowBox show;
    QMessageBox::Icon icon;
  } kinds[] = {{"message", toolkit::ShowMessage, QMessageBox::NoIcon},
               {"error", toolkit::ShowErrorBox, QMessageBox::Critical}};
  const struct {
    const char* name;
    BoxAnswerer::Answer answer;
  } answers[] = {{"Return", BoxAnswerer::PressReturn}, {"Enter", BoxAnswerer::PressEnter},
                 {"Esc", BoxAnswerer::PressEscape},    {"Space", BoxAnswerer::PressSpace},
                 {"close box", BoxAnswerer::CloseBox}, {"OK clicked", BoxAnswerer::ClickButton}};
  for (const auto& kind : kinds) {
    for (const auto& answer : answers) {
      QTest::addRow("%s, %s", kind.name, answer.name) << kind.show << kind.icon << answer.answer;
    }
  }
}

void MessageBoxTest::eachAnswerEndsTheBox() {
  QFETCH(ShowBox, show);
  QFETCH(QMessageBox::Icon, icon);
  QFETCH(BoxAnswerer::Answer, answer);
  BoxAnswerer answerer;
  answerer.answerWith(answer);

  show(QStringLiteral("a1"));  // returns only once the box has ended

  QCOMPARE(answerer.boxes().size(), 1);
  const BoxAnswerer::Box& box = answerer.boxes().first();
  QCOMPARE(box.title, QStringLiteral("toolkit_message_box_test"));  // this program's name
  QCOMPARE(box.text, QStringLiteral("a1"));
  QCOMPARE(box.icon, icon);
  QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The checks below look at the open box from a timer inside its modal loop; they only record
// what they see and always end the box, so that a failure cannot leave the test waiting.

void MessageBoxTest::textIsShownAsPlainText() {
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      format = label->textFormat();
    }
    box->close();
  });
  toolkit::ShowErrorBox(QStringLiteral("<b>not bold</b>"));
  QCOMPARE(format, Qt::PlainText);
}

void MessageBoxTest::boxIsCentredAndModalToTheWholeProgram() {
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Other"), &window);
  button->resize(100, 30);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QSignalSpy clicks(button, &QPushButton::clicked);

  QMessageBox* box = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* parent = &window;
  QPoint offCentre;
  qsizetype clicksWhileOpen = -1;
  QTimer::singleShot(0, [&] {
    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    modality = box->windowModality();
    parent = box->parentWidget();
    offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
    // A click on the other window, through the window system, is blocked by the box.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 15));
    clicksWhileOpen = clicks.count();
    box->close();
  });
  toolkit::ShowMessage(QStringLiteral("wait"));

  QVERIFY(box);
  QCOMPARE(modality, Qt::ApplicationModal);
  QCOMPARE(parent, nullptr);
  QVERIFY2(offCentre.manhattanLength() <= 2,
           qPrintable(QStringLiteral("%1,%2 off centre").arg(offCentre.x()).arg(offCentre.y())));
  QCOMPARE(clicksWhileOpen, 0);
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 15));
  QCOMPARE(clicks.count(), 1);  // the same click goes through once the box has ended
}

void MessageBoxTest::boxIsMadeAtItsFinalSize_data() {
  QTest::addColumn<ShowBox>("show");
  QTest::addColumn<QString>("text");
  const QString words = QStringLiteral("an error message of many words ").repeated(20);
  QTest::newRow("trace") << ShowBox(toolkit::ShowMessage) << QStringLiteral("a1");
  QTest::newRow("empty") << ShowBox(toolkit::ShowMessage) << QString();
  QTest::newRow("error, one line")
      << ShowBox(toolkit::ShowErrorBox) << QStringLiteral("No index has been created.");
  QTest::newRow("error, wrapped") << ShowBox(toolkit::ShowErrorBox) << words;
  QTest::newRow("error, lines") << ShowBox(toolkit::ShowErrorBox)
                                << QStringLiteral("first\nsecond\nthird");
  QTest::newRow("error, one long word")
      << ShowBox(toolkit::ShowErrorBox) << QStringLiteral("x").repeated(3000);
}

// The box is made where it stays, at the size it keeps, so no window manager sees it move or
// grow; and it is never narrower than Qt's own box with the same text and title.
void MessageBoxTest::boxIsMadeAtItsFinalSize() {
  QFETCH(ShowBox, show);
  QFETCH(QString, text);
  QSize made, shown, plain;
  QPoint offCentre;
  // Its size when its native window is made.
  struct WatchCreation : QObject {
    QSize* made = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::WinIdChange && made->isEmpty() &&
          qobject_cast<QMessageBox*>(watched)) {
        *made = static_cast<QWidget*>(watched)->size();
      }
      return false;
    }
  } watch;
  watch.made = &made;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown = box->size();
    offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
    QMessageBox qts(box->icon(), box->windowTitle(), box->text());
    qts.setTextFormat(Qt::PlainText);
    qts.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    qts.show();
    plain = qts.size();
    qts.hide();
    box->close();
  });
  QApplication::instance()->installEventFilter(&watch);
  show(text);
  QApplication::instance()->removeEventFilter(&watch);

  QVERIFY(!shown.isEmpty());
  QCOMPARE(made, shown);
  QVERIFY2(offCentre.manhattanLength() <= 2,
           qPrintable(QStringLiteral("%1,%2 off centre").arg(offCentre.x()).arg(offCentre.y())));
  QVERIFY2(
      shown.width() >= plain.width(),
      qPrintable(
          QStringLiteral("%1 px wide, Qt's own box %2").arg(shown.width()).arg(plain.width())));
}

// A command that shows several boxes one after another leaves the keyboard where it was: the
// window is active again and the next key goes to the control that had the focus.
void MessageBoxTest::keyboardComesBackAfterARunOfBoxes() {
  toolkit_test::ControlWindow<QLineEdit> window;
  QVERIFY(window.show());
  BoxAnswerer answerer;
  answerer.answerWith(
      [](qsizetype n) { return n % 2 ? BoxAnswerer::PressEscape : BoxAnswerer::CloseBox; });

  for (const char* text : {"a1", "a2", "a3"}) toolkit::ShowMessage(QString::fromLatin1(text));

  QCOMPARE(answerer.boxes().size(), 3);
  QTRY_COMPARE(QApplication::activeWindow(), &window.form);
  QTRY_COMPARE(QApplication::focusWidget(), window.control);
  QTest::keyClicks(QApplication::focusWidget(), "typed");
  QCOMPARE(window.control->text(), QStringLiteral("typed"));
}

TOOLKIT_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
