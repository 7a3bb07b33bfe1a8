// The two sides of the sort benchmark: TIndexList::Sort, and its anchor, std::sort with a memcmp
// comparator on the same entries: N random keys, no trace handler set. Every iteration sorts
// fresh copies of the same keys in the same unsorted order, made outside the timed part.
#ifndef KEYINDEX_BENCH_SORT_SIDES_H_
#define KEYINDEX_BENCH_SORT_SIDES_H_

#include <cstddef>

#include "bench/alternation.h"

namespace keyindex::bench {

// REQUIRES: count >= 1.
Side IndexListSortSide(std::size_t count);
Side StdSortMemcmpSide(std::size_t count);

}  // namespace keyindex::bench

#endif  // KEYINDEX_BENCH_SORT_SIDES_H_
