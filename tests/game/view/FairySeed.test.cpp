// The saved-level fuzz seed of the fairy level: the record of a fairy level as it starts, with
// the play screen's own fairy, as the fuzz targets read it (tests/fuzz/LevelWorld.h).
#define LEVEL_WORLD_PLAY_SCREEN_FAIRY 1

#include <gtest/gtest.h>

#include "tests/game/rules/SavedLevelSeeds.h"

namespace {

TEST(FuzzSeeds, TheFairySeedIsTheRecordOfAFairyLevelWithThePlayScreensFairy) {
  rules_test::ExpectSavedLevelSeed("fairy", 2);
}

}  // namespace
