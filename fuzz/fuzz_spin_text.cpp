// Fuzzes the spin edit's reading of its text: it never crashes, agrees with a reference reading
// built on std::from_chars, and reads every 32-bit number back from its decimal and "$" hex text.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "toolkit/spin_text.h"

namespace {

void Require(bool ok, const char* what, std::string_view text) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_spin_text: %s for \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// Whole-text parse with from_chars, which itself refuses out-of-range values, empty digit runs,
// spaces and prefixes; only what it would wrongly accept needs a guard here.
template <typename T>
std::optional<T> FromCharsWhole(std::string_view digits, int base) {
  T value{};
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// The reading the spin edit must give, by another road than its own.
std::optional<std::int32_t> ReferenceReading(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (!text.starts_with(prefix)) continue;
    // Unsigned from_chars takes no sign, and at most eight significant hex digits fit 32 bits.
    const auto bits = FromCharsWhole<std::uint32_t>(text.substr(prefix.size()), 16);
    if (!bits) return std::nullopt;
    return static_cast<std::int32_t>(*bits);
  }
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;  // from_chars would take the second sign
  }
  return FromCharsWhole<std::int32_t>(text, 10);
}

std::string Format(const char* format, long long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Every 32-bit number reads back from its decimal text, plain and with leading spaces, zeros and
// sign; a number a step or a few past either limit reads as nothing.
void CheckDecimal(FuzzedDataProvider& in) {
  long long number = in.ConsumeIntegral<std::int32_t>();
  if (in.ConsumeBool()) {
    number = in.PickValueInArray<long long>({INT32_MIN, INT32_MAX}) +
             in.ConsumeIntegralInRange<int>(-3, 3);
  }
  const bool fits = number >= INT32_MIN && number <= INT32_MAX;
  const auto expected = fits ? std::optional<std::int32_t>(number) : std::nullopt;
  const std::string spaces(in.ConsumeIntegralInRange<std::size_t>(0, 3), ' ');
  const std::string zeros(in.ConsumeIntegralInRange<std::size_t>(0, 12), '0');
  const std::string sign = number < 0 ? "-" : in.ConsumeBool() ? "+" : "";
  for (const std::string& text :
       {Format("%lld", number), spaces + sign + zeros + Format("%lld", std::llabs(number))}) {
    Require(toolkit::ReadSpinText(text) == expected, "decimal text reads wrong", text);
  }
}

// Every 32 bits read back from their "$" hex text, plain and with leading spaces, zeros, another
// prefix and the other letter case, as two's complement; a ninth significant digit reads as
// nothing.
void CheckHexadecimal(FuzzedDataProvider& in) {
  long long bits = in.ConsumeIntegral<std::uint32_t>();
  if (in.ConsumeBool()) bits = 0xFFFFFFFFLL + in.ConsumeIntegralInRange<int>(-3, 3);
  const auto expected = bits <= 0xFFFFFFFFLL
                            ? std::optional<std::int32_t>(static_cast<std::uint32_t>(bits))
                            : std::nullopt;
  const std::string spaces(in.ConsumeIntegralInRange<std::size_t>(0, 3), ' ');
  const std::string zeros(in.ConsumeIntegralInRange<std::size_t>(0, 12), '0');
  const char* prefix = in.PickValueInArray({"$", "x", "X", "0x", "0X"});
  const std::string digits = Format(in.ConsumeBool() ? "%llX" : "%llx", bits);
  for (const std::string& text : {"$" + Format("%llX", bits), spaces + prefix + zeros + digits}) {
    Require(toolkit::ReadSpinText(text) == expected, "hexadecimal text reads wrong", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Require(toolkit::ReadSpinText(text) == ReferenceReading(text), "reading differs from reference",
          text);
  FuzzedDataProvider in(data, size);
  CheckDecimal(in);
  CheckHexadecimal(in);
  return 0;
}
