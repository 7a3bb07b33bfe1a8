#include "toolkit/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include "toolkit/application.h"
#include "toolkit/application_title.h"
#include "toolkit/message_box_window.h"

namespace toolkit {
namespace {

QString BoxTitle() {
  const TApplication* application = Application();
  return application ? application->Title()
                     : ApplicationTitle(QCoreApplication::applicationFilePath());
}

// The window that had the keyboard before the latest run of boxes.
QPointer<QWidget>& WindowToReturnTo() {
  static QPointer<QWidget> window;
  return window;
}

void ShowBox(const QString& text, QMessageBox::Icon icon) {
  // No parent: a parentless box is modal to the whole program, not to one window.
  MessageBoxWindow box(icon, BoxTitle(), text);
  // A box does not leave the keyboard with nobody: the window the user was in gets it back,
  // with its focus on the control that had it. Without a window manager nobody else would give
  // it back. Boxes come in runs, one closing as the next opens, so the window is remembered
  // from the first box of a run.
  QWidget* active = QApplication::activeWindow();
  if (active && !qobject_cast<QMessageBox*>(active)) WindowToReturnTo() = active;
  box.exec();
  QWidget* back = WindowToReturnTo();
  if (back && back->isVisible()) back->activateWindow();
}

}  // namespace

void ShowMessage(const QString& text) { ShowBox(text, QMessageBox::NoIcon); }

void ShowErrorBox(const QString& message) { ShowBox(message, QMessageBox::Critical); }

}  // namespace toolkit
