// ApplicationTitle: the title every message box carries, derived from the executable's path.
// The program never sets a title of its own, so this rule is the only source of it.

#ifndef KEYINDEX_TOOLKIT_APPLICATION_TITLE_H_
#define KEYINDEX_TOOLKIT_APPLICATION_TITLE_H_

#include <QString>

namespace toolkit {

// Returns the file name in `executablePath` without its folder and without everything from its
// first "." on, every character after the first in lower case: "/opt/KeyIndex.bin" gives
// "Keyindex". Folders are separated by "/", as Qt gives paths on every platform.
QString ApplicationTitle(const QString& executablePath);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_APPLICATION_TITLE_H_
