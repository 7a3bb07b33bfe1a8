// Random 24-byte keys for the benchmarks, the same on every run so that runs compare.
#ifndef KEYINDEX_BENCH_RANDOM_KEYS_H_
#define KEYINDEX_BENCH_RANDOM_KEYS_H_

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "index/index_element.h"
#include "index/key_layout.h"

namespace keyindex::bench {

// `count` elements with random keys of KeyLength bytes, made one after another as the window
// makes them. The first `shared` bytes are the same in every key, so comparisons reach that deep.
// REQUIRES: 0 <= shared <= KeyLength.
inline std::vector<std::unique_ptr<TIndexElement>> RandomElements(std::size_t count,
                                                                  std::size_t shared = 0) {
  std::mt19937 random(20240101);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::unique_ptr<TIndexElement>> elements;
  elements.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto element = std::make_unique<TIndexElement>(KeyLength);
    for (std::size_t b = shared; b < element->FKey.size(); ++b) {
      element->FKey[b] = static_cast<std::uint8_t>(byte(random));
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace keyindex::bench

#endif  // KEYINDEX_BENCH_RANDOM_KEYS_H_
