/*
 * Answers modal message boxes from a timer, which keeps firing inside the box's own event loop
 * while the code that opened the box is blocked. Arming sets the rule and starts the timer; a tick
 * that finds a new visible box marks it, asks the rule, records the box and then answers it.
 */
#include "tests/support/box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace toolkit_test {
namespace {

// Marks a box as answered. A new box may come at the address of an old one, so the mark is
// kept on the box, not in a list of addresses.
constexpr char kAnswered[] = "toolkitTestAnswered";

// The default also serves ClickButton when the box has no button to click.
Qt::Key KeyOf(BoxAnswerer::Answer answer) {
  switch (answer) {
    case BoxAnswerer::PressEnter:
      return Qt::Key_Enter;
    case BoxAnswerer::PressEscape:
      return Qt::Key_Escape;
    case BoxAnswerer::PressSpace:
      return Qt::Key_Space;
    default:
      return Qt::Key_Return;
  }
}

BoxAnswerer::Box RecordOf(const QMessageBox& box) {
  QStringList buttons;
  for (const QAbstractButton* button : box.buttons()) buttons << button->text();
  return {box.windowTitle(), box.text(), box.icon(), buttons};
}

}  // namespace

BoxAnswerer::BoxAnswerer() {
  poll_.setInterval(5);
  connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::AnswerNewBox);
}

void BoxAnswerer::answerWith(Answer answer) {
  answerWith([answer](qsizetype) { return answer; });
}

void BoxAnswerer::answerWith(std::function<Answer(qsizetype n)> choose) {
  choose_ = std::move(choose);
  // With two boxes already recorded, the next one is number 2 - 2 = 0 for the new rule.
  armed_at_ = boxes_.size();
  poll_.start();
}

void BoxAnswerer::disarm() { poll_.stop(); }

QStringList BoxAnswerer::texts() const {
  QStringList texts;
  for (const Box& box : boxes_) texts << box.text;
  return texts;
}

bool BoxAnswerer::waitForBoxes(qsizetype count, int timeoutMs) const {
  return QTest::qWaitFor([&] { return boxes_.size() >= count; }, timeoutMs);
}

void BoxAnswerer::AnswerNewBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || box->property(kAnswered).toBool()) return;
  // Marked before the answer, so that a tick during the answer does not take the same box again.
  box->setProperty(kAnswered, true);
  const Answer answer = choose_(boxes_.size() - armed_at_);
  // Recorded after choose_ has used the old count, and before the answer, which may end the box's
  // life.
  boxes_.append(RecordOf(*box));
  if (answer == CloseBox) {
    box->close();
    return;
  }
  if (answer == ClickButton && !box->buttons().isEmpty()) {
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    return;
  }
  QWidget* focus = box->focusWidget();
  QTest::keyClick(focus ? focus : box, KeyOf(answer));
}

}  // namespace toolkit_test
