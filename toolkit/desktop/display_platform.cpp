/*
 * Steers Qt to X11 through QT_QPA_PLATFORM: ChoosePlatform sets it before QApplication is
 * constructed, and UndoPlatformChoice removes it afterwards if the returned flag is set.
 */
#include "toolkit/desktop/display_platform.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

namespace toolkit {

const char* PreferredPlatform(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return nullptr;
  for (int i = 1; i < argc; ++i) {
    // The lengths 10 and 11 end at the "=", so whatever value follows matches.
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
        std::strncmp(argv[i], "-platform=", 10) == 0 ||
        std::strncmp(argv[i], "--platform=", 11) == 0) {
      return nullptr;
    }
  }
  return qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : "xcb";
}

PlatformChoice ChoosePlatform(int argc, char** argv) {
  const char* platform = PreferredPlatform(argc, argv);
  if (platform) qputenv("QT_QPA_PLATFORM", QByteArray(platform));
  return PlatformChoice{platform != nullptr};
}

void UndoPlatformChoice(PlatformChoice choice) {
  // No old value needs saving: the variable was unset or empty before.
  if (choice.chose) qunsetenv("QT_QPA_PLATFORM");
}

}  // namespace toolkit
