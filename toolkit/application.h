// TApplication: the program's application object. It knows the program's title and is the one
// place where an exception that escapes an event handler is caught, shown and left behind.

#ifndef KEYINDEX_TOOLKIT_APPLICATION_H_
#define KEYINDEX_TOOLKIT_APPLICATION_H_

#include <QApplication>
#include <QString>

#include "toolkit/desktop/display_platform.h"

namespace toolkit {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  // The executable's name by the rule of ApplicationTitle. It is deliberately not Qt's
  // applicationDisplayName, which Qt would append to every window caption.
  QString Title() const;

  // Delivers the event; an exception that escapes its handler is shown in the error box and
  // the event counts as handled, so the event loop goes on as if the handler had returned.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  // `choice` is made before QApplication reads the environment, and undone once it has.
  TApplication(int& argc, char** argv, PlatformChoice choice);
};

// The running application object, or nullptr when the running one is a plain QApplication.
TApplication* Application();

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_APPLICATION_H_
