// The index: a list of entries in the order they were added, each an element or null, with a
// sort into ascending key order. The list owns its elements and releases them with itself.
#ifndef KEYINDEX_INDEX_INDEX_LIST_H_
#define KEYINDEX_INDEX_INDEX_LIST_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "index/index_element.h"

namespace keyindex {

class TIndexList {
 public:
  // Appends an entry (an element, or null) at the end; returns its position, 0 for the first.
  std::int32_t Add(std::unique_ptr<TIndexElement> entry);

  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }

  // The element at `position`, or null for a null entry.
  // Throws std::out_of_range unless 0 <= position < Count().
  const TIndexElement* Items(std::int32_t position) const;

  // Puts the entries in ascending order by CompareEntries; equal keys end in no promised order.
  // An empty list, or one of a single entry, is left alone without a comparison. If a trace
  // handler throws, the list keeps the order it had.
  void Sort();

 private:
  std::vector<std::unique_ptr<TIndexElement>> FItems;
};

// Makes a new, empty list in place of `IndexList`, releasing any earlier list with its elements,
// and sorts it (which, the list being empty, compares nothing).
void CreateIndex(std::unique_ptr<TIndexList>& IndexList);

// Enters `element` at the end of `IndexList` and returns its position. Throws std::runtime_error
// when there is no index yet; the element is then released.
std::int32_t AddToIndex(TIndexList* IndexList, std::unique_ptr<TIndexElement> element);

}  // namespace keyindex

#endif  // KEYINDEX_INDEX_INDEX_LIST_H_
