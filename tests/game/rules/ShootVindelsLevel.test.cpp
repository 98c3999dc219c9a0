#include "game/rules/ShootVindelsLevel.h"

#include <gtest/gtest.h>

#include <sstream>

#include "KindGame.h"
#include "LevelFakes.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/FlightEntry.h"
#include "game/rules/LevelFactory.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"
#include "support/StreamBytes.h"
#include "support/StreamReader.h"

namespace dravo {
namespace vindels {
// The rules only hand the view of a shot on to the presentation.
class CellView {};
}  // namespace vindels
}  // namespace dravo

namespace {

using namespace dravo::vindels;

// Four kinds, two of them to shoot twice each within ten seconds.
const char* const kShootLevels = R"(<root>
  <boards><tiny width="2" height="2" cells="5;5;1;1"/></boards>
  <adventure board="tiny" vindels_count="4" dead_limit="1">
    <range><level mode="shoot_vindels" shoot="2" count="2" time="10"/>
      <level mode="shoot_vindels" shoot="9" count="1"/></range>
  </adventure></root>)";

struct ShootTest : testing::Test {
  ShootTest() { EXPECT_TRUE(kite_test::WriteFile("levels.xml", kShootLevels)); }
  ~ShootTest() override { game.clear_current_level(); }

  ShootVindelsLevel& make(uint32_t seed, int32_t index = 0) {
    crt::srand(seed);
    EXPECT_TRUE(game.make_level_current("range", index));
    level().attach_controls();
    rules_test::place_board(game);
    return level();
  }
  ShootVindelsLevel& level() { return static_cast<ShootVindelsLevel&>(*game.level()); }
  rules_test::FakeLevelView& view() { return *presentation.view; }
  // A vindel of the kind is shot.
  void shoot(int32_t kind) {
    FlightEntry entry;
    entry.cell = boost::make_shared<Cell>(kind);
    game.events().fire_cell_shot(*level().board_controller(), cell_view, entry);
  }
  // Updates until no shot flies: the level counts the landed ones itself.
  void run_flights() {
    for (int i = 0; i < 50 && level().visualizer()->flight_count() != 0; ++i) game.update(0.1f);
    EXPECT_EQ(level().visualizer()->flight_count(), 0u);
  }

  kite_test::InTempFolder folder;
  rules_test::FakeGamePresentation presentation;
  Game game{"adventure", presentation, "levels.xml"};
  CellView cell_view;
};

TEST(ShootKinds, ChosenAtRandomFromTheGeneratorsKinds) {
  LevelRecord all;
  all.vindels_count = 8;
  const SimpleCellGenerator eight(all);
  // 41 % 8 = 1, then 18467 % 7 = 1 of 0, 2, 3 ... (kind 2), then 6334 % 6 = 4 of 0, 3, 4, 5, 6, 7.
  crt::srand(1);
  KindCounts counts{{5, 3}};
  ShootVindelsLevel::choose_kinds(3, eight, counts);
  EXPECT_EQ(counts, (KindCounts{{1, 0}, {2, 0}, {6, 0}}));
  // More than the generator makes: every kind.
  ShootVindelsLevel::choose_kinds(12, eight, counts);
  EXPECT_EQ(counts.size(), 8u);
}

TEST(KindCounts, RoundTripByteExactAndRefuseKindsOutsideTheEight) {
  const KindCounts counts{{0, 3}, {6, -1}};
  std::stringbuf buffer(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&buffer);
  out.write_header();
  write_kind_counts(out, counts);
  const std::string bytes = buffer.str();
  EXPECT_EQ(bytes, std::string(kite_test::StreamBytes().header().i32(2).i32(0).i32(3).i32(6).i32(-1)));
  {
    kite_test::StreamReader reader(bytes, 0);
    KindCounts back{{4, 4}};
    read_kind_counts(reader.in, back);
    EXPECT_TRUE(reader.in.good());
    EXPECT_EQ(back, counts);
  }
  // A repeated kind keeps its last number.
  {
    kite_test::StreamReader reader(kite_test::StreamBytes().header().i32(2).i32(1).i32(5).i32(1).i32(7), 0);
    KindCounts back;
    read_kind_counts(reader.in, back);
    EXPECT_TRUE(reader.in.good());
    EXPECT_EQ(back, (KindCounts{{1, 7}}));
  }
  const std::pair<const char*, std::string> damaged[] = {
      {"kind 8", kite_test::StreamBytes().header().i32(1).i32(8).i32(1)},
      {"kind -1", kite_test::StreamBytes().header().i32(1).i32(-1).i32(1)},
      {"more entries than bytes", kite_test::StreamBytes().header().i32(1000000).i32(0).i32(1)},
      {"a negative count", kite_test::StreamBytes().header().i32(-2)},
      {"cut short", kite_test::StreamBytes().header().i32(2).i32(0).i32(1).i32(3)},
  };
  for (const auto& d : damaged) {
    kite_test::StreamReader reader(d.second, 0);
    KindCounts back;
    read_kind_counts(reader.in, back);
    EXPECT_FALSE(reader.in.good()) << d.first;
    for (const auto& entry : back) EXPECT_TRUE(entry.first >= 0 && entry.first <= 7) << d.first;
  }
}

TEST(ScriptedGame, Shoot) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("levels.xml", kShootLevels));
  rules_test::FakeGamePresentation presentation;
  Game game{"adventure", presentation, "levels.xml"};
  // Seed 1: the butterfly manager draws 41; the generator drops four of eight kinds with
  // 18467 % 8 = 3 (kind 3), 6334 % 7 = 6 (kind 7), 26500 % 6 = 4 (kind 5), 19169 % 5 = 4
  // (kind 6), keeping 0, 1, 2, 4; the level then wants 15724 % 4 = 0 (kind 0) and 11478 % 3 = 0
  // (kind 1 of 1, 2, 4).
  crt::srand(1);
  ASSERT_TRUE(game.make_level_current("range", 0));
  auto& level = static_cast<ShootVindelsLevel&>(*game.level());
  level.attach_controls();
  rules_test::FakeLevelView& view = *presentation.view;
  CellView cell_view;
  EXPECT_EQ(level.gathered_counts(), (KindCounts{{0, 0}, {1, 0}}));
  ASSERT_NE(view.panel, nullptr);
  EXPECT_EQ(view.panel->counts.size(), 8u);  // every kind shown, all but 0 and 1 complete
  ASSERT_TRUE(view.board->shooting);
  EXPECT_TRUE(view.board->shooting(0));
  EXPECT_FALSE(view.board->shooting(2));

  // Each move fires its shots at once, then runs until no shot flies.
  struct Move {
    std::vector<int32_t> kinds;
    KindCounts flying;    // right after the shots
    KindCounts gathered;  // after the flights have landed
    bool won;
  };
  // The third vindel of kind 0 is not wanted: none gathered and two flying reach the limit 2.
  // Kind 2 is not one of the chosen kinds.
  const Move script[] = {{{0, 0, 0}, {{0, 2}}, {{0, 2}, {1, 0}}, false},
                         {{2, 0}, {}, {{0, 2}, {1, 0}}, false},
                         {{1}, {{1, 1}}, {{0, 2}, {1, 1}}, false},
                         {{1}, {{1, 1}}, {{0, 2}, {1, 2}}, true}};
  for (const Move& move : script) {
    const std::size_t before = view.shot_flights.size();
    for (int32_t kind : move.kinds) {
      FlightEntry entry;
      entry.cell = boost::make_shared<Cell>(kind);
      game.events().fire_cell_shot(*level.board_controller(), cell_view, entry);
    }
    EXPECT_EQ(level.in_flight_counts(), move.flying);
    ASSERT_EQ(view.shot_flights.size() - before, level.visualizer()->flight_count());
    for (std::size_t i = before; i < view.shot_flights.size(); ++i) {
      const ScreenPoint target = view.shot_flights[i]->target;  // the panel plus the kind's slot
      EXPECT_EQ(target.y, 120);
      EXPECT_TRUE(target.x == 610 || target.x == 650);
    }
    for (int i = 0; i < 50 && level.visualizer()->flight_count() != 0; ++i) game.update(0.1f);
    EXPECT_TRUE(level.in_flight_counts().empty());
    EXPECT_EQ(level.gathered_counts(), move.gathered);
    EXPECT_EQ(view.panel->gathered_count(0), move.gathered.at(0));
    EXPECT_EQ(view.panel->gathered_count(1), move.gathered.at(1));
    EXPECT_EQ(level.is_goal_reached(), move.won);
    EXPECT_FALSE(level.is_lost());
    EXPECT_EQ(game.game_stat().points(), 0);  // shots score in the rain, not in the rules
    EXPECT_EQ(level.statistics().points, 0);
  }
  game.clear_current_level();
}

TEST_F(ShootTest, TheClockRunsPastTheGoalUntilTheEndEffect) {
  make(1);
  EXPECT_FLOAT_EQ(view().clock->left, 10.0f);
  EXPECT_TRUE(view().clock->shown);
  EXPECT_TRUE(level().is_timed());
  for (int32_t kind : {0, 0, 1, 1}) shoot(kind);
  run_flights();
  ASSERT_TRUE(level().is_goal_reached());
  const float before = level().time_left();
  game.update(0.1f);
  EXPECT_LT(level().time_left(), before);

  int won = 0;
  EXPECT_TRUE(level().poll_end([&] { ++won; }, [] {}));
  EXPECT_TRUE(view().clock->stopped);
  EXPECT_FALSE(view().clock->shown);
  EXPECT_EQ(level().gathered_panel(), nullptr);
  ASSERT_NE(view().fader, nullptr);
  // The fader holds the won action back while the rain fades (two steps).
  game.update(0.1f);
  game.update(0.1f);
  EXPECT_EQ(won, 0);
  game.update(0.1f);
  EXPECT_EQ(won, 1);
}

TEST_F(ShootTest, TimeOutLosesAndNoKindIsWantedAfterwards) {
  make(1);
  EXPECT_EQ(view().gauge, nullptr);
  EXPECT_EQ(view().select, nullptr);
  EXPECT_FALSE(view().board->back_board);
  // The board does not slide: at its place at the first step.
  level().play_board_arrive();
  game.update(0.1f);
  EXPECT_EQ(view().board->position().x, view().presentation.geometry().board_origin().x);
  for (int i = 0; i < 98; ++i) game.update(0.1f);
  EXPECT_FALSE(level().is_lost());
  game.update(0.2f);
  EXPECT_TRUE(level().is_lost());
  int lost = 0;
  EXPECT_TRUE(level().poll_end([] {}, [&] { ++lost; }));
  EXPECT_EQ(level().lost_by(), LossReason::out_of_time);
  EXPECT_FALSE(level().is_kind_wanted(0));  // the panel has gone
  shoot(0);
  EXPECT_TRUE(view().shot_flights.empty());
  for (int i = 0; i < 3; ++i) game.update(0.1f);
  EXPECT_EQ(lost, 1);
}

// The level counts a shot at the update its path ends (so the panel asks for its redraw then);
// drawing only draws the flights still going.
TEST_F(ShootTest, AShotCountsAtTheUpdateItsPathEndsAndIsDrawnUntilItEnds) {
  make(1);
  shoot(1);
  ASSERT_EQ(view().shot_flights.size(), 1u);
  rules_test::FakeShotFlight& flight = *view().shot_flights[0];
  EXPECT_EQ(flight.piece.width, 32);
  Kite::MemoryImage canvas;
  canvas.Create(8, 8);
  Kite::Graphics g(&canvas);
  for (int i = 0; i < 2; ++i) game.update(0.1f);
  level().visualizer()->draw(g);
  level().visualizer()->draw(g);
  EXPECT_EQ(level().gathered_counts().at(1), 0) << "on its way";
  EXPECT_EQ(flight.draws, 2);
  game.update(0.1f);  // the path is over, the particles not
  EXPECT_EQ(level().gathered_counts().at(1), 1);
  EXPECT_TRUE(level().in_flight_counts().empty());
  EXPECT_EQ(view().panel->gathered_count(1), 1);
  level().visualizer()->draw(g);
  EXPECT_EQ(flight.draws, 3) << "its particles still shown";
  EXPECT_EQ(level().gathered_counts().at(1), 1) << "counted once";
  shoot(2);  // unwanted: no flight
  for (int i = 0; i < 2; ++i) game.update(0.1f);
  EXPECT_EQ(level().visualizer()->flight_count(), 0u) << "over, and gone";
  level().visualizer()->draw(g);
  EXPECT_EQ(flight.draws, 3);
  EXPECT_EQ(level().gathered_counts().at(1), 1);
}

// The kind's part as the level writes it.
std::string fields_of(const ShootVindelsLevel& level) {
  std::stringbuf buffer(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&buffer);
  out.write_header();
  level.save_fields(out);
  return buffer.str();
}

TEST_F(ShootTest, VindelsFlyingWhenSavedCountAsGatheredAfterLoading) {
  make(1);
  shoot(0);
  shoot(0);
  for (const auto& flight : view().shot_flights) flight->path_steps = 10;  // still on their way
  for (int i = 0; i < 3; ++i) game.update(0.5f);
  const std::string bytes = fields_of(level());
  // Gathered 0 of kinds 0 and 1, two of kind 0 flying, 8.5 s left (0x41080000), then the
  // generator: version 0 and its kinds 0, 1, 2, 4.
  EXPECT_EQ(bytes, std::string(kite_test::StreamBytes()
                                   .header()
                                   .i32(2)
                                   .i32(0)
                                   .i32(0)
                                   .i32(1)
                                   .i32(0)
                                   .i32(1)
                                   .i32(0)
                                   .i32(2)
                                   .i32(0x41080000)
                                   .i32(0)
                                   .i32(4)
                                   .i32(0)
                                   .i32(1)
                                   .i32(2)
                                   .i32(4)));

  crt::srand(7);  // the restored level draws nothing for its kinds
  std::unique_ptr<Level> made = create_level(game, "range", 0);
  auto& loaded = static_cast<ShootVindelsLevel&>(*made);
  game.set_current_level(std::move(made));
  kite_test::StreamReader reader(bytes, 0);
  loaded.load_fields(reader.in);
  ASSERT_TRUE(reader.in.good());
  EXPECT_EQ(fields_of(loaded), bytes);
  loaded.attach_controls();
  EXPECT_EQ(loaded.gathered_counts(), (KindCounts{{0, 2}, {1, 0}}));
  EXPECT_TRUE(loaded.in_flight_counts().empty());
  EXPECT_TRUE(view().panel->is_kind_complete(0));
  EXPECT_FALSE(loaded.is_kind_wanted(0));
  EXPECT_TRUE(loaded.is_kind_wanted(1));
  EXPECT_FLOAT_EQ(view().clock->left, 8.5f);
}

TEST(ShootVindelsLevel, TheLevelRecordRoundTripsByteExactThroughTheSavedGame) {
  rules_test::KindGame play(kShootLevels);
  ASSERT_TRUE(play.start("range", 0, 1));
  play.place_board();
  auto& level = static_cast<ShootVindelsLevel&>(play.level());
  CellView cell_view;
  for (int32_t kind : {0, 1}) {
    FlightEntry entry;
    entry.cell = boost::make_shared<Cell>(kind);
    play.game.events().fire_cell_shot(*level.board_controller(), cell_view, entry);
  }
  play.step(0.5f);
  const std::string bytes = play.saved();

  std::unique_ptr<Level> loaded = play.read(bytes);
  ASSERT_NE(loaded, nullptr);
  play.game.set_current_level(std::move(loaded));
  auto& back = static_cast<ShootVindelsLevel&>(play.level());
  EXPECT_FLOAT_EQ(back.time_left(), 9.5f);
  EXPECT_EQ(play.saved(), bytes);
  play.expect_cuts_refused(bytes);
}

TEST_F(ShootTest, ADamagedPartLeavesTheLevelAsItWas) {
  make(1);
  const std::string good = fields_of(level());
  const std::pair<const char*, std::string> damaged[] = {
      {"a kind of nine", kite_test::StreamBytes().header().i32(1).i32(9).i32(0)},
      {"a time that is no number", kite_test::StreamBytes().header().i32(0).i32(0).i32(0x7FC00000)},
      {"no generator", kite_test::StreamBytes().header().i32(0).i32(1).i32(3).i32(1).i32(0x40000000)},
  };
  for (const auto& d : damaged) {
    kite_test::StreamReader reader(d.second, 0);
    level().load_fields(reader.in);
    EXPECT_FALSE(reader.in.good()) << d.first;
    EXPECT_EQ(level().gathered_counts(), (KindCounts{{0, 0}, {1, 0}})) << d.first;
    EXPECT_TRUE(level().in_flight_counts().empty()) << d.first;
    EXPECT_FLOAT_EQ(level().time_left(), 10.0f) << d.first;
  }
}

TEST_F(ShootTest, TheModeWarningWaitsForThePlayScreenAndComesOncePerUser) {
  presentation.screen_shown = false;
  make(1);
  game.update(0.1f);
  EXPECT_FALSE(presentation.shown_tutorials.count("shoot_vindels_mode"));
  presentation.screen_shown = true;
  game.update(0.1f);
  game.update(0.1f);
  EXPECT_EQ(presentation.screen.warnings, std::vector<std::string>{"[root/tutorial/@shoot_vindels]"});
  EXPECT_TRUE(presentation.shown_tutorials.count("shoot_vindels_mode"));
  // A new level for the same user: no second warning.
  make(1);
  game.update(0.1f);
  EXPECT_EQ(presentation.screen.warnings.size(), 1u);
}

TEST_F(ShootTest, MoreKindsAskedThanMadeWantsAll) {
  make(1, 1);
  EXPECT_EQ(level().gathered_counts(), (KindCounts{{0, 0}, {1, 0}, {2, 0}, {4, 0}}));
  EXPECT_FLOAT_EQ(level().time_left(), 300.0f);  // the record's default
}

}  // namespace
