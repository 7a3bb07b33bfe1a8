// The two sides of the key-comparison benchmark: CompareKeys, and its anchor, a bare memcmp of
// the 24 key bytes, on the same pairs of random keys. No trace handler is set, so what is
// measured is the comparison's own cost.
#ifndef KEYINDEX_BENCH_COMPARE_SIDES_H_
#define KEYINDEX_BENCH_COMPARE_SIDES_H_

#include <cstddef>

#include "bench/alternation.h"

namespace keyindex::bench {

// `shared` is how many leading bytes all keys have in common: 0 lets the first byte decide
// nearly always; 20 (equal text parts) makes every comparison reach the binary part.
// REQUIRES: shared <= 24.
Side CompareKeysSide(std::size_t shared);
Side Memcmp24Side(std::size_t shared);

}  // namespace keyindex::bench

#endif  // KEYINDEX_BENCH_COMPARE_SIDES_H_
