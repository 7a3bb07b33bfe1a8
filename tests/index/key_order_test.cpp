/*
 * Checks how index keys are ordered and which comparison steps run. Keys are compared as unsigned
 * bytes from the first one on, and length decides only when the common bytes agree; CompareEntries
 * puts null entries in front of that. The fixture's trace list makes the steps visible: "b" for
 * comparing entries, "c" for comparing keys.
 */
#include "index/key_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/key_layout.h"
#include "trace_recorder.h"

namespace keyindex {
namespace {

TIndexElement Key(std::string_view text, std::int32_t number, std::int32_t index = 0) {
  TIndexElement element(KeyLength);
  SetTextPart(element, MakeTextPart(text));
  SetBinaryPart(element, number);
  element.FIndex = index;
  return element;
}

// The size is read before the bytes are moved away. Replacing FKey directly allows keys of other
// lengths than KeyLength, down to empty.
TIndexElement Raw(std::vector<std::uint8_t> bytes) {
  TIndexElement element(static_cast<std::int32_t>(bytes.size()));
  element.FKey = std::move(bytes);
  return element;
}

struct OrderCase {
  const char* name;
  TIndexElement a;
  TIndexElement b;
  std::int32_t expected;  // CompareKeys(a, b); the reverse must give its negation
};

TEST(CompareKeys, OrdersByUnsignedBytesFromTheFirst) {
  // Because the low byte comes first, 256 is 00 01 00 00 and sorts before 1, which is 01 00 00 00.
  // The 0x7F and 0x80 row would turn round if bytes were compared as signed.
  const std::vector<OrderCase> cases = {
      {"capitals before small letters", Key("ABC", 0), Key("abc", 0), -1},
      {"filling space before a letter", Key("ab", 0), Key("abc", 0), -1},
      {"text decides before binary", Key("a", INT32_MAX), Key("b", 0), -1},
      {"256 before 1 (low byte first)", Key("k", 256), Key("k", 1), -1},
      {"1 before -1", Key("k", 1), Key("k", -1), -1},
      {"256 before -1", Key("k", 256), Key("k", -1), -1},
      {"bytes are unsigned", Key("\x7F", 0), Key("\x80", 0), -1},
      {"equal keys, other index values", Key("same", 7, 1), Key("same", 7, 2), 0},
      {"shorter key first when the common bytes agree", Raw({1, 2}), Raw({1, 2, 3}), -1},
      {"common bytes decide before length", Raw({1, 3}), Raw({1, 2, 3}), 1},
      {"empty before any byte", Raw({}), Raw({0}), -1},
      {"two empty keys", Raw({}), Raw({}), 0},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(CompareKeys(c.a, c.b), c.expected) << c.name;
    EXPECT_EQ(CompareKeys(c.b, c.a), -c.expected) << c.name << " (reversed)";
  }
}

TEST_F(TraceTest, CompareKeysTracesOneC) {
  // The handler is already set here, so building a key must send no trace of its own.
  const TIndexElement a = Key("a", 1);
  CompareKeys(a, a);
  EXPECT_EQ(traces, std::vector<std::string>{"c"});
}

TEST_F(TraceTest, CompareEntriesTracesBThenComparesKeys) {
  const TIndexElement small = Key("a", 0);
  const TIndexElement large = Key("b", 0);
  struct Case {
    const TIndexElement* entry1;
    const TIndexElement* entry2;
    std::int32_t expected;
    std::vector<std::string> traces;
  };
  // A null entry sorts before a real one and two nulls are equal; both are settled without looking
  // at keys, hence no "c".
  const std::vector<Case> cases = {
      {nullptr, nullptr, 0, {"b"}},    {nullptr, &small, -1, {"b"}},
      {&small, nullptr, 1, {"b"}},     {&small, &large, -1, {"b", "c"}},
      {&large, &small, 1, {"b", "c"}}, {&small, &small, 0, {"b", "c"}},
  };
  for (const Case& c : cases) {
    // The list belongs to the fixture and would otherwise still hold the messages of the previous
    // case.
    traces.clear();
    EXPECT_EQ(CompareEntries(c.entry1, c.entry2), c.expected);
    EXPECT_EQ(traces, c.traces);
  }
}

TEST(Trace, GoesNowhereWithoutHandler) {
  SetTraceHandler(nullptr);
  const TIndexElement a = Key("a", 0);
  EXPECT_EQ(CompareEntries(&a, &a), 0);  // must not call an empty handler
}

}  // namespace
}  // namespace keyindex
