#include "toolkit/message_box.h"

#include <QCoreApplication>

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

void ShowBox(const QString& text, QMessageBox::Icon icon) {
  // No parent: a parentless box is modal to the whole program, not to one window.
  MessageBoxWindow box(icon, BoxTitle(), text);
  box.exec();
}

}  // namespace

void ShowMessage(const QString& text) { ShowBox(text, QMessageBox::NoIcon); }

void ShowErrorBox(const QString& message) { ShowBox(message, QMessageBox::Critical); }

}  // namespace toolkit
