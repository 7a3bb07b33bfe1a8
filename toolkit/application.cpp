#include "toolkit/application.h"

#include <exception>

#include "toolkit/accessibility/accessible_factory.h"
#include "toolkit/application_title.h"
#include "toolkit/message_box.h"

namespace toolkit {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallAccessibleFactory();
}

QString TApplication::Title() const { return ApplicationTitle(applicationFilePath()); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Qt's frames are not written to be unwound through, and the program's own code catches
  // nothing, so this is the last place where an exception can be stopped safely.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("An unknown error occurred."));
  }
  return true;
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

}  // namespace toolkit
