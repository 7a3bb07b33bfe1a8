#include "toolkit/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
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

void ShowBox(const QString& text, QMessageBox::Icon icon) {
  // No parent: a parentless dialog is centred on the screen rather than on some window.
  QMessageBox box(icon, BoxTitle(), text, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);  // an error message with "<" in it is still shown as is
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);  // Esc and the close box press it too
  box.exec();
}

}  // namespace

void ShowMessage(const QString& text) { ShowBox(text, QMessageBox::NoIcon); }

void ShowErrorBox(const QString& message) { ShowBox(message, QMessageBox::Critical); }

}  // namespace toolkit
