#include "toolkit/windows1252.h"

#include <array>
#include <cstddef>

namespace toolkit {
namespace {

// The characters of bytes 0x80 to 0x9F, the only ones that differ from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

char ByteOf(char32_t character) {
  const bool latin1 = character < 0x80 || (character >= 0xA0 && character <= 0xFF);
  if (latin1) return static_cast<char>(character);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == character) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string ToWindows1252(QStringView text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      bytes += '?';  // no character beyond the first plane is in the set
      ++i;
    } else if (unit.isSurrogate()) {
      bytes += '?';
    } else {
      bytes += ByteOf(unit.unicode());
    }
  }
  return bytes;
}

}  // namespace toolkit
