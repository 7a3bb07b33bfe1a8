// CompareKeys against a bare memcmp of the 24 key bytes, on the same pairs of random keys, with
// no trace handler set, so that what is measured is the comparison's own cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "index/key_order.h"
#include "random_keys.h"

namespace keyindex::bench {
namespace {

constexpr std::size_t kPairs = 1024;  // small enough to stay in cache: this measures the compare

// The argument is how many leading bytes all keys share: 0 lets the first byte decide nearly
// always; 20 (equal text parts) makes every comparison reach the binary part.
void BM_CompareKeys(benchmark::State& state) {
  const auto keys = RandomElements(2 * kPairs, static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompareKeys(*keys[i], *keys[i + 1]));
    i = (i + 2) % (2 * kPairs);  // a power of two: a mask, no division
  }
}

void BM_Memcmp24(benchmark::State& state) {
  const auto keys = RandomElements(2 * kPairs, static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(keys[i]->FKey.data(), keys[i + 1]->FKey.data(), 24));
    i = (i + 2) % (2 * kPairs);
  }
}

BENCHMARK(BM_CompareKeys)->Arg(0)->Arg(20);
BENCHMARK(BM_Memcmp24)->Arg(0)->Arg(20);

}  // namespace
}  // namespace keyindex::bench
