// TForm: its place and outer size, its creation handler and the focus it opens with.

#include "toolkit/form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "tests/support/box_answerer.h"
#include "tests/support/toolkit_test_main.h"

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

// A window made as a form file makes it: its font first, then a control, then (if asked) its
// creation handler, which notes the program's font as the handler sees it.
class BuiltForm : public toolkit::TForm {
 public:
  explicit BuiltForm(bool withHandler) {
    QFont family;
    family.setFamily(QStringLiteral("DejaVu Serif"));
    setFont(family);
    setProperty("fontPixelHeight", 11);
    edit = new QLineEdit(this);
    if (withHandler) DoCreate([this] { inHandler = QGuiApplication::font(); });
  }
  QLineEdit* edit = nullptr;
  QFont inHandler;
};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  void outerGeometryPlacesAndSizesTheWindow_data();
  void outerGeometryPlacesAndSizesTheWindow();
  void fontPixelHeightKeepsTheFamily();
  void programFontIsBackOnceTheControlsAreMade_data();
  void programFontIsBackOnceTheControlsAreMade();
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

void FormTest::programFontIsBackOnceTheControlsAreMade_data() {
  QTest::addColumn<QString>("end");
  QTest::newRow("creation handler") << QStringLiteral("create");
  QTest::newRow("shown without one") << QStringLiteral("show");
  QTest::newRow("destroyed unshown") << QStringLiteral("destroy");
}

void FormTest::programFontIsBackOnceTheControlsAreMade() {
  QFETCH(QString, end);
  const QFont program = QGuiApplication::font();
  {
    BuiltForm form(end == QLatin1String("create"));
    QCOMPARE(form.edit->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(form.edit->font().pixelSize(), 11);
    if (end == QLatin1String("create")) QCOMPARE(form.inHandler, program);
    if (end != QLatin1String("destroy")) {
      form.show();
      QCOMPARE(QGuiApplication::font(), program);
      QCOMPARE(form.edit->font().family(), QStringLiteral("DejaVu Serif"));
    }
  }
  QCOMPARE(QGuiApplication::font(), program);
  // A window made later without a font of its own takes the program's.
  toolkit::TForm later;
  QCOMPARE(later.font(), program);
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
