// The saved-level fuzz seed of the fairy level: the record of a fairy level as it starts, with
// the play screen's own fairy, as the fuzz targets read it (tests/fuzz/LevelWorld.h).
#define LEVEL_WORLD_PLAY_SCREEN_FAIRY 1

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fuzz/LevelWorld.h"
#include "platform/base/Rand.h"
#include "tests/game/rules/FuzzSeeds.h"

namespace {

using namespace dravo::vindels;

TEST(FuzzSeeds, TheFairySeedIsTheRecordOfAFairyLevelWithThePlayScreensFairy) {
  Game& game = level_fuzz::world().game;
  crt::srand(1);
  ASSERT_TRUE(game.make_level_current("kinds", 2));
  game.level()->attach_controls();
  ASSERT_EQ(game.level()->record().mode, "fairy");
  const std::string bytes =
      level_fuzz::write_out([&](dravo::io::OStream& out) { write_current_level(out, game.level()); });
  game.clear_current_level();
  rules_test::ExpectFuzzSeed("saved_level", "fairy", bytes);

  std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&buffer);
  in.set_exceptions(0);
  in.read_header();
  EXPECT_NE(read_current_level(in, game), nullptr);
  EXPECT_TRUE(in.readable());
  EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof()) << "the reader leaves bytes unread";
}

}  // namespace
