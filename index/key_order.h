// The order on keys: unsigned bytes compared from byte 0 up, the first difference decides; of two
// keys equal as far as the shorter goes, the shorter comes first. Results are -1, 0 or 1.
#ifndef KEYINDEX_INDEX_KEY_ORDER_H_
#define KEYINDEX_INDEX_KEY_ORDER_H_

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "index/index_element.h"
#include "index/trace.h"

namespace keyindex {

// The key order itself, without a trace.
inline std::int32_t CompareKeyBytes(const TIndexElement& A, const TIndexElement& B) {
  const std::size_t common = std::min(A.FKey.size(), B.FKey.size());
  // memcmp compares as unsigned char, which is the key order; it never reads past `common`.
  const int bytes = common == 0 ? 0 : std::memcmp(A.FKey.data(), B.FKey.data(), common);
  if (bytes != 0) return bytes < 0 ? -1 : 1;
  if (A.FKey.size() == B.FKey.size()) return 0;
  return A.FKey.size() < B.FKey.size() ? -1 : 1;
}

// Traces "c", then compares the keys of A and B.
inline std::int32_t CompareKeys(const TIndexElement& A, const TIndexElement& B) {
  Trace("c");
  return CompareKeyBytes(A, B);
}

// An index entry: a reference to an element, or null. Null entries come before all elements
// and are equal among themselves.
// REQUIRES: Entry1 or Entry2 is null.
inline std::int32_t CompareNullEntries(const TIndexElement* Entry1, const TIndexElement* Entry2) {
  if (Entry1 == nullptr) return Entry2 == nullptr ? 0 : -1;
  return 1;
}

// Traces "b" on every call, and "c" through CompareKeys when neither entry is null.
inline std::int32_t CompareEntries(const TIndexElement* Entry1, const TIndexElement* Entry2) {
  Trace("b");
  if (Entry1 == nullptr || Entry2 == nullptr) return CompareNullEntries(Entry1, Entry2);
  return CompareKeys(*Entry1, *Entry2);
}

// CompareEntries without its traces: the same order, for a sort that nobody watches.
inline std::int32_t CompareEntriesUntraced(const TIndexElement* Entry1,
                                           const TIndexElement* Entry2) {
  if (Entry1 == nullptr || Entry2 == nullptr) return CompareNullEntries(Entry1, Entry2);
  return CompareKeyBytes(*Entry1, *Entry2);
}

}  // namespace keyindex

#endif  // KEYINDEX_INDEX_KEY_ORDER_H_
