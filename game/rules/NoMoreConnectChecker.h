#pragma once
// Warns the player when no move is left: whenever the board comes to rest, every move the
// selection allows is tried on a copy of the board, and when none makes a chain the play screen
// queues the warning "root/tooltips/@no_connection_warning". It never ends the level.
//
// The board controller owns one and registers it with the game's dispatcher.
#include "game/rules/GameEvents.h"
#include "game/rules/Selection.h"

namespace dravo {
namespace vindels {

class NoMoreConnectChecker : public GameEventsListener {
 public:
  // The moves are collected from the board control's selection on the first idle board only
  // (none while there is no selection yet); a move some of whose cells the rules hold in place
  // is not tried. A warning already shown suppresses the new one.
  void on_board_idle(BoardController& source) override;

  const MoveList& moves() const { return moves_; }

 private:
  MoveList moves_;
  bool moves_collected_ = false;
};

// Some move, turned one to as many steps as it has cells on a copy of the board, makes a chain.
// Covers are ignored, as the finder ignores them.
bool any_move_connects(BoardController& controller, const MoveList& moves);

}  // namespace vindels
}  // namespace dravo
