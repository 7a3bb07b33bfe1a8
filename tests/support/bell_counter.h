// BellCounter: counts the rings of the toolkit's bell for as long as it lives, so that a
// headless test hears each refused key.

#ifndef KEYINDEX_TESTS_SUPPORT_BELL_COUNTER_H_
#define KEYINDEX_TESTS_SUPPORT_BELL_COUNTER_H_

#include "toolkit/bell.h"

namespace toolkit_test {

class BellCounter {
 public:
  BellCounter() {
    toolkit::SetBellListener([this] { ++rings_; });
  }
  ~BellCounter() { toolkit::SetBellListener({}); }
  BellCounter(const BellCounter&) = delete;
  BellCounter& operator=(const BellCounter&) = delete;

  int rings() const { return rings_; }

 private:
  int rings_ = 0;
};

}  // namespace toolkit_test

#endif  // KEYINDEX_TESTS_SUPPORT_BELL_COUNTER_H_
