#pragma once
// The saved-level fuzz seed of one level of the fuzz targets' game (tests/fuzz/LevelWorld.h):
// the current-level record of the level as it starts after srand(1), which the record reader
// takes whole. Include it after defining LEVEL_WORLD_PLAY_SCREEN_FAIRY where the world should
// have the play screen's fairy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "FuzzSeeds.h"
#include "fuzz/LevelWorld.h"
#include "platform/base/Rand.h"

namespace rules_test {

inline void ExpectSavedLevelSeed(const std::string& kind, int32_t index) {
  SCOPED_TRACE(kind);
  using namespace dravo::vindels;
  Game& game = level_fuzz::world().game;
  crt::srand(1);
  ASSERT_TRUE(game.make_level_current("kinds", index));
  game.level()->attach_controls();
  ASSERT_EQ(game.level()->record().mode, kind);
  const std::string bytes =
      level_fuzz::write_out([&](dravo::io::OStream& out) { write_current_level(out, game.level()); });
  game.clear_current_level();
  ExpectFuzzSeed("saved_level", kind, bytes);

  std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&buffer);
  in.set_exceptions(0);
  in.read_header();
  EXPECT_NE(read_current_level(in, game), nullptr);
  EXPECT_TRUE(in.readable());
  EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof()) << "the reader leaves bytes unread";
}

}  // namespace rules_test
