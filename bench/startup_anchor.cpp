// startup_anchor: the anchor of the start-up benchmark, a bare Qt 6 Widgets window with the same
// stock controls as keyindex's, at the same place, that lets the manager put its frame around it.
#include <QApplication>
#include <QWidget>

#include "startup_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  BuildStartupWindow(window);
  window.show();
  return application.exec();
}
