// TForm to a screen reader: a main window is a frame named by its caption.

#include "toolkit/accessibility/form_accessible.h"

#include <QAccessible>
#include <QTest>

#include "tests/support/toolkit_test_main.h"
#include "toolkit/form.h"

// Asks Qt's accessibility layer for a form's interface and checks what it reports in two
// situations. A top-level form gets the window role, its caption as name and its client area as
// rectangle; a form inside another widget is a client area instead.
class FormAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowIsAFrameNamedByItsCaption();
  void formInsideAWindowIsAClientArea();
};

void FormAccessibleTest::mainWindowIsAFrameNamedByItsCaption() {
  toolkit::TForm form;
  form.setWindowTitle(QStringLiteral("Form1"));
  form.setOuterGeometry(QRect(198, 117, 928, 592));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&form);
  QVERIFY(dynamic_cast<toolkit::FormAccessible*>(accessible) != nullptr);

  QCOMPARE(accessible->role(), QAccessible::Window);  // AT-SPI's "frame"
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Form1"));
  // The rectangle is the client area in screen coordinates, without the frame that
  // setOuterGeometry counts in.
  QCOMPARE(accessible->rect(), QRect(form.mapToGlobal(QPoint(0, 0)), form.size()));
  form.setWindowTitle(QStringLiteral("Renamed"));
  // The same interface is asked again, so the name must be read from the form each time and not
  // kept.
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Renamed"));
}

void FormAccessibleTest::formInsideAWindowIsAClientArea() {
  QWidget window;
  auto* form = new toolkit::TForm(&window);
  QCOMPARE(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Client);
}

TOOLKIT_TEST_MAIN(FormAccessibleTest)
#include "form_accessible_test.moc"
