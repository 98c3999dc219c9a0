/*
 * Replays permitted moves on a scratch copy of the board, one rotation step at a time, and hands
 * the touched cells to the match finder. An idle board triggers the test over the stored moves,
 * and a warning is queued when none connects.
 */
#include "game/rules/NoMoreConnectChecker.h"

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/MatchFinder.h"

namespace dravo {
namespace vindels {
namespace {

// The cell at the last position goes to the first, every other one to the next position.
void shift(Board& board, const PositionList& move) {
  // Saved first because the loop runs from the back and overwrites this cell at once. The move
  // must not be empty.
  const Cell last = board.at(move.back());
  for (std::size_t i = move.size() - 1; i > 0; --i) board.set(move[i].column, move[i].row, board.at(move[i - 1]));
  board.set(move.front().column, move.front().row, last);
}

// As many turns as the move has cells bring them all home: A B C, C A B, B C A, A B C. The caller
// reuses the trial board for its next move, so a hit must not end the loop early.
bool connects(Board& trial, const PositionList& move) {
  bool found = false;
  for (std::size_t turn = 0; turn < move.size(); ++turn) {
    shift(trial, move);
    if (found) continue;  // the remaining turns only put the cells back
    MatchFinder finder(trial);
    for (const Position& p : move) finder.add(p);
    GroupSet groups;
    found = find_matches(finder, groups, nullptr);
  }
  return found;
}

}  // namespace

bool any_move_connects(BoardController& controller, const MoveList& moves) {
  Board trial = controller.board();
  const CellOperationRules& rules = controller.level().cell_rules();
  for (const PositionList& move : moves) {
    if (move.empty()) continue;
    bool allowed = true;
    for (const Position& p : move) allowed = allowed && rules.can_rotate(controller.board_view(), p);
    if (allowed && connects(trial, move)) return true;
  }
  return false;
}

void NoMoreConnectChecker::on_board_idle(BoardController& source) {
  BoardLevel& level = source.level();
  if (!moves_collected_) {
    const Selection* selection = level.presentation().selection();
    if (!selection) return;
    moves_collected_ = true;
    selection->collect_moves(moves_);
  }
  // An empty list ends here too, so having nothing to try raises no warning.
  if (moves_.empty() || any_move_connects(source, moves_)) return;
  PlayScreen* screen = level.game().play_screen();
  if (screen && !screen->has_warning()) screen->queue_warning(screen->text("root/tooltips/@no_connection_warning"));
}

}  // namespace vindels
}  // namespace dravo
