#pragma once
// The play-through's player: it chooses its moves by the rules of the level being played, on a
// copy of the idle board, from what the player can see there. A move is a press at the
// selection's centre, with the left button (the cells turn in the selection's order) or the
// right one (the other way). Only what a move makes at once counts: the chains and combs it
// forms on the board as it stands, never the vindels that will arrive. The same board always
// gives the same choice.
//
// The kinds of level rank their moves by their goals: covers freed (clear web and weed),
// fairy cells freed (fairy), wanted kinds taken (gather), otherwise chains (survival); once the
// goal is reached, the combs the bouquet buyers ordered come first, formed at once or planned
// by moves that make no chain on the way (CombPlanner). The puzzle is planned whole: its target cells filled one after the other, each by the shortest
// rotations that bring a vindel of the wanted kind there past the cells already right, and
// the last corner searched as a whole.
//
//   if (probes.board_idle())
//     if (const std::optional<BoardMove> move = choose_board_move(*level)) press(*move);
#include <cstdint>
#include <optional>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {
class ArriveCellForShootController;
class FindPairsLevel;
class Level;
class ShootVindelsLevel;
}  // namespace vindels
}  // namespace dravo

namespace play {

using dravo::vindels::Board;
using dravo::vindels::Level;
using dravo::vindels::Position;
using dravo::vindels::PositionList;
using dravo::vindels::PositionSet;
using dravo::vindels::ScreenPoint;

struct BoardMove {
  // In the order the press turns them: the vindel of cells[i] goes to cells[i + 1], the last
  // one to the first.
  PositionList cells;
  // Where the pointer presses, in screen coordinates of the board at its place.
  ScreenPoint press;
  bool right = false;
};

// Every move the level's selection offers (triangles, or rings where the level says so) whose
// cells the rules let turn now, each both ways, in the selection's order.
std::vector<BoardMove> allowed_moves(Level& level);

// The cells of the chains the move makes at once, and the active combs it forms.
struct Outcome {
  PositionSet chained;
  int32_t combs = 0;
};
Outcome outcome_of(Level& level, const BoardMove& move);

// The move ranked first for the level's goal (the ordered combs first once the goal is
// reached); none when the board allows no move. Moves that would turn ill vindels (which asks
// the player first) come last.
std::optional<BoardMove> choose_board_move(Level& level);

// While the board is busy (survival's chains go on falling into chains for long): the move
// ranked first among those that turn only cells at rest, on a board where nothing can fall
// into their places or theirs out before the press is taken (every cell under them down to
// the bottom rests too), counting only the chains of such cells; none when no such move makes
// a chain. The chains it is chosen for go to `promised` when given.
std::optional<BoardMove> choose_resting_move(Level& level, Outcome* promised = nullptr);

// The moves that form one of the level's active combs on the board as it stands: vindels of the
// wanted kinds carried one cell a move into the place that needs the fewest, along moves that
// make no chain and age no vindel into illness, so that nothing falls before the comb is
// formed (the last move forms it). The shortest such plan over the few best places; empty
// when none is found.
std::vector<BoardMove> plan_comb(Level& level);

// Follows a comb plan over the moves of a level: the plan is made again whenever the board is
// not the one it expected (a chain fell, a comb was taken, another comb was ordered).
//
//   CombPlanner combs;
//   if (probes.board_idle()) if (const std::optional<BoardMove> move = combs.next(*level)) press(*move);
class CombPlanner {
 public:
  // The next move towards an active comb: one that forms it at once, else the plan's next,
  // else (no plan found) the best chain, which brings other vindels; none without an active
  // comb.
  std::optional<BoardMove> next(Level& level);
  // Plans made so far.
  int plans() const { return plans_; }

 private:
  std::vector<BoardMove> plan_;
  std::size_t next_ = 0;
  // The board the plan's next move expects.
  std::optional<Board> expected_;
  int plans_ = 0;
};

// Turns the cells on a board as the press of the move does.
void turn(Board& board, const PositionList& cells);

// The puzzle's moves from the board as it stands to its target; empty when the board already
// matches. The moves are replayed on a copy as they are planned, so each follows the last.
std::vector<BoardMove> plan_puzzle(Level& level);

// The shoot level's next shot: where to press to hit a falling vindel of a kind the level still
// wants, a large one (it falls on top, and its box is easy to hit) low on the screen first,
// aimed where it will be after `ahead` seconds of falling; none when no wanted one falls. A
// shot is only taken where the rain's own hit test finds that very vindel.
std::optional<ScreenPoint> choose_shot(dravo::vindels::ShootVindelsLevel& level,
                                       const dravo::vindels::ArriveCellForShootController& rain, float ahead);

// The find-pairs player's memory: the pictures it has seen face up.
class PairsMemory {
 public:
  // Notes the pictures of the spots face up now.
  void look(dravo::vindels::FindPairsLevel& level);
  // The spot to open next, or none while two spots are turned up and wait to close again.
  // A remembered pair first, then the partner of the spot just opened when it is known, then
  // the first spot never seen.
  std::optional<Position> next_spot(dravo::vindels::FindPairsLevel& level) const;
  // Where the spot is pressed: the middle of its face-down picture.
  static ScreenPoint press_point(dravo::vindels::FindPairsLevel& level, const Position& spot);

 private:
  // Spot index to picture.
  std::vector<int32_t> seen_;
};

}  // namespace play
