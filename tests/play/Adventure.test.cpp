// The shipped adventure, every level of it, made as the game makes it over the built pack and
// won by the play-through's solver through the rules' headless presentation; and the survival
// level played by it until its clock runs out. Levels are played in the adventure's order (the
// places as their "enable" lists open them) from fixed seeds, the timed kinds from a few; each
// level's moves and game time are printed, so the difficulty curve can be read:
//
//   fairy_wood 1 gather_vindels seed 5: won, 14 moves, 21.3 s
//
// The player needs time to move too: each move costs it the time the board takes to come to
// rest and a short look. The bouquet buyers are the game's own panel over the level: they come,
// order and are paid as in the game, and a paid one is clicked for its payment.
// Skipped without a pack.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AdventureOrder.h"
#include "data/DataFiles.h"
#include "dravo/fstream.h"
#include "dravo/kite/KitePropertyManager.h"
#include "framework/common/DataFolders.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/Comb.h"
#include "game/rules/CombsManager.h"
#include "game/rules/FairyLevel.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/FixedBoard.h"
#include "game/rules/GatherVindelsLevel.h"
#include "game/rules/Game.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/LevelsDescription.h"
#include "game/rules/PuzzleLevel.h"
#include "game/rules/ShootVindelsLevel.h"
#include "game/rules/SurvivalLevel.h"
#include "game/view/BouquetsBuyer.h"
#include "game/view/BouquetsControl.h"
#include "game/view/CellSkin.h"
#include "game/view/ShootControllers.h"
#include "platform/base/Rand.h"
#include "play/harness/PlayRun.h"
#include "play/harness/Solver.h"
#include "support/PackedSkin.h"
#include "support/TempDir.h"

namespace play {
namespace {

using namespace dravo::vindels;

// One step of the game's clock, as the program takes them.
constexpr float kStep = 0.032f;
// What a move costs the player besides the board's own time: a look at the board.
constexpr float kLook = 0.5f;
// Moves (turns, shots, spots) after which a level counts as not won.
constexpr int kMoveLimit = 3000;
// The seconds the bouquets panel may take to go once every bouquet is made.
constexpr float kPanelLeaves = 5.0f;

// The rules' headless level view with the game's own bouquets panel: its buyers come, order and
// are paid as in the game; their balloons show nowhere (no widget manager).
class BuyersView : public rules_test::FakeLevelView {
 public:
  using FakeLevelView::FakeLevelView;
  std::unique_ptr<BouquetsPanel> make_bouquets(Level& level) override {
    return std::make_unique<BouquetsControl>(nullptr, "root/bouquets", level, nullptr);
  }
};

class BuyersPresentation : public rules_test::FakeGamePresentation {
 public:
  std::unique_ptr<LevelView> make_level_view(Level&) override {
    auto made = std::make_unique<BuyersView>(log, shown_tutorials, paths);
    view = made.get();
    return made;
  }
};

// How one level went.
struct Outcome {
  bool won = false;
  int moves = 0;
  float seconds = 0;
};

class AdventureTest : public kite_test::PackedSkinTest {
 protected:
  void SetUp() override {
    PackedSkinTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data_test::Pack();
    properties_->load("xml/en/properties_en.xml");
    dravo::properties::PropertyManager::set_instance(properties_.get());
    Kite::SetWritableDataFolder(user_.path() + "/");
  }
  void TearDown() override {
    game_.reset();
    Kite::SetWritableDataFolder("");
    dravo::properties::PropertyManager::set_instance(nullptr);
    properties_->set_modified(false);
    PackedSkinTest::TearDown();
  }

  // The level made as the game makes it, its controls on the headless play screen.
  Level& start(const char* name, const std::string& location, int32_t index, uint32_t seed) {
    game_.reset(new Game(name, presentation_, levels_file_path()));
    crt::srand(seed);
    EXPECT_TRUE(game_->make_level_current(location, index));
    game_->level()->attach_controls();
    // The play screen's flying layer: pieces fly to their panels, and formed combs to their
    // buyers, who only then receive them.
    game_->level()->attach_visualizers();
    game_->level()->play_board_arrive();
    elapsed_ = 0;
    orders_.clear();
    return *game_->level();
  }

  // One step of the play screen; the buyers' new orders are noted.
  void step(float dt = kStep) {
    game_->update(dt);
    elapsed_ += dt;
    if (BouquetsControl* panel = buyers()) {
      for (const auto& buyer : panel->buyers()) {
        const boost::shared_ptr<Comb>& order = buyer->order();
        if (order && std::find(orders_.begin(), orders_.end(), order) == orders_.end()) orders_.push_back(order);
      }
    }
  }
  void wait(float seconds) {
    for (float t = 0; t < seconds; t += kStep) step();
  }

  // Steps until the board rests and every flying piece has landed; false when it never does.
  bool settle(Level& level) {
    for (int i = 0; i < 2000; ++i) {
      rules_test::FakeLevelView& view = *presentation_.view;
      if (view.pieces && i % 3 == 2) view.pieces->land(2);
      if (view.flights && i % 3 == 2) view.flights->complete_all();
      BoardController* engine = level.board_controller();
      const bool flying = (view.pieces && !view.pieces->pending.empty()) || (view.flights && !view.flights->pending.empty());
      if (engine->is_idle() && engine->finder().is_empty() && !flying && !level.slide_in_running()) return true;
      step();
    }
    return false;
  }

  // The current level's bouquets panel; null when it has none (or it has gone).
  BouquetsControl* buyers() {
    Level* level = game_ ? game_->level() : nullptr;
    return level ? dynamic_cast<BouquetsControl*>(level->bouquets_control()) : nullptr;
  }
  // A paid buyer is clicked for its payment, so that another may come.
  void pay_buyers() {
    if (BouquetsControl* panel = buyers()) {
      for (const auto& buyer : panel->buyers())
        if (!buyer->reward().empty()) buyer->click();
    }
  }
  // The kinds of the combs ordered since the level started, in order.
  std::vector<std::string> ordered() const {
    std::vector<std::string> kinds;
    for (const auto& comb : orders_) kinds.push_back(comb->kind_name());
    return kinds;
  }

  // The kinds turned on a board: moves until the goal is reached and the ordered combs are made.
  Outcome play_board(Level& level) {
    Outcome out;
    const bool puzzle = dynamic_cast<PuzzleLevel*>(&level) != nullptr;
    std::deque<BoardMove> plan;
    CombPlanner combs;
    bool goal = false;
    if (!settle(level)) return out;
    if (puzzle) {
      const std::vector<BoardMove> made = plan_puzzle(level);
      plan.assign(made.begin(), made.end());
    }
    for (; out.moves < kMoveLimit && !level.is_lost(); ++out.moves) {
      pay_buyers();
      // The puzzle's question books its points: asked once a move.
      goal = goal || level.is_goal_reached();
      if (goal && level.combs_manager().remaining() <= 0) break;
      std::optional<BoardMove> move;
      if (goal) {
        // Without a comb to plan for (none ordered yet, or none the board does not already
        // show), a chain brings other vindels, as the buyers' next try would find.
        move = combs.next(level);
        if (!move) move = choose_board_move(level);
      } else if (puzzle) {
        if (plan.empty()) break;
        move = plan.front();
        plan.pop_front();
      } else {
        move = choose_board_move(level);
      }
      if (!move) break;
      wait(kLook);
      level.board_controller()->rotate(move->cells);
      if (!settle(level)) break;
    }
    // The play screen ends the level once its buyers, paid, have gone with their panel.
    for (float t = 0; t < kPanelLeaves && !level.has_no_bouquets_control(); t += kStep) step();
    out.won = goal && level.combs_manager().remaining() <= 0 && level.has_no_bouquets_control() && !level.is_lost();
    return out;
  }

  Outcome play_pairs(FindPairsLevel& level) {
    Outcome out;
    rules_test::FakeFindPairsBoard& board = *presentation_.view->pairs;
    PairsMemory memory;
    while (out.moves < kMoveLimit && !level.is_goal_reached()) {
      step();
      memory.look(level);
      if (const std::optional<Position> next = memory.next_spot(level)) {
        wait(kLook);
        board.click(next->column, next->row);
        ++out.moves;
      }
      if (elapsed_ > 3600) break;
    }
    out.won = level.is_goal_reached();
    return out;
  }

  // The rain the play screen's board control runs, the shots its press makes.
  Outcome play_shoot(ShootVindelsLevel& level) {
    Outcome out;
    CellSkin skin(level.record().vindels_set, level.record().skin_size_set, {0, 0}, {800, 600});
    const auto rain = boost::make_shared<ArriveCellForShootController>(level, skin, boost::make_shared<RedrawLink>(), kStep);
    add_controller(level.controllers(), rain);
    while (!level.is_goal_reached() && !level.is_lost() && out.moves < kMoveLimit) {
      step();
      const std::optional<ScreenPoint> at = choose_shot(level, *rain, kStep);
      if (!at) continue;
      step();
      const ShootFlightPtr flight = rain->flight_at(*at);
      if (!flight) continue;
      ++out.moves;
      flight->fall->finish();
      if (level.is_kind_wanted(flight->cell->kind)) rain->shoot(*flight);
      game_->events().fire_cell_shot(*level.board_controller(), *flight->view, *flight);
      wait(kLook);
    }
    // The last shot vindels fly to their slots.
    for (int i = 0; i < 100 && !level.is_goal_reached() && !level.is_lost(); ++i) step();
    out.won = level.is_goal_reached() && !level.is_lost();
    rain->finish_all();
    return out;
  }

  Outcome play(Level& level) {
    Outcome out;
    if (auto* pairs = dynamic_cast<FindPairsLevel*>(&level)) {
      out = play_pairs(*pairs);
    } else if (auto* shoot = dynamic_cast<ShootVindelsLevel*>(&level)) {
      out = play_shoot(*shoot);
    } else {
      out = play_board(level);
    }
    out.seconds = elapsed_;
    return out;
  }

  kite_test::TempDir user_;
  std::unique_ptr<dravo::kite::KitePropertyManager> properties_ = std::make_unique<dravo::kite::KitePropertyManager>();
  BuyersPresentation presentation_;
  std::unique_ptr<Game> game_;
  // The combs the buyers ordered since the level started, in order.
  std::vector<boost::shared_ptr<Comb>> orders_;
  float elapsed_ = 0;
};

std::string line(const std::string& location, int32_t index, const std::string& mode, uint32_t seed,
                 const Outcome& out) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", out.seconds);
  return location + " " + std::to_string(index + 1) + " " + mode + " seed " + std::to_string(seed) + ": " +
         (out.won ? "won" : "NOT WON") + ", " + std::to_string(out.moves) + " moves, " + seconds + " s";
}

TEST_F(AdventureTest, EveryLevelIsMadeAndWonByTheSolver) {
  const LevelsDescription description = load_levels_description("root/adventure");
  const std::vector<std::string> order = data_test::AdventureOrder(description);
  EXPECT_EQ(order.size(), description.locations().size()) << "a place the adventure never opens";
  int levels = 0;
  float total = 0;
  std::map<std::string, int> kinds;
  for (const std::string& location : order) {
    const auto& records = description.location(location).levels;
    for (int32_t index = 0; index < static_cast<int32_t>(records.size()); ++index) {
      const std::string mode = records[index].mode;
      ++levels;
      ++kinds[mode];
      const bool timed = mode == "fairy" || mode == "shoot_vindels";
      for (uint32_t seed : timed ? std::vector<uint32_t>{5, 6, 7} : std::vector<uint32_t>{5}) {
        SCOPED_TRACE(location + " " + std::to_string(index + 1) + ", seed " + std::to_string(seed));
        Level& level = start("adventure", location, index, seed);
        const Outcome out = play(level);
        std::printf("%s%s", line(location, index, mode, seed, out).c_str(), orders_.empty() ? "" : ", ordered:");
        for (const std::string& kind : ordered()) std::printf(" %s", kind.c_str());
        std::printf("\n");
        EXPECT_TRUE(out.won) << mode << " not won by the solver";
        if (seed == 5) total += out.seconds;
        game_->clear_current_level();
      }
    }
  }
  std::printf("%d levels, %.0f s of play in all\n", levels, total);
  EXPECT_GE(levels, 48);
  for (const char* kind : {"gather_vindels", "clear_weed", "clear_web", "fairy", "puzzle", "shoot_vindels", "find_pairs"})
    EXPECT_GE(kinds[kind], 4) << kind;
}

// A new player's first buyers ask only for what the level's comb set counts: the first level
// with a comb set, in the adventure's order, played from a few seeds with the game's own buyers,
// is won with no comb ordered beyond its set, and (in our data) with small combs only.
TEST_F(AdventureTest, TheFirstBuyersLevelOrdersOnlyWhatItsCombSetCounts) {
  const LevelsDescription description = load_levels_description("root/adventure");
  const LevelRecord* first = nullptr;
  for (const std::string& location : data_test::AdventureOrder(description)) {
    for (const LevelRecord& record : description.location(location).levels)
      if (!record.comb_set.empty()) {
        first = &record;
        break;
      }
    if (first) break;
  }
  ASSERT_NE(first, nullptr) << "no level of the adventure has a comb set";
  for (uint32_t seed : {5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(first->location + " " + std::to_string(first->index + 1) + ", seed " + std::to_string(seed));
    Level& level = start("adventure", first->location, first->index, seed);
    const Outcome out = play(level);
    const std::vector<std::string> kinds = ordered();
    std::printf("%s, ordered:", line(first->location, first->index, first->mode, seed, out).c_str());
    for (const std::string& kind : kinds) std::printf(" %s", kind.c_str());
    std::printf("\n");
    EXPECT_TRUE(out.won);
    EXPECT_FALSE(kinds.empty());
    // Some seeds win before the whole set was ordered: no kind may be ordered beyond its count.
    std::map<std::string, int32_t> ordered;
    for (const std::string& kind : kinds) ++ordered[kind];
    for (const auto& entry : ordered) {
      const auto counted = first->comb_set.find(entry.first);
      EXPECT_LE(entry.second, counted == first->comb_set.end() ? 0 : counted->second) << entry.first << " ordered";
    }
    for (const std::string& kind : kinds) EXPECT_EQ(kind, "small") << "a first buyer asks for more than a triangle";
    game_->clear_current_level();
  }
}

// Whether the level's tutorials, asked as for a new player, put the fixed board in its place.
bool installs_fixed_board(Level& level) {
  TutorialRequest request;
  for (int i = 0; i < 10 && level.tutorial_to_show(request); ++i) {
    if (request.identifier == "first_screen") return true;
  }
  return false;
}

// Every level that puts the fixed board of the data in place of its own plays it with the kinds
// it asks for, whatever kinds its generator drew (a few seeds): the board holds the generator's
// kinds, the ones that arrive, and a gather level's slots want exactly those.
TEST_F(AdventureTest, EveryFixedBoardHoldsTheKindsItsLevelAsksFor) {
  Board file;
  {
    dravo::io::IFStream in((data_folder() + "data/tutorial/board.dat").c_str());
    read_board(in, file);
    ASSERT_TRUE(in.good()) << "the tutorial's board is not beside the program";
  }
  const LevelsDescription description = load_levels_description("root/adventure");
  int fixed = 0;
  for (const auto& location : description.locations()) {
    for (int32_t index = 0; index < static_cast<int32_t>(location.second.levels.size()); ++index) {
      for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(location.first + " " + std::to_string(index + 1) + ", seed " + std::to_string(seed));
        Level& level = start("adventure", location.first, index, seed);
        const bool installs = installs_fixed_board(level);
        if (installs) {
          ++fixed;
          Board board = file;
          ASSERT_EQ(fit_fixed_board(board, level), FixedBoardFit::fits);
          level.board().assign(board.cells(), board.width(), board.height());
          std::vector<int32_t> kinds;
          level.cell_generator().get_kinds(kinds);
          EXPECT_EQ(vindel_kinds(level.board()), kinds);
          if (auto* gather = dynamic_cast<GatherVindelsLevel*>(&level)) {
            for (int32_t kind = 0; kind < 8; ++kind)
              EXPECT_EQ(!gather->gathered_panel()->is_kind_complete(kind),
                        std::count(kinds.begin(), kinds.end(), kind) != 0)
                  << "kind " << kind;
          }
        }
        game_->clear_current_level();
        if (!installs) break;
      }
    }
  }
  EXPECT_GE(fixed, 4) << "the first level installs the first tutorial's board";
}

TEST_F(AdventureTest, SurvivalLastsItsClockUnderTheSolverAndEnds) {
  const float clock = load_levels_description("root/survival").survival_time();
  EXPECT_GE(clock, 180.0f) << "survival lasts a few minutes";
  for (uint32_t seed : {5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto& level = dynamic_cast<SurvivalLevel&>(start("survival", "survival", 0, seed));
    ASSERT_TRUE(settle(level));
    int moves = 0;
    while (!level.is_lost() && elapsed_ < clock + 60) {
      const std::optional<BoardMove> move = choose_board_move(level);
      if (!move) break;
      wait(kLook);
      level.board_controller()->rotate(move->cells);
      ++moves;
      if (!settle(level)) break;
    }
    std::printf("survival seed %u: %s after %d moves, %.1f s\n", seed, level.is_lost() ? "over" : "NOT OVER", moves,
                elapsed_);
    EXPECT_TRUE(level.is_lost()) << "survival never ends";
    EXPECT_LE(level.time_left(), 0.0f) << "the dead limit ended it before its clock";
    game_->clear_current_level();
  }
}

}  // namespace
}  // namespace play
