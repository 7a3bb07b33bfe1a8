// The one key layout: bytes 0..19 hold a text part (the text's first 20 bytes, filled up with
// spaces), bytes 20..23 a signed 32-bit binary part, least significant byte first.
#ifndef KEYINDEX_INDEX_KEY_LAYOUT_H_
#define KEYINDEX_INDEX_KEY_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/index_element.h"

namespace keyindex {

inline constexpr std::int32_t TextPartLength = 20;
inline constexpr std::int32_t BinaryPartLength = 4;
inline constexpr std::int32_t KeyLength = TextPartLength + BinaryPartLength;

// The 20 bytes that stand for a text in a key.
using TTextPart = std::array<std::uint8_t, TextPartLength>;

// `text` (8-bit characters, one byte each) followed by spaces, cut after its 20th byte.
TTextPart MakeTextPart(std::string_view text);

// The two steps of filling a key; the window shows a trace message between them.
// REQUIRES: element.FKey has at least KeyLength bytes (std::length_error otherwise).
void SetTextPart(TIndexElement& element, const TTextPart& part);
void SetBinaryPart(TIndexElement& element, std::int32_t value);

}  // namespace keyindex

#endif  // KEYINDEX_INDEX_KEY_LAYOUT_H_
