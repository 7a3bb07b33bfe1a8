/*
 * Fills a key in two independent steps, the text in front and the number behind it. Each step
 * checks the key's length before it writes, so a key that is too short stays untouched.
 */
#include "index/key_layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace keyindex {
namespace {

constexpr std::uint8_t kFiller = 0x20;  // a space

void RequireFullKey(const TIndexElement& element) {
  if (element.FKey.size() < static_cast<std::size_t>(KeyLength)) {
    throw std::length_error("The key has " + std::to_string(element.FKey.size()) +
                            " bytes; the key layout needs " + std::to_string(KeyLength) + ".");
  }
}

}  // namespace

// "ab" gives 0x61, 0x62 and eighteen 0x20 bytes; an empty text gives twenty spaces.
TTextPart MakeTextPart(std::string_view text) {
  TTextPart part;
  part.fill(kFiller);
  const std::size_t n = std::min(text.size(), part.size());
  std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), part.begin(),
                 [](char c) { return static_cast<std::uint8_t>(c); });
  return part;
}

void SetTextPart(TIndexElement& element, const TTextPart& part) {
  RequireFullKey(element);
  std::copy(part.begin(), part.end(), element.FKey.begin());
}

void SetBinaryPart(TIndexElement& element, std::int32_t value) {
  RequireFullKey(element);
  // Two's complement, least significant byte first, whatever the machine's own byte order.
  const auto bits = static_cast<std::uint32_t>(value);
  // 256 is stored as 00 01 00 00 and 1 as 01 00 00 00, so bytewise comparison puts 256 first.
  for (std::int32_t i = 0; i < BinaryPartLength; ++i) {
    element.FKey[TextPartLength + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

}  // namespace keyindex
