#pragma once
// The level's board on the play screen: the board control and, when the level has one, the back
// board beneath it, moved together while they slide in and out. Both are children of the play
// screen's root control and start hidden, the board control at the skin's board origin with
// the board's size, the back board where its skin node puts it. The board animations are
// pointed at the board control for their redraws.
//
// Ownership: the level owns this and deletes it when it detaches its controls; the parent, the
// board controller and the skin are borrowed and outlive it.
//
//   auto board = std::make_unique<SlidingBoardControls>(root, controller, skin, false, true);
//   board->move_by(800 - board->position().x, 0);  // waits right of the screen
//   board->show();
#include <memory>

#include "dravo/math/Point2.h"
#include "game/rules/LevelView.h"

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

class BackBoardControl;
class BoardControl;
class CellSkin;
class LevelBoardPresentation;

class SlidingBoardControls : public SlidingBoard {
 public:
  // large_selection: the seven-cell selection. back_board: a back board from "root/back_board".
  SlidingBoardControls(kite::Control& parent, BoardController& controller, const CellSkin& skin,
                       bool large_selection, bool back_board);
  ~SlidingBoardControls() override;

  ScreenPoint position() const override;
  // The board's left edge, or the back board's painted one where that lies further left.
  int32_t left_edge() const override;
  void move_by(int32_t dx, int32_t dy) override;
  void start_shooting(boost::function<bool(int32_t kind)> wanted) override;
  void place_at_rest() override;
  void show() override;
  void update_views(float dt) override;
  void set_find_pairs_mode() override;

  BoardControl& board_control() { return *board_; }
  // Null without one.
  BackBoardControl* back_board() { return back_.get(); }

 private:
  const CellSkin& skin_;
  std::unique_ptr<BackBoardControl> back_;
  // Where the skin puts the back board; it comes to rest there.
  math::Point2<int> back_rest_;
  std::unique_ptr<BoardControl> board_;
  // The level's presentation when it is the game's: it reads the selection of this board.
  LevelBoardPresentation* presentation_ = nullptr;
};

}  // namespace vindels
}  // namespace dravo
