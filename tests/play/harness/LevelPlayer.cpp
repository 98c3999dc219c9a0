#include "LevelPlayer.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "Driver.h"
#include "ScreenPaths.h"
#include "Solver.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/Tooltip.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/GlobalMapScreen.h"
#include "game/frontend/StartLocationScreen.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialBouquetsScreen.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/TutorialSimpleScreen.h"
#include "game/rules/BoardController.h"
#include "game/rules/FairyLevel.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Level.h"
#include "game/rules/PuzzleLevel.h"
#include "game/rules/Selection.h"
#include "game/rules/ShootVindelsLevel.h"
#include "game/rules/SurvivalLevel.h"
#include "game/view/BouquetsBuyer.h"
#include "game/view/BouquetsControl.h"
#include "game/view/LocationControl.h"
#include "game/view/ShootControllers.h"
#include "game/view/TooltipWithDagger.h"

namespace play {

using namespace dravo::vindels;

namespace {


// A tutorial's step is acted on this many updates after it began, once its balloon shows.
constexpr int kTutorialDelay = 10;
constexpr int kTutorialRetry = 100;
// A shot is aimed where the vindel will be when the click is taken (the GUI layer's next
// step or so), and the next waits a little.
constexpr float kShotAhead = 0.04f;
constexpr int kShotSettle = 4;
// A level that takes long notes what it waits for this often.
constexpr int kDescribeEvery = 1000;
// Where the pointer rests after serving a buyer: below the board, away from the panels.
constexpr ScreenPoint kRestingPointer{400, 590};

void click_at(Driver& d, ScreenPoint at, bool right = false) {
  d.input().click(at.x, at.y, right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
}

ScreenPoint centre_of(const dravo::kite::Control& control) {
  const auto at = control.absolute_position();
  return {at.x + control.size().width / 2, at.y + control.size().height / 2};
}

// The triangle pointing down whose first cell is the given one.
ScreenPoint down_triangle(Level& level, const Position& first) {
  for (const Candidate& c : build_candidates(level.presentation().geometry(), level.board().width(), level.board().height()))
    if (c.type == selection_down && c.first == first) return c.point;
  return {};
}

// What a level's play keeps between updates.
struct LevelState {
  // Updates since the tutorial step (or the tutorial screen) last changed.
  const void* tutorial = nullptr;
  int32_t tutorial_step = -1;
  int tutorial_updates = 0;
  bool played = false;     // the play screen has been on top
  bool shot_taken = false;
  bool offers_taken = false;  // the screen with a buyer's offer
  bool key_sent = false;   // the win key, or the click on "press any key"
  bool continued = false;
  int updates = 0;
  bool goal_noted = false;
  PairsMemory pairs;
  std::deque<BoardMove> plan;
  CombPlanner combs;
  // The moves and clicks the solver made.
  int moves = 0;
  int buyer_clicks = 0;
  int first_tutorial_steps = 0;
  // How the level stood when last seen on the play screen.
  std::string mode;
  bool finished = false;
  bool won = false;
  std::optional<float> time_left;
};

// The clock of a timed level; none for the others.
std::optional<float> time_left(Level& level) {
  if (auto* fairy = dynamic_cast<FairyLevel*>(&level)) return fairy->time_left();
  if (auto* shoot = dynamic_cast<ShootVindelsLevel*>(&level)) return shoot->time_left();
  if (auto* survival = dynamic_cast<SurvivalLevel*>(&level)) return survival->time_left();
  return std::nullopt;
}

void look_at(Level& level, LevelState& state) {
  state.mode = level.record().mode;
  state.finished = level.is_finished();
  state.won = level.is_won();
  state.time_left = time_left(level);
}

// How the level ended, in the journal; a level that did not end as planned fails the run.
void check_end(Driver& d, const std::string& name, LevelPlan plan, const LevelState& state) {
  const bool timed_out = state.time_left && *state.time_left <= 0;
  std::string how = plan == LevelPlan::win_key ? "ended by the win key" : state.won ? "won" : state.finished ? "lost" : "left";
  if (plan == LevelPlan::solve) how += " by play";
  if (timed_out) how += ", its clock run out";
  d.note(name + ": " + how + ": " + state.mode + ", " + std::to_string(state.moves) + " moves, " +
         std::to_string(state.buyer_clicks) + " clicks on buyers, " + std::to_string(state.combs.plans()) +
         " comb plans");
  if (state.first_tutorial_steps > 0) d.note(name + ": first tutorial followed, " + std::to_string(state.first_tutorial_steps) + " steps");
  const bool survival = state.mode == "survival";
  if (plan == LevelPlan::solve && !survival && !state.won) d.fail(name + " was not won by play");
  if (plan == LevelPlan::solve && survival && !(state.finished && timed_out && state.moves > 0))
    d.fail(name + " was not played until its clock ran out");
  if (plan == LevelPlan::run_out && !(state.finished && !state.won && timed_out)) d.fail(name + " did not run out");
}

// The first tutorial asks for two moves and two clicks on its balloon, in its own steps.
void follow_first_tutorial(Driver& d, TutorialFirstScreen& tutorial, LevelState& state) {
  if (tutorial.step() != state.tutorial_step || state.tutorial != &tutorial) {
    state.tutorial = &tutorial;
    state.tutorial_step = tutorial.step();
    state.tutorial_updates = 0;
  }
  if (++state.tutorial_updates != kTutorialDelay) return;
  Level* level = d.probes().level();
  if (!level) return;
  d.check_layout("step " + std::to_string(state.tutorial_step));
  switch (state.tutorial_step) {
    case 2:
      click_at(d, down_triangle(*level, {4, 7}));
      break;
    case 3:
    case 7:
      if (tutorial.balloon()) click_at(d, centre_of(tutorial.balloon()->content()));
      break;
    case 8:
      click_at(d, down_triangle(*level, {0, 6}), true);
      break;
    default:
      return;
  }
  ++state.first_tutorial_steps;
  d.note("first tutorial: step " + std::to_string(state.tutorial_step) + " done");
}

// Other tutorials and the bonus balloons close by a click on their balloon, tried again while
// the balloon stays.
void follow_tutorial(Driver& d, const dravo::kite::Control* balloon, LevelState& state) {
  if (!balloon) return;
  if (state.tutorial != balloon) {
    state.tutorial = balloon;
    state.tutorial_updates = 0;
  }
  if (++state.tutorial_updates % kTutorialRetry != kTutorialDelay) return;
  d.check_layout("balloon");
  click_at(d, centre_of(*balloon));
  d.note("balloon clicked");
}

// Whether the level's goal is reached, asked without touching the level: the puzzle's own
// question books its points and is answered once per move, so it is never asked here (the
// puzzle ends on the move that completes it).
bool goal_reached(Level& level) { return !dynamic_cast<PuzzleLevel*>(&level) && level.is_goal_reached(); }

// One move of the solver on the resting board.
void solve_step(Driver& d, Level& level, LevelState& state) {
  if (auto* pairs = dynamic_cast<FindPairsLevel*>(&level)) {
    state.pairs.look(*pairs);
    if (const std::optional<Position> spot = state.pairs.next_spot(*pairs)) {
      click_at(d, PairsMemory::press_point(*pairs, *spot));
      ++state.moves;
      d.settle();
    }
    return;
  }
  if (auto* shoot = dynamic_cast<ShootVindelsLevel*>(&level)) {
    for (const auto& controller : level.controllers()) {
      const auto* rain = dynamic_cast<const ArriveCellForShootController*>(controller.get());
      if (!rain) continue;
      if (const std::optional<ScreenPoint> at = choose_shot(*shoot, *rain, kShotAhead)) {
        click_at(d, *at);
        ++state.moves;
        d.settle(kShotSettle);
      }
      return;
    }
    return;
  }
  std::optional<BoardMove> move;
  if (!d.probes().board_idle()) {
    // Survival's chains go on falling into chains for long: meanwhile the player turns cells
    // at rest.
    if (dynamic_cast<SurvivalLevel*>(&level) && level.controls_attached() && !level.slide_in_running())
      move = choose_resting_move(level);
  } else if (goal_reached(level)) {
    // What is left are the buyers' combs; without one ordered the player waits for the buyers.
    move = state.combs.next(level);
  } else if (dynamic_cast<PuzzleLevel*>(&level)) {
    // Planned once and followed: a plan made again after each move need not go on from the
    // last one.
    if (state.plan.empty()) {
      const std::vector<BoardMove> plan = plan_puzzle(level);
      state.plan.assign(plan.begin(), plan.end());
      d.note("puzzle plan of " + std::to_string(plan.size()) + " moves");
    }
    if (state.plan.empty()) return;
    move = state.plan.front();
    state.plan.pop_front();
  } else {
    move = choose_board_move(level);
  }
  if (!move) return;
  click_at(d, move->press, move->right);
  ++state.moves;
  d.settle();
}

// The bouquet buyers as a player serves them: buyers order by themselves, a paid one is
// clicked for its payment; the pointer then leaves the buyer (a buyer under it does not
// order). False when no buyer waits for a click.
bool serve_buyers(Driver& d, Level& level, LevelState& state) {
  auto* panel = dynamic_cast<BouquetsControl*>(level.bouquets_control());
  if (!panel || panel->is_closing()) return false;
  for (const auto& buyer : panel->buyers()) {
    if (buyer->reward().empty()) continue;
    const auto at = buyer->centre();
    d.input().click(at.x, at.y);
    d.input().move_to(kRestingPointer.x, kRestingPointer.y);
    ++state.buyer_clicks;
    d.settle();
    return true;
  }
  return false;
}

// The buyers whose balloon shows.
int offers_shown(Level& level) {
  auto* panel = dynamic_cast<BouquetsControl*>(level.bouquets_control());
  if (!panel || panel->is_closing()) return 0;
  int shown = 0;
  for (const auto& buyer : panel->buyers()) shown += buyer->sight().balloon != nullptr;
  return shown;
}

// The level shows and waits for the player: its board rests, or, without a board to turn, its
// controls are there and in place.
bool level_rests(Driver& d, Level& level) {
  if (level.board_controller()) return d.probes().board_idle();
  return level.controls_attached() && !level.slide_in_running();
}

// What a level waits for, for the journal of a level that takes long.
std::string describe(Driver& d) {
  std::string line = "  top \"" + d.probes().top_name() + "\" settled " + std::to_string(d.probes().top_settled());
  if (Level* level = d.probes().level()) {
    line += ", board idle " + std::to_string(d.probes().board_idle()) + ", finished " +
            std::to_string(level->is_finished()) + ", goal " + std::to_string(goal_reached(*level));
    if (BoardController* engine = level->board_controller())
      line += " (falling " + std::to_string(engine->falling_count()) + ", removing " +
              std::to_string(engine->removing_count()) + ", arriving " + std::to_string(engine->arriving_count()) +
              ", rotating " + std::to_string(engine->rotating_count()) + ", to match " +
              std::to_string(engine->finder().pending().size()) + ")";
    if (auto* fairy = dynamic_cast<FairyLevel*>(level)) line += ", time left " + std::to_string(fairy->time_left());
    if (d.probes().board_idle()) line += ", a move " + std::to_string(choose_board_move(*level).has_value());
  }
  return line;
}

}  // namespace

void start_location(Driver& driver, const std::string& location, const std::string& shot) {
  driver.add({"start " + location, [location, shot](Driver& d) {
                auto* map = d.probes().top_as<GlobalMapScreen>();
                if (!map || d.probes().top_name() != kMap || map->scroller().is_scrolling()) return false;
                for (const auto& spot : map->open_locations()) {
                  if (spot->id() != location) continue;
                  if (!shot.empty()) d.keep_screen(shot);
                  click_at(d, centre_of(*spot));
                  d.settle();
                  return true;
                }
                return false;
              }});
}

void page_introduction(Driver& driver, const std::string& location, const std::string& shots, int least_pages) {
  auto page = std::make_shared<int>(-1);
  driver.add({"introduction of " + location, [location, shots, least_pages, page](Driver& d) {
                auto* intro = d.probes().top_as<StartLocationScreen>();
                if (!intro || d.probes().top_name() != kIntroduction) return false;
                if (intro->page() == *page) return false;  // the click not taken yet
                if (*page < 0 && intro->location() != location) d.fail("the introduction of " + intro->location());
                *page = intro->page();
                if (!shots.empty()) d.keep_screen(shots + "_" + std::to_string(*page));
                if (d.click_control(std::string(kIntroduction) + "/dialog_next")) {
                  d.settle();
                  return false;
                }
                if (!d.click_control(std::string(kIntroduction) + "/ok")) return false;
                d.note("introduction of " + location + ": " + std::to_string(*page + 1) + " pages");
                if (*page + 1 < least_pages) d.fail("the introduction of " + location + " was not paged");
                d.settle();
                return true;
              }});
}

std::string board_text(Level& level) {
  std::string text;
  if (auto* pairs = dynamic_cast<FindPairsLevel*>(&level)) {
    for (const auto& spot : pairs->grid().spots())
      text += std::to_string(spot->picture()) + (pairs->logic().is_submitted(spot) ? "+" : "") + " ";
    return text;
  }
  const Board& board = level.board();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      const Cell& cell = board.at(c, r);
      text += std::to_string(cell.flags) + ":" + std::to_string(cell.kind) + ":" + std::to_string(cell.cover) + ":" +
              std::to_string(cell.state) + " ";
    }
    text += "/ ";
  }
  return text;
}

void note_board(Driver& driver) {
  driver.when("the level at rest",
              [](Driver& d) {
                Level* level = d.probes().level();
                return level && d.probes().top_name() == kPlay && d.probes().top_settled() && level_rests(d, *level);
              },
              [](Driver& d) { d.note("board: " + board_text(*d.probes().level())); });
}

void play_level(Driver& driver, const std::string& name, LevelPlan plan, const std::string& shot, int limit) {
  auto state = std::make_shared<LevelState>();
  driver.add({"level " + name, [name, plan, shot, state](Driver& d) {
                if (++state->updates % kDescribeEvery == 0) d.note(describe(d));
                dravo::kite::BasicScreen* top = d.probes().top();
                if (!top) return false;
                if (auto* first = dynamic_cast<TutorialFirstScreen*>(top)) {
                  follow_first_tutorial(d, *first, *state);
                  return false;
                }
                if (auto* simple = dynamic_cast<TutorialSimpleScreen*>(top)) {
                  follow_tutorial(d, simple->mode() == 1 && simple->balloon() ? &simple->balloon()->content() : nullptr, *state);
                  return false;
                }
                if (auto* bouquets = dynamic_cast<TutorialBouquetsScreen*>(top)) {
                  follow_tutorial(d, bouquets->balloon() ? &bouquets->balloon()->content() : nullptr, *state);
                  return false;
                }
                if (!d.probes().top_settled()) return false;
                const std::string top_name = d.probes().top_name();
                // Won: the play screen has popped after its "press any key" (to the map, or to
                // what the map shows next).
                // Survival is never won: it ends in the game over.
                if ((state->continued && top_name != kPlay) || (state->played && top_name == kGameOver)) {
                  check_end(d, name, plan, *state);
                  return true;
                }
                if (top_name == kMessage) {
                  // The question after a loss ends a level left to run out; the question
                  // before a move of ill vindels is answered Yes.
                  if (plan == LevelPlan::run_out) {
                    if (!state->played) return false;
                    check_end(d, name, plan, *state);
                    return true;
                  }
                  if (!d.click_control(std::string(kMessage) + "/yes")) d.click_control(std::string(kMessage) + "/ok");
                  d.settle();
                  return false;
                }
                auto* screen = dynamic_cast<GameScreen*>(top);
                if (!screen) return false;
                state->played = true;
                if (Level* seen = d.probes().level()) look_at(*seen, *state);
                // A local bonus's balloon stops the game until it is clicked.
                if (TooltipWithDagger* balloon = screen->balloon()) {
                  follow_tutorial(d, balloon->tooltip->content().get(), *state);
                  return false;
                }
                if (screen->press_any_key()) {
                  if (!state->continued) {
                    state->continued = true;
                    d.input().click(400, 300);
                    d.settle();
                  }
                  return false;
                }
                Level* level = d.probes().level();
                if (!level || screen->is_level_over() || screen->is_winning() || screen->is_losing() ||
                    level->is_finished())
                  return false;
                const bool rests = level_rests(d, *level);
                if (rests) d.check_layout("");
                // The buyers' balloons are looked at once for each number of them shown (their board
                // seldom rests while they wait: they come while chains fall).
                if (const int offers = offers_shown(*level)) d.check_layout(std::to_string(offers) + " offers");
                if (!state->offers_taken && !shot.empty() && offers_shown(*level) > 0) {
                  state->offers_taken = true;
                  d.keep_screen(shot + "_offers");
                }
                if (!state->shot_taken && !shot.empty() && rests) {
                  state->shot_taken = true;
                  d.keep_screen(shot);
                }
                switch (plan) {
                  case LevelPlan::solve:
                    // A goal reached ends the level once the bouquet buyers have been served
                    // and have gone: their combs are formed on the board.
                    if (goal_reached(*level) && !state->goal_noted) {
                      state->goal_noted = true;
                      d.note("goal reached after " + std::to_string(state->moves) + " moves");
                    }
                    if (!serve_buyers(d, *level, *state)) solve_step(d, *level, *state);
                    break;
                  case LevelPlan::win_key:
                    if (!state->key_sent && rests) {
                      state->key_sent = true;
                      d.input().key(SDL_SCANCODE_F11);
                      d.settle();
                    }
                    break;
                  case LevelPlan::run_out:
                    break;
                  case LevelPlan::rest:
                    return rests;
                }
                return false;
              },
              limit});
}

}  // namespace play
