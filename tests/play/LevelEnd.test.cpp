// A level whose goal is met ends by itself: once the player has met the goal and made every
// bouquet its buyers asked for, nothing more is pressed, and the play screen finishes the level
// within a few seconds and then shows its prompt, whatever completed it last (a turn, or the
// last bouquet flying to its buyer): a buyer paid for the last bouquet does not wait for a
// click the player has no reason to make. The adventure's levels with buyers, played with the
// game's own view and screens over its pack by the solver, their tutorials taken as seen.
// Skipped without a pack.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "game/frontend/GameScreen.h"
#include "game/frontend/PlayPresentation.h"
#include "game/rules/Level.h"
#include "platform/base/Rand.h"
#include "platform/sdl/Keys.h"  // before the play screen's fixture, which uses it
#include "play/harness/Solver.h"
#include "tests/game/frontend/PlayScreenFixture.h"
#include "tests/game/frontend/ScreenInput.h"

namespace play {
namespace {

using namespace dravo::vindels;

// The seconds a level may take to finish once its goal is met and its bouquets made (the last
// bouquet's flight, its buyer's payment, the panel's fade), and then to show its prompt (the
// board coming to rest, the level-complete effect).
constexpr float kFinishes = 5.0f;
constexpr float kPrompts = 15.0f;
// The solver's play, in seconds, after which a level counts as not played to its goal.
constexpr float kPlayLimit = 600.0f;

// A level and the seed it is played from, and which of its goal and its last bouquet that seed
// meets first.
struct EndCase {
  const char* name;
  const char* location;
  int32_t index;
  uint32_t seed;
  bool goal_before_last_bouquet;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c) { return out << c.name; }

class LevelEnd : public frontend_test::PlayScreenFixture, public testing::WithParamInterface<EndCase> {
 protected:
  void SetUp() override {
    PlayScreenFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    front_end.levels_path = "xml/levels.xml";
    front_end.make_game_presentation = make_play_presentation;
    make_context();
    mark_tutorials_seen();
  }

  Level& current() { return *context->current_level(); }
  int updates(float seconds) const { return static_cast<int>(seconds * 1000.0f / app->update_step_ms()); }

  void start(const EndCase& c) {
    context->start_adventure(true);
    crt::srand(c.seed);
    ASSERT_TRUE(context->game()->make_level_current(c.location, c.index));
    open_screen();
    bool sliding = false;
    ASSERT_TRUE(step_until([&] {
      sliding = sliding || current().slide_in_running();
      return sliding && !current().slide_in_running();
    }));
  }

  // Everything the level asks of the player is done: its goal, and every bouquet its buyers are
  // to get formed on the board.
  bool all_done() { return current().is_goal_reached() && current().combs_manager().remaining() <= 0; }

  // A move of the solver once the board has rested a while: towards the goal, then towards the
  // bouquets ordered.
  void play_one() {
    Level& level = current();
    BoardController* engine = level.board_controller();
    if (!engine || !engine->is_idle() || ++waited_ % 10 != 0) return;
    const std::optional<BoardMove> move = level.is_goal_reached() ? combs_.next(level) : choose_board_move(level);
    if (!move) return;
    frontend_test::click_at(app->screens(), move->press.x, move->press.y,
                            move->right ? frontend_test::MouseButton::right : frontend_test::MouseButton::left);
  }

  CombPlanner combs_;
  int waited_ = 0;
};

TEST_P(LevelEnd, AMetGoalEndsTheLevelWithNoFurtherInput) {
  const EndCase& c = GetParam();
  start(c);
  if (HasFatalFailure()) return;
  bool goal_first = false;
  for (int played = 0; !all_done() && !current().is_finished() && played < updates(kPlayLimit); ++played) {
    if (current().combs_manager().remaining() > 0) goal_first = current().is_goal_reached();
    play_one();
    step();
  }
  ASSERT_TRUE(all_done()) << "the goal and the bouquets not met by play";
  EXPECT_EQ(goal_first, c.goal_before_last_bouquet) << "the seed no longer plays the case it names";
  // From here on the player presses nothing.
  ASSERT_TRUE(step_until([&] { return current().is_finished(); }, updates(kFinishes)))
      << "the level waits after its goal was met";
  EXPECT_TRUE(current().is_won());
  EXPECT_TRUE(step_until([&] { return screen->press_any_key() != nullptr; }, updates(kPrompts)))
      << "no prompt after the level finished";
}

const EndCase kCases[] = {
    // Flower glade 4: the vindels gathered, the last bouquet flies to its buyer and is paid.
    {"GatherMetByItsLastBouquet", "polyana_06", 3, 7, true},
    // Flower glade 2: one turn clears the last of the web and makes the last bouquet.
    {"ClearWebMetByTheTurnOfItsLastBouquet", "polyana_06", 1, 12, false},
};

INSTANTIATE_TEST_SUITE_P(BuyersLevels, LevelEnd, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play
