// The child side of every play-through: the test program started again runs this disabled
// test, which plays the scenario its environment names and ends the process with the number
// of failures (after static initialisation, which the application needs done).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "play/harness/PlayRun.h"

TEST(PlayChild, DISABLED_Run) {
  const int failures = play::run_scenario_child();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(failures > 99 ? 99 : failures);
}
