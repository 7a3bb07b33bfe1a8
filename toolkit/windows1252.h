// ToWindows1252: text as the 8-bit bytes of the Windows-1252 character set, one per character.
// The program's keys hold text this way.

#ifndef KEYINDEX_TOOLKIT_WINDOWS1252_H_
#define KEYINDEX_TOOLKIT_WINDOWS1252_H_

#include <QStringView>
#include <string>

namespace toolkit {

// Returns one byte per character of `text`; a surrogate pair is one character. A character
// that Windows-1252 cannot hold, and a lone surrogate, becomes "?". The five bytes the set
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) come from the control characters of the
// same value, as Windows converts them.
std::string ToWindows1252(QStringView text);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_WINDOWS1252_H_
