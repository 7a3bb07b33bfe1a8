// SessionDriver: does each step of a random session to the real window, as a user would, with
// QTest key, mouse and wheel events, answers the boxes it shows, and then checks the window and
// the index against the session's model.
#ifndef KEYINDEX_TESTS_UI_SESSION_DRIVER_H_
#define KEYINDEX_TESTS_UI_SESSION_DRIVER_H_

#include <QPoint>
#include <QString>

#include "tests/support/box_answerer.h"
#include "tests/ui/session_model.h"
#include "tests/ui/session_steps.h"
#include "ui/form1.h"

class QLineEdit;

namespace session_test {

class SessionDriver {
 public:
  // REQUIRES: `form` is shown and active, with the focus on Button1, as it opens.
  SessionDriver(keyindex::TForm1& form, toolkit_test::BoxAnswerer& answerer);

  // Does `step`; returns what the window did otherwise than the model says, or an empty text.
  QString Run(const Step& step);

 private:
  QList<Box> Press(const Step& step);
  void Type(const Step& step);
  void Paste(const Step& step);
  void Delete(const Step& step);
  QString StepSpin(const Step& step);
  void MoveFocus(const Step& step);
  void StrayKey();

  // Brings the focus to step.control by a click or by Tab presses, then does step.prepare.
  void Reach(const Step& step);
  void TabTo(Control control, bool forward);
  void ClickIn(Control control, int x_permille);
  void AdoptCursor(Control control);
  QList<Box> Command(Control button);

  QString Check(const QList<Box>& expected, qsizetype boxes_before) const;
  QString CheckBoxes(const QList<Box>& expected, qsizetype boxes_before) const;
  QString CheckIndex() const;
  QString CheckEdits() const;
  QString CheckGrid() const;
  QString CheckFocus() const;

  QWidget* Widget(Control control) const;
  QLineEdit* LineEditOf(Control control) const;
  QWidget* FocusWidget() const;

  keyindex::TForm1& form_;
  toolkit_test::BoxAnswerer& answerer_;
  SessionModel model_;
};

}  // namespace session_test

#endif  // KEYINDEX_TESTS_UI_SESSION_DRIVER_H_
