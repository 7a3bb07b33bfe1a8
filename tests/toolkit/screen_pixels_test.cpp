// ScreenPixels: Qt's global coordinates to the screen's pixels and back.

#include "toolkit/accessibility/screen_pixels.h"

#include <QTest>
#include <QWidget>

#include "tests/support/toolkit_test_main.h"

// Checks how a screen scale, an origin with a factor, turns rectangles into pixels and pixels back
// into points. The distance from the origin is multiplied and the origin itself stays put. Fixed
// rows give the expected rectangles, a loop sends the pixels of converted rectangles back, and the
// last test asks for the scale of a shown widget. The macro lets a scale be a column of test data.
Q_DECLARE_METATYPE(toolkit::ScreenScale)

class ScreenPixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void toScreenPixels_data();
  void toScreenPixels();
  void pointsComeBackInsideTheirControl();
  void offscreenNeedsNoScaling();
};

void ScreenPixelsTest::toScreenPixels_data() {
  QTest::addColumn<toolkit::ScreenScale>("scale");
  QTest::addColumn<QRect>("global");
  QTest::addColumn<QRect>("pixels");
  const toolkit::ScreenScale one{{0, 0}, 1.0};
  const toolkit::ScreenScale two{{0, 0}, 2.0};
  QTest::newRow("factor 1") << one << QRect(198, 117, 928, 592) << QRect(198, 117, 928, 592);
  QTest::newRow("factor 2: the window")
      << two << QRect(198, 117, 928, 592) << QRect(396, 234, 1856, 1184);
  QTest::newRow("factor 2: a spin edit")
      << two << QRect(558, 157, 121, 22) << QRect(1116, 314, 242, 44);
  // Only the distance from the origin is scaled: x becomes 1280 + (1290 - 1280) * 2 = 1300, not
  // 2580.
  QTest::newRow("second screen keeps its origin")
      << toolkit::ScreenScale{{1280, 0}, 2.0} << QRect(1290, 10, 100, 50)
      << QRect(1300, 20, 200, 100);
  // Both corners are rounded, so that neighbours stay edge to edge.
  QTest::newRow("factor 1.5") << toolkit::ScreenScale{{0, 0}, 1.5} << QRect(1, 1, 3, 3)
                              << QRect(2, 2, 4, 4);
  // The left edge, 4 * 1.5 = 6, is where the row above ends (2 + 4). The right edge, 7 * 1.5 =
  // 10.5, rounds to 11, so this one is 5 wide.
  QTest::newRow("factor 1.5, the neighbour")
      << toolkit::ScreenScale{{0, 0}, 1.5} << QRect(4, 1, 3, 3) << QRect(6, 2, 5, 4);
  QTest::newRow("hidden stays empty") << two << QRect() << QRect();
}

void ScreenPixelsTest::toScreenPixels() {
  QFETCH(toolkit::ScreenScale, scale);
  QFETCH(QRect, global);
  QFETCH(QRect, pixels);
  QCOMPARE(toolkit::ToScreenPixels(global, scale), pixels);
}

void ScreenPixelsTest::pointsComeBackInsideTheirControl() {
  for (const double factor : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    const toolkit::ScreenScale scale{{100, 50}, factor};
    const QRect control(300, 200, 7, 5);
    const QRect pixels = toolkit::ToScreenPixels(control, scale);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        // At factor 1.5 the last column is pixel 410, which lies 310 / 1.5 = 206.67 from the
        // origin. It must come back as x 306; rounding to the nearest would give 307, just
        // outside.
        QVERIFY2(control.contains(toolkit::FromScreenPixels(QPoint(x, y), scale)),
                 qPrintable(QStringLiteral("factor %1, pixel %2,%3").arg(factor).arg(x).arg(y)));
      }
    }
  }
}

void ScreenPixelsTest::offscreenNeedsNoScaling() {
  QWidget widget;
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QCOMPARE(toolkit::AccessibleScreenScale(&widget).factor, 1.0);
}

TOOLKIT_TEST_MAIN(ScreenPixelsTest)
#include "screen_pixels_test.moc"
