// TIndexList::Sort against std::sort with a memcmp comparator on the same entries, N random keys,
// no trace handler set. Every iteration sorts fresh copies of the same keys in the same unsorted
// order, made with the timer paused (at these sizes a pause costs well under 1% of a sort).
// Both sides make and release their copies alike: made one after another, released in sorted
// order (as the sorted list releases them). The allocator hands freed memory out again, so this
// keeps the memory the comparisons walk through laid out alike on both sides.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "index/index_list.h"
#include "random_keys.h"

namespace keyindex::bench {
namespace {

using Elements = std::vector<std::unique_ptr<TIndexElement>>;

void BM_IndexListSort(benchmark::State& state) {
  const Elements keys = RandomElements(static_cast<std::size_t>(state.range(0)));
  std::unique_ptr<TIndexList> list;
  for (auto _ : state) {
    state.PauseTiming();
    list = std::make_unique<TIndexList>();  // releases the list sorted last time
    for (const auto& key : keys) list->Add(std::make_unique<TIndexElement>(*key));
    state.ResumeTiming();
    list->Sort();
  }
  state.SetComplexityN(state.range(0));
}

void BM_StdSortMemcmp(benchmark::State& state) {
  const Elements keys = RandomElements(static_cast<std::size_t>(state.range(0)));
  Elements copies;
  std::vector<TIndexElement*> entries;
  for (auto _ : state) {
    state.PauseTiming();
    // Own last time's copies in their sorted order, so that they are released in it.
    for (std::size_t i = 0; i < copies.size(); ++i) (void)copies[i].release();
    for (std::size_t i = 0; i < copies.size(); ++i) copies[i].reset(entries[i]);
    copies = Elements();
    for (const auto& key : keys) copies.push_back(std::make_unique<TIndexElement>(*key));
    entries.clear();
    for (const auto& copy : copies) entries.push_back(copy.get());
    state.ResumeTiming();
    std::sort(entries.begin(), entries.end(), [](const TIndexElement* a, const TIndexElement* b) {
      return std::memcmp(a->FKey.data(), b->FKey.data(), 24) < 0;
    });
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_IndexListSort)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_StdSortMemcmp)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace keyindex::bench
