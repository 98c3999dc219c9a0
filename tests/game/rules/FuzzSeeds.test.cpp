// The saved-level fuzz seeds: for each level kind of the fuzz targets' game, the current-level
// record of the level as it starts, which the record reader takes whole. (The level-record
// seed, a played level's own data with its buyers, is checked beside the level's save.)
#include <gtest/gtest.h>

#include "SavedLevelSeeds.h"

namespace {

TEST(FuzzSeeds, EachSavedLevelSeedIsTheRecordOfALevelOfItsKind) {
  const char* const kinds[] = {"clear_web",      "clear_weed", "fairy",         "find_pairs",
                               "gather_vindels", "puzzle",     "shoot_vindels", "survival"};
  for (int32_t index = 0; index < 8; ++index) {
    // The fairy's seed holds the play screen's fairy: tests/game/view/FairySeed.test.cpp.
    if (std::string(kinds[index]) == "fairy") continue;
    rules_test::ExpectSavedLevelSeed(kinds[index], index);
  }
}

}  // namespace
