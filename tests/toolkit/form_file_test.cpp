// The toolkit's widgets built from a form file by uic, as the program's window is: namespaced
// custom widgets, and settings given as dynamic properties.

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "tests/support/toolkit_test_main.h"
#include "ui_form_file_test.h"

namespace {

class FormFromFile : public toolkit::TForm {
 public:
  FormFromFile() { ui.setupUi(this); }
  Ui::FormFile ui;
};

}  // namespace

class FormFileTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsComeThroughTheFormFile();
  void shownWindowHasItsPlaceFocusAndLabels();
};

void FormFileTest::settingsComeThroughTheFormFile() {
  FormFromFile form;
  QCOMPARE(form.pos(), QPoint(30, 40));
  QCOMPARE(form.size(), QSize(420, 310));
  QCOMPARE(form.font().family(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(form.font().pixelSize(), 11);

  const toolkit::TSpinEdit& spin = *form.ui.SpinEdit1;
  QCOMPARE(spin.MinValue(), -5);
  QCOMPARE(spin.MaxValue(), 50);
  QCOMPARE(spin.text(), QStringLiteral("50"));  // 70 clamped by the bounds set before it
  QCOMPARE(spin.Increment(), 3);

  const toolkit::TStringGrid& grid = *form.ui.StringGrid1;
  QCOMPARE(grid.ColCount(), 3);
  QCOMPARE(grid.FixedCols(), 0);
  QCOMPARE(grid.RowCount(), 5);
  QCOMPARE(grid.FixedRows(), 1);
}

void FormFileTest::shownWindowHasItsPlaceFocusAndLabels() {
  FormFromFile form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTRY_COMPARE(QApplication::focusWidget(), form.ui.Button1);  // first in the tab order
  QCOMPARE(form.ui.Label1->size(), form.ui.Label1->sizeHint());
  QCOMPARE(form.ui.Label1->font().pixelSize(), 11);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form.ui.Edit1);
  QVERIFY(edit);
  QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Text key part:"));
}

TOOLKIT_TEST_MAIN(FormFileTest)
#include "form_file_test.moc"
