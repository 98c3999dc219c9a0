#pragma once
// Test programs switch logging off at start, as the program's main does, so that tests do not
// write log files beside the test binary. Tests of logging itself run in child processes
// started with KITE_TEST_CHILD set, where the child decides.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dravo/LogRule.h"

namespace kite_test {

class QuietLogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("KITE_TEST_CHILD")) dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
  }
};

// Register once per test program: `static auto* quiet = kite_test::RegisterQuietLog();`.
inline ::testing::Environment* RegisterQuietLog() {
  return ::testing::AddGlobalTestEnvironment(new QuietLogEnvironment);
}

}  // namespace kite_test
