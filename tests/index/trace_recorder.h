// Test fixture that records every trace message the index model sends while a test runs.
#ifndef KEYINDEX_TESTS_INDEX_TRACE_RECORDER_H_
#define KEYINDEX_TESTS_INDEX_TRACE_RECORDER_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/trace.h"

namespace keyindex {

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTraceHandler([this](std::string_view text) { traces.emplace_back(text); });
  }
  void TearDown() override { SetTraceHandler(nullptr); }

  std::vector<std::string> traces;
};

}  // namespace keyindex

#endif  // KEYINDEX_TESTS_INDEX_TRACE_RECORDER_H_
