#include "index/index_list.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "index/key_order.h"

namespace keyindex {

std::int32_t TIndexList::Add(std::unique_ptr<TIndexElement> entry) {
  FItems.push_back(std::move(entry));
  return Count() - 1;
}

const TIndexElement* TIndexList::Items(std::int32_t position) const {
  if (position < 0 || position >= Count()) {
    throw std::out_of_range("List position " + std::to_string(position) + " is out of bounds (" +
                            std::to_string(Count()) + " entries).");
  }
  return FItems[static_cast<std::size_t>(position)].get();
}

void TIndexList::Sort() {
  if (FItems.size() < 2) return;
  // Sorting a copy of the references keeps every element owned exactly once even when a
  // comparison throws half-way; ownership moves to the new order only once it is complete.
  std::vector<TIndexElement*> order(FItems.size());
  std::transform(FItems.begin(), FItems.end(), order.begin(),
                 [](const std::unique_ptr<TIndexElement>& entry) { return entry.get(); });
  if (Tracing()) {
    std::sort(order.begin(), order.end(), [](const TIndexElement* a, const TIndexElement* b) {
      return CompareEntries(a, b) < 0;
    });
  } else {
    // Without a handler the traces go nowhere; the untraced comparison gives the same order
    // without looking for one twice on every comparison.
    std::sort(order.begin(), order.end(), [](const TIndexElement* a, const TIndexElement* b) {
      return CompareEntriesUntraced(a, b) < 0;
    });
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    (void)FItems[i].release();
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    FItems[i].reset(order[i]);
  }
}

void CreateIndex(std::unique_ptr<TIndexList>& IndexList) {
  IndexList = std::make_unique<TIndexList>();
  IndexList->Sort();
}

std::int32_t AddToIndex(TIndexList* IndexList, std::unique_ptr<TIndexElement> element) {
  if (IndexList == nullptr) {
    throw std::runtime_error("There is no index yet: press Create Index first.");
  }
  return IndexList->Add(std::move(element));
}

}  // namespace keyindex
