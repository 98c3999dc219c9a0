#pragma once
// The level readers' fuzz seeds are what the writers make now, so that fuzzing reaches the deep
// readers from its first run: a test compares a seed with the bytes it makes, and with
// KITE_UPDATE_SEEDS=1 writes them as the seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/AtomicFile.h"

namespace rules_test {

inline void ExpectFuzzSeed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string path = std::string(KITE_REPO_DIR) + "/tests/fuzz/corpus/" + target + "/" + name;
  if (std::getenv("KITE_UPDATE_SEEDS")) {
    ASSERT_TRUE(plat::WriteFileAtomically(path, bytes)) << path;
  }
  std::string stored;
  ASSERT_TRUE(plat::ReadWholeFile(path, stored)) << path;
  EXPECT_EQ(stored, bytes) << target << "/" << name << ": run with KITE_UPDATE_SEEDS=1";
}

}  // namespace rules_test
