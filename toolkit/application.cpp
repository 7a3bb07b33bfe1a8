#include "toolkit/application.h"

#include <QFileInfo>
#include <exception>

#include "toolkit/accessibility/accessible_factory.h"
#include "toolkit/application_title.h"
#include "toolkit/desktop/desktop.h"
#include "toolkit/message_box.h"

namespace toolkit {

// ChoosePlatform runs before QApplication's constructor reads the environment; argc is passed
// on by reference, as QApplication requires.
TApplication::TApplication(int& argc, char** argv)
    : TApplication(argc, argv, ChoosePlatform(argc, argv)) {}

TApplication::TApplication(int& argc, char** argv, PlatformChoice choice)
    : QApplication(argc, argv) {
  UndoPlatformChoice(choice);
  // The desktop is chosen here, once, for the platform Qt took.
  Desktop& desktop = Desktop::Current();
  desktop.AskFramesEarly();
  // Task bars and window switchers match windows to their menu entry by this name.
  setDesktopFileName(QFileInfo(applicationFilePath()).completeBaseName());
  desktop.SetApplicationIcon();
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
