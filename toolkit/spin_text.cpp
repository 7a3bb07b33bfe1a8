#include "toolkit/spin_text.h"

namespace toolkit {
namespace {

constexpr std::int64_t kLargestMagnitude = 2147483648;  // that of -2^31

std::optional<int> DigitValue(char c, int base) {
  int value = base;  // not a digit in any base
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (value >= base) return std::nullopt;
  return value;
}

// Reads one or more digits in `base` that make up the whole of `digits`, stopping as soon as
// the value passes `limit`, so that no digit string of any length can overflow.
std::optional<std::int64_t> ReadDigits(std::string_view digits, int base, std::int64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    const std::optional<int> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

// The text after a hexadecimal prefix, or nullopt when `text` has no such prefix.
std::optional<std::string_view> AfterHexPrefix(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return text.substr(2);
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return text.substr(1);
  }
  return std::nullopt;
}

std::optional<std::int32_t> ReadHexadecimal(std::string_view digits) {
  const std::optional<std::int64_t> bits = ReadDigits(digits, 16, 0xFFFFFFFF);
  if (!bits) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*bits));  // two's complement
}

std::optional<std::int32_t> ReadDecimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::optional<std::int64_t> magnitude =
      ReadDigits(text, 10, negative ? kLargestMagnitude : kLargestMagnitude - 1);
  if (!magnitude) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -*magnitude : *magnitude);
}

}  // namespace

std::optional<std::int32_t> ReadSpinText(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  if (const std::optional<std::string_view> digits = AfterHexPrefix(text)) {
    return ReadHexadecimal(*digits);
  }
  return ReadDecimal(text);
}

}  // namespace toolkit
