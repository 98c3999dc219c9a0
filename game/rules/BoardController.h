#pragma once
// The level's engine of moves: rotates the selected vindels, takes vindels off, lets vindels
// fall into holes and new ones arrive, and runs the submit step that takes combs and chains.
// Every change is animated: the controller starts an animation, counts it, and changes the
// board model when the animation reports its end; meanwhile the views involved are busy, so the
// rules leave those cells alone. Each completion makes its positions pending for the next
// update's submit step, which gives the cascades.
//
// Ownership: the level makes the controller when it attaches its controls and deletes it when
// it detaches them. The controller owns the board view; the animations it started live in the
// level's controller list, and deleting the controller finishes them, their completions
// uncalled, so nothing runs into a deleted controller or view.
//
// Usage:
//   BoardController engine(level);  // level: a BoardLevel
//   engine.attach();                // fills the starting holes
//   engine.rotate({a, b, c});       // refused when the rules keep one of them still
//   each step: tick_controllers(level.controllers(), dt); engine.update();
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/BoardHost.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/MatchFinder.h"
#include "game/rules/NoMoreConnectChecker.h"

namespace dravo {
namespace vindels {

class GameEventsListener;

class BoardController {
 public:
  // Makes the board view and the submit display (appended to the level's controllers) and
  // registers the grade-word starter and then the no-more-moves checker with the game's
  // dispatcher.
  explicit BoardController(BoardLevel& level);
  BoardController(const BoardController&) = delete;
  BoardController& operator=(const BoardController&) = delete;
  ~BoardController();

  // Makes every position pending (columns outer, rows inner), then fills the starting holes.
  void attach();

  // The submit step, then the idle event when the board has just become idle: once per change
  // from busy to idle, never for a board on which nothing moved.
  void update();

  // A move: the vindel at positions[i] goes to positions[i + 1], the last one to the first.
  // Nothing happens (no sound, no move counted) without positions or when the rules refuse to
  // rotate any of them.
  void rotate(const PositionList& positions);
  // Ignored when the rules do not count the vindel present (none, or its view is busy). On a
  // position the level locks the type becomes remove_wait.
  void remove(int32_t column, int32_t row, int32_t remove_type);
  // False, and nothing starts, when the rules refuse the fall.
  bool fall(const Position& from, const Position& to);
  // Nothing when the rules refuse, or the arrival limit is used up.
  void arrive(int32_t column, int32_t row);
  // Fills every hole that can be filled: from above, bottom row first, right to left; holes in
  // the top row receive new vindels.
  void settle();

  // Floating points at the cell's centre.
  void add_float_points(int32_t points, const Position& p);

  // 0: no limit. n >= 1 lets n - 1 more vindels arrive; then none until set again (reads -1).
  void set_arrival_limit(int32_t limit) { arrival_limit_ = limit; }
  int32_t arrival_limit() const { return arrival_limit_; }

  BoardLevel& level() { return level_; }
  const BoardLevel& level() const { return level_; }
  Board& board();
  BoardViewPort& board_view() { return *view_; }
  const BoardViewPort& board_view() const { return *view_; }
  MatchFinder& finder() { return finder_; }
  SubmitDisplay& submit_strings() { return *submit_strings_; }
  bool submit_strings_running() const { return submit_strings_ && !submit_strings_->is_idle(); }

  int32_t falling_count() const { return falling_; }
  int32_t removing_count() const { return removing_; }
  int32_t arriving_count() const { return arriving_; }
  // Rotated positions whose move is still animating.
  int32_t rotating_count() const { return rotating_; }
  int32_t chain_counter() const { return chain_counter_; }
  bool is_idle() const { return falling_ == 0 && removing_ == 0 && arriving_ == 0 && rotating_ == 0; }

  // The screen centre of the position's view: board origin + view position + half its image.
  ScreenPoint view_centre(const Position& p) const;

 private:
  using Self = boost::weak_ptr<BoardController*>;

  void rotation_done(const PositionList& positions);
  void fall_done(const Position& from, const Position& to);
  void arrive_done(const Position& p);
  void remove_done(const Position& p);
  void place_cell(const Position& p, const Cell& cell);
  void fill_from_above(int32_t column, int32_t row);
  void place_new_vindel(const Position& p);
  void pick_up_bonus(const Position& p);
  void play(const char* key);
  void start(const boost::shared_ptr<Controller>& animation);

  // The submit step (BoardControllerSubmit.cpp).
  void submit();
  void take_combs(PositionSet& used);
  void take_chains(const GroupSet& found, const PositionSet& used, PositionSet& chain);

  BoardLevel& level_;
  std::unique_ptr<BoardViewPort> view_;
  MatchFinder finder_;
  boost::shared_ptr<SubmitDisplay> submit_strings_;
  boost::shared_ptr<FloatPointsDisplay> float_points_;
  std::unique_ptr<GameEventsListener> grade_word_starter_;
  NoMoreConnectChecker no_more_moves_;
  int32_t chain_counter_ = 0;
  int32_t falling_ = 0;
  int32_t removing_ = 0;
  int32_t arriving_ = 0;
  int32_t rotating_ = 0;
  bool idle_ = true;
  int32_t arrival_limit_ = 0;
  // Completions hold it weakly: once the controller is gone they do nothing.
  boost::shared_ptr<BoardController*> self_;
  std::vector<boost::weak_ptr<Controller>> animations_;
};

// The screen centre of the cells' bounding box (integer halves); (400, 300) for no cells.
ScreenPoint cells_centre(const BoardController& controller, const PositionList& positions);

}  // namespace vindels
}  // namespace dravo
