#include "bench/compare_sides.h"

#include <cstring>
#include <memory>

#include "bench/cpu_time.h"
#include "bench/random_keys.h"
#include "index/key_order.h"

namespace keyindex::bench {
namespace {

constexpr std::size_t kPairs = 1024;  // small enough to stay in cache: this measures the compare

using Keys = std::shared_ptr<const std::vector<std::unique_ptr<TIndexElement>>>;

Keys KeysSharing(std::size_t shared) {
  return std::make_shared<const std::vector<std::unique_ptr<TIndexElement>>>(
      RandomElements(2 * kPairs, shared));
}

// Compares key 2i with key 2i+1 for i running round the pairs, `iterations` times in all.
template <typename Compare>
Side SideComparing(std::size_t shared, Compare compare) {
  return [keys = KeysSharing(shared), compare](std::int64_t iterations) {
    const double start = ThreadCpuSeconds();
    std::size_t i = 0;
    for (std::int64_t n = 0; n < iterations; ++n) {
      KeepValue(compare(*(*keys)[i], *(*keys)[i + 1]));
      i = (i + 2) % (2 * kPairs);  // a power of two: a mask, no division
    }
    return ThreadCpuSeconds() - start;
  };
}

}  // namespace

Side CompareKeysSide(std::size_t shared) {
  return SideComparing(
      shared, [](const TIndexElement& a, const TIndexElement& b) { return CompareKeys(a, b); });
}

Side Memcmp24Side(std::size_t shared) {
  return SideComparing(shared, [](const TIndexElement& a, const TIndexElement& b) {
    return std::memcmp(a.FKey.data(), b.FKey.data(), 24);
  });
}

}  // namespace keyindex::bench
