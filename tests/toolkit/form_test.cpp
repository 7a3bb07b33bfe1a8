// TForm: its place and outer size, its creation handler and the focus it opens with.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "tests/support/box_answerer.h"
#include "tests/support/toolkit_test_main.h"
#include "toolkit/form.h"

using toolkit_test::BoxAnswerer;

namespace {

// A window that runs `onCreate` as its creation handler, with one more step after it so that
// a test sees whether construction went on.
class CreatedForm : public toolkit::TForm {
 public:
  explicit CreatedForm(const std::function<void(QWidget*)>& onCreate) {
    DoCreate([&] { onCreate(this); });
    constructed = true;
  }
  bool constructed = false;
};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  void outerGeometryPlacesAndSizesTheWindow_data();
  void outerGeometryPlacesAndSizesTheWindow();
  void fontPixelHeightKeepsTheFamily();
  void backgroundIsTheButtonFace();
  void createHandlerRunsBeforeShow();
  void createHandlerThatThrowsIsShownAndConstructionGoesOn();
  void focusStartsOnTheFirstControlInTabOrder();
  void focusAlreadyGivenIsKept();
};

void FormTest::outerGeometryPlacesAndSizesTheWindow_data() {
  QTest::addColumn<QRect>("outer");
  QTest::newRow("inside the screen") << QRect(10, 20, 300, 200);
  QTest::newRow("the program's window") << QRect(198, 117, 928, 592);
}

void FormTest::outerGeometryPlacesAndSizesTheWindow() {
  QFETCH(QRect, outer);
  toolkit::TForm form;
  form.setOuterGeometry(outer);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The offscreen platform reports a frame as a window manager would, some pixels wide.
  QTRY_COMPARE(form.frameGeometry(), outer);
  QCOMPARE(form.outerGeometry(), outer);
  QVERIFY(outer.contains(form.geometry()));
}

void FormTest::fontPixelHeightKeepsTheFamily() {
  toolkit::TForm form;
  QFont family;
  family.setFamily(QStringLiteral("DejaVu Serif"));
  form.setFont(family);
  form.setProperty("fontPixelHeight", 11);  // as a form file sets it
  QCOMPARE(form.font().pixelSize(), 11);
  QCOMPARE(form.fontPixelHeight(), 11);
  QCOMPARE(form.font().family(), QStringLiteral("DejaVu Serif"));
}

void FormTest::backgroundIsTheButtonFace() {
  toolkit::TForm form;
  form.resize(50, 50);
  QVERIFY(form.autoFillBackground());
  QCOMPARE(form.backgroundRole(), QPalette::Button);
  QCOMPARE(form.grab().toImage().pixelColor(25, 25), form.palette().color(QPalette::Button));
}

void FormTest::createHandlerRunsBeforeShow() {
  int runs = 0;
  bool visible = true;
  CreatedForm form([&](QWidget* created) {
    ++runs;
    visible = created->isVisible();
  });
  QCOMPARE(runs, 1);
  QVERIFY(!visible);
  QVERIFY(form.constructed);
}

void FormTest::createHandlerThatThrowsIsShownAndConstructionGoesOn() {
  BoxAnswerer answerer;
  answerer.answerWith(BoxAnswerer::PressReturn);
  CreatedForm form([](QWidget*) { throw std::runtime_error("create failed"); });
  QVERIFY(form.constructed);
  QCOMPARE(answerer.texts(), QStringList{QStringLiteral("create failed")});
  QCOMPARE(answerer.boxes().first().icon, QMessageBox::Critical);
}

void FormTest::focusStartsOnTheFirstControlInTabOrder() {
  toolkit::TForm form;
  new QLabel(QStringLiteral("takes no focus"), &form);
  auto* disabled = new QPushButton(&form);
  disabled->setEnabled(false);
  auto* second = new QPushButton(&form);
  auto* first = new QLineEdit(&form);
  QWidget::setTabOrder(disabled, first);  // first now comes before second
  QWidget::setTabOrder(first, second);
  form.show();
  QCOMPARE(form.focusWidget(), first);  // settled on opening, before the window is activated
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTRY_COMPARE(QApplication::focusWidget(), first);
}

void FormTest::focusAlreadyGivenIsKept() {
  toolkit::TForm form;
  new QPushButton(&form);
  auto* chosen = new QPushButton(&form);
  chosen->setFocus();
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTRY_COMPARE(QApplication::focusWidget(), chosen);
}

TOOLKIT_TEST_MAIN(FormTest)
#include "form_test.moc"
