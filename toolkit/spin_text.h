// ReadSpinText: the whole number a spin edit's text stands for. Standard library only, so that
// it can be tested by table and fuzzed on its own.

#ifndef KEYINDEX_TOOLKIT_SPIN_TEXT_H_
#define KEYINDEX_TOOLKIT_SPIN_TEXT_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolkit {

// Reads `text` (UTF-8): optional leading spaces, then either an optional sign and decimal
// digits within the signed 32-bit range, or hexadecimal digits after "$", "x", "X", "0x" or
// "0X", at most eight significant ones, taken as 32 bits ("$FFFFFFFF" is -1). Nothing may
// follow. Returns nullopt for any other text. Safe on any input.
std::optional<std::int32_t> ReadSpinText(std::string_view text);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_SPIN_TEXT_H_
