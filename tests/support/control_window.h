// ControlWindow: one control between two push buttons in a window, the stage of the widget
// tests that type into a control, tab through it or click it.

#ifndef KEYINDEX_TESTS_SUPPORT_CONTROL_WINDOW_H_
#define KEYINDEX_TESTS_SUPPORT_CONTROL_WINDOW_H_

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "toolkit/form.h"

namespace toolkit_test {

// The control is placed at 10,40 in its default size; set its geometry before show().
template <typename Control>
class ControlWindow {
 public:
  ControlWindow()
      : before(new QPushButton(QStringLiteral("Before"), &form)),
        control(new Control(&form)),
        after(new QPushButton(QStringLiteral("After"), &form)) {
    control->move(10, 40);
  }

  // Shows the window with the focus on the control; false when that did not come about.
  bool show() {
    const QRect placed = control->geometry();
    after->move(10, placed.bottom() + 10);
    form.resize(std::max(placed.right(), after->geometry().right()) + 10,
                after->geometry().bottom() + 10);
    form.show();
    QApplication::setActiveWindow(&form);
    control->setFocus();
    return QTest::qWaitForWindowActive(&form) &&
           QTest::qWaitFor([this] { return control->hasFocus(); });
  }

  toolkit::TForm form;
  QPushButton* before;
  Control* control;
  QPushButton* after;
};

// Adds the rows "Tab" and "Backtab" to a test's data, in the columns "modifiers" (those of the
// Tab key press) and "forward".
inline void AddTabRows() {
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("forward");
  QTest::newRow("Tab") << Qt::KeyboardModifiers() << true;
  QTest::newRow("Backtab") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
}

}  // namespace toolkit_test

#endif  // KEYINDEX_TESTS_SUPPORT_CONTROL_WINDOW_H_
