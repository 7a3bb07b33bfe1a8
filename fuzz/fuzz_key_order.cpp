// Fuzzes key filling and the key order: filled keys hold exactly the bytes of the layout, and
// CompareKeys is a total order that agrees with plain unsigned byte order, on keys of any length.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "index/index_list.h"
#include "index/key_layout.h"
#include "index/key_order.h"

namespace keyindex {
namespace {

constexpr std::size_t kMaxKeys = 8;
constexpr std::size_t kMaxRawLength = 32;

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_key_order: %s\n", what);
  std::abort();
}

// The order the keys must have: vector<uint8_t>'s operator< is unsigned lexicographic order, in
// which a proper prefix comes first.
std::int32_t ExpectedOrder(const TIndexElement& a, const TIndexElement& b) {
  if (a.FKey < b.FKey) return -1;
  return b.FKey < a.FKey ? 1 : 0;
}

// The key bytes the layout gives for `text` and `number`, spelled out byte by byte.
std::vector<std::uint8_t> ExpectedLayout(const std::string& text, std::int32_t number) {
  std::vector<std::uint8_t> key(KeyLength, ' ');
  for (std::size_t i = 0; i < text.size() && i < TextPartLength; ++i) {
    key[i] = static_cast<std::uint8_t>(text[i]);
  }
  std::uint32_t bits = static_cast<std::uint32_t>(number);
  for (std::size_t i = TextPartLength; i < KeyLength; ++i, bits /= 256) key[i] = bits % 256;
  return key;
}

// Fills a key of `size` bytes: keys shorter than the layout are refused and left as they were,
// longer ones get the layout in front and keep their zero tail.
void CheckFilling(const std::string& text, std::int32_t number, std::int32_t size) {
  TIndexElement element(size);
  bool refused = false;
  try {
    SetTextPart(element, MakeTextPart(text));
    SetBinaryPart(element, number);
  } catch (const std::length_error&) {
    refused = true;
  }
  Require(refused == (size < KeyLength), "a key is refused exactly when it is too short");
  if (refused) {
    Require(element.FKey == std::vector<std::uint8_t>(size, 0), "a refused key is unchanged");
    return;
  }
  std::vector<std::uint8_t> expected = ExpectedLayout(text, number);
  expected.resize(static_cast<std::size_t>(size), 0);
  Require(element.FKey == expected, "filled key bytes match the layout");
}

// A key of one of three kinds: filled by the layout, raw bytes of any length, or an earlier key
// cut short or grown by a byte, so that equal and prefix keys come up often.
TIndexElement NextKey(FuzzedDataProvider& in, const std::vector<TIndexElement>& earlier) {
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
      TIndexElement element(KeyLength);
      SetTextPart(element, MakeTextPart(in.ConsumeRandomLengthString(TextPartLength + 4)));
      SetBinaryPart(element, in.ConsumeIntegral<std::int32_t>());
      return element;
    }
    case 1: {
      const auto length = in.ConsumeIntegralInRange<std::size_t>(0, kMaxRawLength);
      TIndexElement element(0);
      element.FKey = in.ConsumeBytes<std::uint8_t>(length);
      return element;
    }
    default: {
      if (earlier.empty()) return TIndexElement(0);
      TIndexElement element =
          earlier[in.ConsumeIntegralInRange<std::size_t>(0, earlier.size() - 1)];
      if (in.ConsumeBool()) {
        element.FKey.push_back(in.ConsumeIntegral<std::uint8_t>());
      } else {
        element.FKey.resize(in.ConsumeIntegralInRange<std::size_t>(0, element.FKey.size()));
      }
      return element;
    }
  }
}

void CheckPairs(const std::vector<TIndexElement>& keys) {
  for (const TIndexElement& a : keys) {
    for (const TIndexElement& b : keys) {
      const std::int32_t ab = CompareKeys(a, b);
      Require(ab == ExpectedOrder(a, b), "CompareKeys agrees with unsigned byte order");
      Require(ab == -CompareKeys(b, a), "CompareKeys is antisymmetric");
    }
  }
}

void CheckTriples(const std::vector<TIndexElement>& keys) {
  for (const TIndexElement& a : keys) {
    for (const TIndexElement& b : keys) {
      const std::int32_t ab = CompareKeys(a, b);
      if (ab > 0) continue;
      for (const TIndexElement& c : keys) {
        const std::int32_t bc = CompareKeys(b, c);
        if (bc > 0) continue;
        const std::int32_t ac = CompareKeys(a, c);
        Require(ac <= 0, "a <= b <= c implies a <= c");
        Require(ac < 0 || (ab == 0 && bc == 0), "a < b <= c or a <= b < c implies a < c");
      }
    }
  }
}

// The sort, which relies on the order being consistent, ends in byte order with every key kept.
void CheckSort(const std::vector<TIndexElement>& keys) {
  TIndexList list;
  for (const TIndexElement& key : keys) list.Add(std::make_unique<TIndexElement>(key));
  list.Add(nullptr);
  list.Sort();
  Require(list.Items(0) == nullptr, "a null entry sorts first");
  std::vector<std::vector<std::uint8_t>> sorted;
  for (std::int32_t i = 1; i < list.Count(); ++i) sorted.push_back(list.Items(i)->FKey);
  std::vector<std::vector<std::uint8_t>> expected;
  for (const TIndexElement& key : keys) expected.push_back(key.FKey);
  std::sort(expected.begin(), expected.end());
  Require(sorted == expected, "the sort puts the keys in byte order");
}

}  // namespace
}  // namespace keyindex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keyindex;
  FuzzedDataProvider in(data, size);
  const std::string text = in.ConsumeRandomLengthString(TextPartLength + 4);
  const auto number = in.ConsumeIntegral<std::int32_t>();
  CheckFilling(text, number, in.ConsumeIntegralInRange<std::int32_t>(0, 2 * KeyLength));

  std::vector<TIndexElement> keys;
  while (keys.size() < kMaxKeys && in.remaining_bytes() > 0) keys.push_back(NextKey(in, keys));
  CheckPairs(keys);
  CheckTriples(keys);
  CheckSort(keys);
  return 0;
}
