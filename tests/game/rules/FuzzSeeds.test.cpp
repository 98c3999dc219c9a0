// The saved-level fuzz seeds: for each level kind of the fuzz targets' game, the current-level
// record of the level as it starts, which the record reader takes whole. (The level-record
// seed, a played level's own data with its buyers, is checked beside the level's save.)
#include "FuzzSeeds.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fuzz/LevelWorld.h"
#include "platform/base/Rand.h"

namespace {

using namespace dravo::vindels;

TEST(FuzzSeeds, EachSavedLevelSeedIsTheRecordOfALevelOfItsKind) {
  const char* const kinds[] = {"clear_web",      "clear_weed", "fairy",         "find_pairs",
                               "gather_vindels", "puzzle",     "shoot_vindels", "survival"};
  Game& game = level_fuzz::world().game;
  for (int32_t index = 0; index < 8; ++index) {
    // The fairy's seed holds the play screen's fairy: tests/game/view/FairySeed.test.cpp.
    if (std::string(kinds[index]) == "fairy") continue;
    SCOPED_TRACE(kinds[index]);
    crt::srand(1);
    ASSERT_TRUE(game.make_level_current("kinds", index));
    game.level()->attach_controls();
    ASSERT_EQ(game.level()->record().mode, kinds[index]);
    const std::string bytes =
        level_fuzz::write_out([&](dravo::io::OStream& out) { write_current_level(out, game.level()); });
    game.clear_current_level();
    rules_test::ExpectFuzzSeed("saved_level", kinds[index], bytes);

    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    dravo::io::IStream in(&buffer);
    in.set_exceptions(0);
    in.read_header();
    EXPECT_NE(read_current_level(in, game), nullptr);
    EXPECT_TRUE(in.readable());
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof()) << "the reader leaves bytes unread";
  }
}

}  // namespace
