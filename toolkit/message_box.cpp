#include "toolkit/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "toolkit/application.h"
#include "toolkit/application_title.h"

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
  // No parent: a parentless dialog is centred on the screen rather than on some window.
  QMessageBox box(icon, BoxTitle(), text, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);  // an error message with "<" in it is still shown as is
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);  // Esc and the close box press it too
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
