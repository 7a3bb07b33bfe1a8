// TLabel: its look, its size, and the accessible name it gives the control it names.

#include "toolkit/label.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "tests/support/toolkit_test_main.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/spin_edit.h"

using MakeControl = std::function<QWidget*(QWidget*)>;
// Lets a test data column hold a function that makes a control, so one test body can serve several
// widget classes.
Q_DECLARE_METATYPE(MakeControl)

class LabelTest : public QObject {
  Q_OBJECT

 private slots:
  void boldInTheWindowsFaceAndSize();
  void sizedToItsCaptionWhenShown();
  void opaqueOnTheWindowsColour();
  void buddyGetsTheCaptionAsItsAccessibleName_data();
  void buddyGetsTheCaptionAsItsAccessibleName();
};

void LabelTest::boldInTheWindowsFaceAndSize() {
  toolkit::TForm form;
  auto* label = new toolkit::TLabel(&form);
  QFont windowFont(QStringLiteral("DejaVu Serif"));
  windowFont.setPixelSize(17);
  form.setFont(windowFont);  // after the label was made: it still follows the window
  QVERIFY(label->font().bold());
  QCOMPARE(label->font().family(), QStringLiteral("DejaVu Serif"));
  QCOMPARE(label->font().pixelSize(), 17);
  // Bold belongs to the label alone and must not spread to the window whose font it follows.
  QVERIFY(!form.font().bold());
}

void LabelTest::sizedToItsCaptionWhenShown() {
  toolkit::TForm form;
  form.resize(300, 100);
  auto* label = new toolkit::TLabel(&form);
  label->setGeometry(32, 48, 10, 13);  // nominal, as in a form file
  label->setText(QStringLiteral("Binary key part:"));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(label->pos(), QPoint(32, 48));
  QCOMPARE(label->size(), label->sizeHint());
  // The size hint alone could agree with a label that measured nothing, so the width is also held
  // against part of the caption.
  QVERIFY(label->width() > QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("Binary")));
}

void LabelTest::opaqueOnTheWindowsColour() {
  toolkit::TForm form;
  QPalette palette = form.palette();
  palette.setColor(QPalette::Button, Qt::darkCyan);  // so that a see-through label would show
  // Window is the role a plain QLabel takes its background from; red here would show that the
  // label used it in place of Button.
  palette.setColor(QPalette::Window, Qt::red);
  form.setPalette(palette);
  auto* label = new toolkit::TLabel(&form);
  // Spaces give the label a size without drawing any ink, so the pixel read below is pure
  // background.
  label->setText(QStringLiteral("   "));
  // The form is never shown in this test, so the label has to be sized by hand before it is
  // grabbed.
  label->adjustSize();
  QVERIFY(label->autoFillBackground());
  QCOMPARE(label->grab().toImage().pixelColor(1, 1), QColor(Qt::darkCyan));
}

void LabelTest::buddyGetsTheCaptionAsItsAccessibleName_data() {
  QTest::addColumn<MakeControl>("make");
  // Each lambda is wrapped in MakeControl because the row's value must have the column's exact
  // type. The parent passed in owns the control.
  QTest::newRow("line edit") << MakeControl([](QWidget* p) { return new QLineEdit(p); });
  QTest::newRow("TEdit") << MakeControl([](QWidget* p) { return new toolkit::TEdit(p); });
  QTest::newRow("TSpinEdit") << MakeControl([](QWidget* p) { return new toolkit::TSpinEdit(p); });
}

// The control is given no name of its own, so the caption can reach the accessible interface only
// through setBuddy. The two toolkit classes are tried beside a plain QLineEdit because each must
// pass the name on as well.
void LabelTest::buddyGetsTheCaptionAsItsAccessibleName() {
  QFETCH(MakeControl, make);
  toolkit::TForm form;
  auto* label = new toolkit::TLabel(&form);
  label->setText(QStringLiteral("Index:"));
  QWidget* control = make(&form);
  label->setBuddy(control);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  QVERIFY(accessible);
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Index:"));
}

TOOLKIT_TEST_MAIN(LabelTest)
#include "label_test.moc"
