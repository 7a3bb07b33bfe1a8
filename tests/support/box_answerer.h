// BoxAnswerer: answers the program's modal message boxes in tests, as a user would, and
// records each one it answered.

#ifndef KEYINDEX_TESTS_SUPPORT_BOX_ANSWERER_H_
#define KEYINDEX_TESTS_SUPPORT_BOX_ANSWERER_H_

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace toolkit_test {

// While armed, it watches for a visible QMessageBox that is the active modal widget (its timer
// runs inside the box's own modal loop) and answers each new box once:
//
//   BoxAnswerer answerer;
//   answerer.answerWith(BoxAnswerer::PressReturn);
//   ... something that shows boxes ...
//   QCOMPARE(answerer.texts(), QStringList({"a1", "a2"}));
class BoxAnswerer : public QObject {
  Q_OBJECT

 public:
  // ClickButton clicks the box's first button with the mouse.
  enum Answer { PressReturn, PressEnter, PressEscape, PressSpace, CloseBox, ClickButton };
  Q_ENUM(Answer)

  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;  // the button texts
  };

  BoxAnswerer();  // disarmed

  // Arms the answerer: every box from now on is answered with `answer`, a key pressed on the
  // box's focus widget or a click on its close box.
  void answerWith(Answer answer);
  // Arms the answerer: the n-th box from now on is answered with choose(n), n counting from 0.
  void answerWith(std::function<Answer(qsizetype n)> choose);
  void disarm();

  const QList<Box>& boxes() const { return boxes_; }
  QStringList texts() const;

  // Processes events until `count` boxes in all have been answered; false on timeout.
  bool waitForBoxes(qsizetype count, int timeoutMs = 5000) const;

 private:
  void AnswerNewBox();

  QTimer poll_;
  std::function<Answer(qsizetype n)> choose_;
  qsizetype armed_at_ = 0;  // how many boxes had been answered when last armed
  QList<Box> boxes_;
};

}  // namespace toolkit_test

#endif  // KEYINDEX_TESTS_SUPPORT_BOX_ANSWERER_H_
