#include "bench/sort_sides.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/cpu_time.h"
#include "bench/random_keys.h"
#include "index/index_list.h"

// Both sides make and release their copies alike: made one after another, released in sorted
// order (as the sorted list releases them). The allocator hands freed memory out again, so this
// keeps the memory the comparisons walk through laid out alike on both sides.
namespace keyindex::bench {
namespace {

using Elements = std::vector<std::unique_ptr<TIndexElement>>;

// Runs `prepare` and then `sort`, `iterations` times; returns the CPU seconds spent in `sort`.
template <typename Prepare, typename Sort>
double TimeSorts(std::int64_t iterations, Prepare prepare, Sort sort) {
  double seconds = 0;
  for (std::int64_t n = 0; n < iterations; ++n) {
    prepare();
    const double start = ThreadCpuSeconds();
    sort();
    seconds += ThreadCpuSeconds() - start;
  }
  return seconds;
}

class IndexListSort {
 public:
  explicit IndexListSort(std::size_t count) : keys_(RandomElements(count)) {}

  double operator()(std::int64_t iterations) {
    return TimeSorts(
        iterations,
        [this] {
          list_ = std::make_unique<TIndexList>();  // releases the list sorted last time
          for (const auto& key : keys_) list_->Add(std::make_unique<TIndexElement>(*key));
        },
        [this] { list_->Sort(); });
  }

 private:
  Elements keys_;
  std::unique_ptr<TIndexList> list_;
};

class StdSortMemcmp {
 public:
  explicit StdSortMemcmp(std::size_t count) : keys_(RandomElements(count)) {}

  double operator()(std::int64_t iterations) {
    return TimeSorts(
        iterations, [this] { MakeCopies(); },
        [this] {
          std::sort(entries_.begin(), entries_.end(),
                    [](const TIndexElement* a, const TIndexElement* b) {
                      return std::memcmp(a->FKey.data(), b->FKey.data(), 24) < 0;
                    });
          KeepValue(entries_.data());
        });
  }

 private:
  // Releases last time's copies in their sorted order, then copies the keys afresh.
  void MakeCopies() {
    for (auto& copy : copies_) (void)copy.release();
    for (std::size_t i = 0; i < copies_.size(); ++i) copies_[i].reset(entries_[i]);
    copies_ = Elements();
    for (const auto& key : keys_) copies_.push_back(std::make_unique<TIndexElement>(*key));
    entries_.clear();
    for (const auto& copy : copies_) entries_.push_back(copy.get());
  }

  Elements keys_;
  Elements copies_;
  std::vector<TIndexElement*> entries_;
};

}  // namespace

// A Side is copied around; the shared state keeps one set of keys and copies per side.
Side IndexListSortSide(std::size_t count) {
  auto side = std::make_shared<IndexListSort>(count);
  return [side](std::int64_t iterations) { return (*side)(iterations); };
}

Side StdSortMemcmpSide(std::size_t count) {
  auto side = std::make_shared<StdSortMemcmp>(count);
  return [side](std::int64_t iterations) { return (*side)(iterations); };
}

}  // namespace keyindex::bench
