// The child side of every play-through: the test program started again runs this disabled
// test, which plays the scenario its environment names and ends the process with the number
// of failures (after static initialisation, which the application needs done). Under the leak
// checker a leak fails the child too (see LeakCheck.h).
#include <gtest/gtest.h>

#include "play/harness/LeakCheck.h"
#include "play/harness/PlayRun.h"

TEST(PlayChild, DISABLED_Run) {
  const int failures = play::run_scenario_child();
  play::end_child(failures > 99 ? 99 : failures);
}
