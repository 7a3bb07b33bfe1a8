// The platform the program's windows go through: X11 wherever an X server is at hand, even in a
// Wayland session (through Xwayland), unless the user has chosen one.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_DISPLAY_PLATFORM_H_
#define KEYINDEX_TOOLKIT_DESKTOP_DISPLAY_PLATFORM_H_

namespace toolkit {

// The platform to ask Qt for, or nullptr to leave Qt's own choice: "xcb" when DISPLAY names an
// X server and neither QT_QPA_PLATFORM nor a -platform argument chose otherwise. The program
// places its boxes itself, which a Wayland compositor does not let a window do.
const char* PreferredPlatform(int argc, char** argv);

// Makes QApplication, constructed next, take the preferred platform, and returns what it did so
// that UndoPlatformChoice can restore the environment for the processes the program starts.
struct PlatformChoice {
  bool chose = false;  // QT_QPA_PLATFORM was set here
};
PlatformChoice ChoosePlatform(int argc, char** argv);
void UndoPlatformChoice(PlatformChoice choice);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_DISPLAY_PLATFORM_H_
