/*
 * Checks the list's insertion order, its sorting and the functions that create and fill an index,
 * using keys built with the real layout. Element makes an entry, and Indexes turns a list into a
 * row of FIndex values that can be compared with an expected order. The trace handler is one
 * global shared by the tests, so those that set their own also remove it.
 */
#include "index/index_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "index/key_layout.h"
#include "trace_recorder.h"

namespace keyindex {
namespace {

std::unique_ptr<TIndexElement> Element(std::string_view text, std::int32_t number,
                                       std::int32_t index = 0) {
  auto element = std::make_unique<TIndexElement>(KeyLength);
  SetTextPart(*element, MakeTextPart(text));
  SetBinaryPart(*element, number);
  element->FIndex = index;
  return element;
}

// The pointers are borrowed from the list; comparing them shows whether the very same elements are
// still there.
std::vector<const TIndexElement*> Entries(const TIndexList& list) {
  std::vector<const TIndexElement*> entries;
  for (std::int32_t i = 0; i < list.Count(); ++i) entries.push_back(list.Items(i));
  return entries;
}

// Null entries show as -1, so test elements carry indexes of 0 or more.
std::vector<std::int32_t> Indexes(const TIndexList& list) {
  std::vector<std::int32_t> indexes;
  for (const TIndexElement* entry : Entries(list)) indexes.push_back(entry ? entry->FIndex : -1);
  return indexes;
}

TEST(IndexList, AddKeepsInsertionOrderAndReturnsPositions) {
  TIndexList list;
  EXPECT_EQ(list.Add(Element("b", 0, 10)), 0);
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_EQ(list.Add(Element("a", 0, 30)), 2);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(Indexes(list), (std::vector<std::int32_t>{10, -1, 30}));
  EXPECT_THROW(list.Items(3), std::out_of_range);
  EXPECT_THROW(list.Items(-1), std::out_of_range);
}

TEST_F(TraceTest, SortOfFewerThanTwoEntriesComparesNothing) {
  TIndexList list;
  list.Sort();
  list.Add(Element("a", 0));
  list.Sort();
  EXPECT_TRUE(traces.empty());
}

TEST_F(TraceTest, SortTracesBForEveryComparisonAndCWhereNeitherIsNull) {
  TIndexList list;
  list.Add(Element("k", 1, 1));
  list.Add(Element("k", -1, 2));
  list.Add(Element("k", 256, 3));
  list.Sort();
  // The texts are equal, so the binary part decides, lowest byte first: 00 01 00 00, then 01 00 00
  // 00, then FF FF FF FF.
  EXPECT_EQ(Indexes(list), (std::vector<std::int32_t>{3, 1, 2}));  // 256, 1, -1
  ASSERT_FALSE(traces.empty());
  // A comparison of two elements leaves exactly "b" and then "c", so the traces must come in
  // pairs.
  ASSERT_EQ(traces.size() % 2, 0u);
  for (std::size_t i = 0; i < traces.size(); i += 2) {
    EXPECT_EQ(traces[i], "b");
    EXPECT_EQ(traces[i + 1], "c");
  }

  traces.clear();
  TIndexList withNull;
  withNull.Add(Element("k", 0, 1));
  withNull.Add(nullptr);
  withNull.Sort();
  EXPECT_EQ(Indexes(withNull), (std::vector<std::int32_t>{-1, 1}));
  ASSERT_FALSE(traces.empty());
  // One of the two entries is null, so comparing them stops after "b".
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "b"), std::ssize(traces));
}

// An order written independently of CompareKeys: std::vector<uint8_t> compares lexicographically
// as unsigned bytes, with a proper prefix first. Null entries come before all elements.
bool OracleLess(const TIndexElement* a, const TIndexElement* b) {
  // Two nulls must give false, since std::is_sorted needs a strict order.
  if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
  return a->FKey < b->FKey;
}

// Run traced and untraced: the sort compares differently when nobody listens.
class RandomSort : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) SetTraceHandler([this](std::string_view) { ++traces; });
  }
  // The handler captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { SetTraceHandler(nullptr); }
  long traces = 0;
};

TEST_P(RandomSort, AgreesWithUnsignedByteOrder) {
  // The fixed seed repeats the same lists on every run, so a failure can be reproduced.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> few(0, 3);
  for (int round = 0; round < 20; ++round) {
    TIndexList list;
    for (int i = 0; i < 300; ++i) {
      // Of the 43 positions divisible by 7 about a quarter become null, some eleven in each list.
      if (few(random) == 0 && i % 7 == 0) {
        list.Add(nullptr);
        continue;
      }
      auto element = std::make_unique<TIndexElement>(KeyLength);
      // Few distinct leading bytes, so that ties run deep into the key and into the binary part.
      for (std::uint8_t& b : element->FKey) {
        // Three bytes in four are 0 to 3; the rest take any value, so bytes from 0x80 up occur and
        // a signed comparison would be caught.
        b = static_cast<std::uint8_t>(few(random) != 0 ? few(random) : byte(random));
      }
      element->FIndex = i;
      list.Add(std::move(element));
    }
    std::vector<const TIndexElement*> before = Entries(list);
    list.Sort();
    std::vector<const TIndexElement*> after = Entries(list);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), OracleLess)) << "round " << round;
    // Sorting both by address removes the order, so equality means no entry was lost, doubled or
    // replaced.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after) << "the sort must keep every entry exactly once";
  }
  // Confirms that each parameter reached its own branch of Sort: the untraced run must count no
  // trace.
  EXPECT_EQ(traces > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(IndexList, RandomSort, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Traced" : "Untraced"; });

TEST(IndexList, ThrowingTraceHandlerLeavesOrderAsItWas) {
  TIndexList list;
  // The numbers fall from 50 to 1, so the list starts in reverse key order and any partial
  // reordering would show.
  for (std::int32_t i = 0; i < 50; ++i) list.Add(Element("x", 50 - i, i));
  const std::vector<std::int32_t> before = Indexes(list);
  int calls = 0;
  SetTraceHandler([&calls](std::string_view) {
    // With two traces to a comparison, the 40th falls in the 20th comparison, and sorting 50
    // entries takes at least 49.
    if (++calls == 40) throw std::runtime_error("interrupted");
  });
  EXPECT_THROW(list.Sort(), std::runtime_error);
  // The handler refers to the local counter and must not outlive it.
  SetTraceHandler(nullptr);
  EXPECT_EQ(Indexes(list), before);
}

TEST_F(TraceTest, CreateIndexGivesNewEmptyListWithoutTrace) {
  std::unique_ptr<TIndexList> index;
  CreateIndex(index);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->Count(), 0);

  AddToIndex(index.get(), Element("a", 0));
  AddToIndex(index.get(), Element("b", 0));
  CreateIndex(index);  // the filled list and its elements are released here
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->Count(), 0);
  EXPECT_TRUE(traces.empty());
}

TEST(AddToIndex, AppendsAndReturnsPosition) {
  std::unique_ptr<TIndexList> index;
  CreateIndex(index);
  EXPECT_EQ(AddToIndex(index.get(), Element("a", 0, 5)), 0);
  EXPECT_EQ(AddToIndex(index.get(), Element("a", 0, 6)), 1);
  EXPECT_EQ(Indexes(*index), (std::vector<std::int32_t>{5, 6}));
}

TEST(AddToIndex, RefusesWhenThereIsNoIndexYet) {
  // The message is checked as well as the type, because it tells the user what to do.
  try {
    AddToIndex(nullptr, Element("a", 0));
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "There is no index yet: press Create Index first.");
  }
}

}  // namespace
}  // namespace keyindex
