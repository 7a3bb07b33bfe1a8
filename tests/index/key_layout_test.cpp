/*
 * Checks the byte layout of an index key: 20 bytes of text, cut to fit or filled up with spaces,
 * then a 32-bit number with its low byte first. Expected keys are put together by hand from small
 * byte helpers and compared whole with FKey after SetTextPart and SetBinaryPart ran, so a stray
 * write shows up wherever it lands. Further tests cover the zeroed start state, refused sizes and
 * the independence of the two steps.
 */
#include "index/key_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace keyindex {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Spaces(std::size_t n) { return Bytes(n, 0x20); }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(IndexElement, StartsWithZeroKeyOfItsSizeAndIndexZero) {
  for (std::int32_t size : {0, 1, KeyLength, 1000}) {
    const TIndexElement element(size);
    EXPECT_EQ(element.FKey, Bytes(static_cast<std::size_t>(size), 0)) << size;
    EXPECT_EQ(element.FIndex, 0) << size;
  }
}

TEST(IndexElement, RefusesNegativeSizeWithClearMessage) {
  for (std::int32_t size : {-1, INT32_MIN}) {
    try {
      TIndexElement element(size);
      // FAIL returns from the test at once, so a size accepted here keeps the next one from being
      // tried.
      FAIL() << "no exception for size " << size;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("negative size"), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(std::to_string(size)), std::string::npos);
    }
  }
}

struct KeyCase {
  std::string text;
  std::int32_t number;
  Bytes key;
};

TEST(KeyLayout, FillsTextAndBinaryPartsByteForByte) {
  const std::string twenty = "abcdefghijklmnopqrst";
  // The 25-character text loses "uvwxy"; 0x12345678 is stored as 78 56 34 12. The length 3 given
  // with "a\0b" keeps the zero byte as part of the text.
  const std::vector<KeyCase> cases = {
      {"", 0, Concat(Spaces(20), {0x00, 0x00, 0x00, 0x00})},
      {"abc", 1, Concat(Concat(Of("abc"), Spaces(17)), {0x01, 0x00, 0x00, 0x00})},
      {twenty, 256, Concat(Of(twenty), {0x00, 0x01, 0x00, 0x00})},
      {twenty + "uvwxy", -1, Concat(Of(twenty), {0xFF, 0xFF, 0xFF, 0xFF})},
      {"\xE9t\xE9 \x80\xFF", INT32_MAX,
       Concat(Concat({0xE9, 0x74, 0xE9, 0x20, 0x80, 0xFF}, Spaces(14)), {0xFF, 0xFF, 0xFF, 0x7F})},
      {"  x  ", INT32_MIN, Concat(Concat(Of("  x"), Spaces(17)), {0x00, 0x00, 0x00, 0x80})},
      {std::string("a\0b", 3), 0x12345678,
       Concat(Concat({0x61, 0x00, 0x62}, Spaces(17)), {0x78, 0x56, 0x34, 0x12})},
  };
  for (const KeyCase& c : cases) {
    TIndexElement element(KeyLength);
    SetTextPart(element, MakeTextPart(c.text));
    SetBinaryPart(element, c.number);
    EXPECT_EQ(element.FKey, c.key) << "text \"" << c.text << "\", number " << c.number;
    EXPECT_EQ(element.FIndex, 0);
  }
}

TEST(KeyLayout, EachStepWritesOnlyItsOwnPart) {
  TIndexElement element(KeyLength);
  // The number goes in first, so its FF bytes must survive the later text step.
  SetBinaryPart(element, -1);
  EXPECT_EQ(element.FKey, Concat(Bytes(20, 0), {0xFF, 0xFF, 0xFF, 0xFF}));
  SetTextPart(element, MakeTextPart("z"));
  EXPECT_EQ(element.FKey, Concat(Concat(Of("z"), Spaces(19)), {0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(KeyLayout, RefusesKeyTooShortForTheLayout) {
  TIndexElement element(KeyLength - 1);
  EXPECT_THROW(SetTextPart(element, MakeTextPart("abc")), std::length_error);
  EXPECT_THROW(SetBinaryPart(element, 1), std::length_error);
  // Both calls must refuse before writing, even though 20 bytes of text alone would fit into these
  // 23.
  EXPECT_EQ(element.FKey, Bytes(KeyLength - 1, 0));
}

}  // namespace
}  // namespace keyindex
