// The saved game: its layout field by field, a round trip with a level, its combs and the
// bonus stock, and reading cut short.
#include "game/rules/GameSave.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstring>
#include <string>

#include "GameWorld.h"
#include "game/rules/Comb.h"
#include "game/rules/Level.h"
#include "game/rules/RulesFactories.h"
#include "support/StreamBytes.h"
#include "support/StreamReader.h"

namespace {

using namespace dravo::vindels;
using kite_test::StreamBytes;

// The result starts with the stream header, which comparisons with hand-built bytes must include.
std::string written(const Game& game) {
  return kite_test::Written([&](dravo::io::OStream& out) { write_game(out, game); });
}

// Reads the bytes into the game; false when the stream failed.
bool read_into(const std::string& bytes, Game& game) {
  // Both the reader's own result and the state of the stream afterwards count, so a read that
  // claims success on a failed stream is still a failure.
  kite_test::StreamReader reader(bytes, 0);
  return read_game(reader.in, game) && reader.in.readable();
}

struct GameSaveTest : testing::Test {
  // The record names the types of its shared objects, such as the game holder, so the factories
  // are registered before a test writes or reads one.
  GameSaveTest() { register_rules_factories(); }
  rules_test::ProgressWorld world;
  Game& game = world.game;
  // A second game of the same world, to read into.
  Game loaded{"adventure", world.presentation, "levels.xml"};
};

// The locations are opened as lake, forest but written in sorted order, forest first. After them
// come the ten words of the statistics: a zero, 7 points, 3 money, six zeros and the play time.
TEST_F(GameSaveTest, AGameWithoutLevelIsWrittenFieldByField) {
  game.open_location("lake");
  game.open_location("forest");
  game.pass_level("meadow");
  game.set_map_state({-3, 40});
  game.game_stat().add_points(7);
  game.game_stat().set_money(3);
  game.game_stat().set_play_time(1.5f);
  game.enabled_local_bonuses().insert("x2");
  game.complete_location("cave");  // nothing but the save
  // The play time is written as the bits of the float, so the expected word is copied from the
  // float's memory; a cast would give 1.
  int32_t time_bits = 0;
  const float time = 1.5f;
  std::memcpy(&time_bits, &time, sizeof time_bits);
  // Stock and catalog are written here as streams of their own, each with a header. The game's
  // record has a single header at its start, so these are cut off before the parts are joined.
  const std::string stock = kite_test::Written([](dravo::io::OStream& out) { write_bonus_stock(out, BonusStock()); });
  const std::string catalog =
      kite_test::Written([](dravo::io::OStream& out) { write_bonus_catalog(out, BonusCatalog()); });
  const std::string header = StreamBytes().header();

  const std::string expected = StreamBytes()
                                   .header()
                                   .i32(0)
                                   // the holder: its object with its body, then its count block
                                   .i32(2)
                                   .new_factory("class dravo::vindels::GameHolder")
                                   .i32(4)
                                   .i32(0)
                                   .i32(3)
                                   .new_factory("long")
                                   .i32(4)
                                   .i32(0)
                                   .str("root")
                                   .str("adventure")
                                   .str("root/adventure")
                                   .i32(2)
                                   .str("forest")
                                   .str("lake")
                                   .i32(0)
                                   .i32(7)
                                   .i32(3)
                                   .i32(0)
                                   .i32(0)
                                   .i32(0)
                                   .i32(0)
                                   .i32(0)
                                   .i32(0)
                                   .i32(time_bits)
                                   .raw(stock.substr(header.size()))
                                   .raw(catalog.substr(header.size()))
                                   .i32(1)
                                   .str("meadow")
                                   .i32(1)
                                   .i32(-3)
                                   .i32(40)
                                   .raw(std::string(1, '\0'))
                                   .i32(1)
                                   .str("x2")
                                   .i32(0)
                                   .i32(0)
                                   .raw(std::string(1, '\0'));
  EXPECT_EQ(written(game), expected);
}

// Reads a full game into a second one and writes that again: equal bytes show that nothing was
// lost or reordered on the way. The single checks after it tell which part differs, and cover the
// links between objects.
TEST_F(GameSaveTest, ALevelWithCombsAndTheStockRoundTripByteForByte) {
  game.open_location("meadow");
  game.complete_location("meadow");
  game.pass_level("forest");
  game.set_map_state({120, -7});
  // 0.1 has no exact binary form, so a detour through rounded decimals or whole numbers could
  // change its bits.
  game.game_stat().set_play_time(0.1f);
  ASSERT_TRUE(world.start("meadow", 0, 5));
  auto comb = boost::make_shared<SmallComb>(2);
  // The comb reaches its game through the holder, which is therefore part of what must survive the
  // round trip.
  comb->set_game(game.holder());
  game.level()->combs_manager().add_comb(comb);
  const std::string saved = written(game);

  ASSERT_TRUE(read_into(saved, loaded));
  EXPECT_EQ(written(loaded), saved);
  EXPECT_EQ(loaded.open_locations(), game.open_locations());
  EXPECT_EQ(loaded.pending_locations(), game.pending_locations());
  EXPECT_EQ(loaded.levels_passed("forest"), 1);
  EXPECT_EQ(loaded.map_state(), (dravo::math::Point2<int>{120, -7}));
  EXPECT_TRUE(loaded.new_bonuses());
  EXPECT_EQ(loaded.enabled_local_bonuses(), game.enabled_local_bonuses());
  EXPECT_EQ(loaded.bonus_stock().entries().at("cut").count, 1);
  const float times[2] = {loaded.game_stat().play_time(), game.game_stat().play_time()};
  EXPECT_EQ(std::memcmp(&times[0], &times[1], sizeof times[0]), 0) << "play time bit for bit";

  ASSERT_NE(loaded.level(), nullptr);
  ASSERT_EQ(loaded.level()->combs_manager().active().size(), 1u);
  // The comb's link has to be locked before use, so it does not keep the holder alive by itself.
  const boost::shared_ptr<GameHolder> holder = loaded.level()->combs_manager().active()[0]->game().lock();
  // The same object, not just an equal one: a second holder made while reading the comb would fail
  // here.
  EXPECT_EQ(holder, loaded.holder()) << "the comb reaches the loaded game's holder";
  EXPECT_EQ(holder->game(), &loaded);
  EXPECT_EQ(game.holder()->game(), &game);
  // Drops the loaded level while its game and the world are both still alive.
  loaded.clear_current_level();
}

// Tries each length from the bare header up to one byte short of the whole record, so the cuts
// also fall inside words and strings. A cut that was read as a success would mean that the end of
// the record goes unchecked.
TEST_F(GameSaveTest, EveryCutAfterTheHeaderFails) {
  game.open_location("meadow");
  game.complete_location("meadow");
  ASSERT_TRUE(world.start("meadow", 0, 5));
  const std::string saved = written(game);
  const size_t header = StreamBytes().header().bytes().size();
  for (size_t cut = header; cut < saved.size(); ++cut) {
    // A new game for each cut, so that nothing from an earlier partial read can help or spoil the
    // next.
    Game fresh("adventure", world.presentation, "levels.xml");
    EXPECT_FALSE(read_into(saved.substr(0, cut), fresh)) << cut;
    // Clears whatever level the partial read may have left in the game.
    fresh.clear_current_level();
  }
}

}  // namespace
