#pragma once
// Fill a level's board when the level starts: shape and flag words from the level record, new
// vindels from the level's generator with no chain ready (each is redrawn while it would
// complete a run), then ill vindels and grass scattered at random. One initialiser per family of
// level kinds.
//
// Shares: a share s of n things is (int)(s * n + 0.5). Random picks take index rand() % length
// from candidates collected row by row and remove them. A record with fewer flag words than
// width x height has holes (flag word 0) in place of the missing ones.
#include <cstdint>

#include "game/rules/Board.h"
#include "game/rules/LevelRecord.h"

namespace dravo {
namespace vindels {

class CellGenerator;

class BoardIniter {
 public:
  // Both borrowed; they outlive the initialiser.
  BoardIniter(const LevelRecord& record, CellGenerator& generator) : record_(record), generator_(generator) {}
  virtual ~BoardIniter();
  virtual void init(Board& board) = 0;

 protected:
  const LevelRecord& record_;
  CellGenerator& generator_;
};

// The gather and survival levels'.
class SimpleBoardIniter : public BoardIniter {
 public:
  using BoardIniter::BoardIniter;
  void init(Board& board) override;
};

// The simple board, then the "percent" share of present, non-grass cells under weed (any cover
// they had is replaced); ill vindels are chosen again so that no covered one starts ill.
class WeedBoardIniter : public BoardIniter {
 public:
  using BoardIniter::BoardIniter;
  void init(Board& board) override;
};

// As the weed initialiser, with web.
class WebBoardIniter : public BoardIniter {
 public:
  using BoardIniter::BoardIniter;
  void init(Board& board) override;
};

// The first draw is the fairy kind: fairy cells hold it under weed, other cells are redrawn
// while they have it, at most 20 times (a generator with no other kind cannot do better).
class FairyBoardIniter : public BoardIniter {
 public:
  using BoardIniter::BoardIniter;
  void init(Board& board) override;
};

// The simple board; then, when the puzzle map has as many values as the board has flag words,
// the picture's vindels in random order on its cells and holes outside it.
class PuzzleBoardIniter : public BoardIniter {
 public:
  using BoardIniter::BoardIniter;
  void init(Board& board) override;
};

// A cell from the generator with the flag word: no vindel on a hole or a cell that starts
// empty, ice or born ice by the flags, and the record's local bonus for the position.
Cell make_initial_cell(CellGenerator& generator, int32_t flag_word, const BoardRecord& board, const Position& p);

// Stores the cell, then gives it new kinds from the generator while it completes a run with
// the vindels placed before it, at most 20 times (the 20th kind stays). Holes and cells that
// start empty are not redrawn.
void place_cell_without_match(int32_t column, int32_t row, Board& board, const Cell& cell, CellGenerator& generator);

// Heals every ill vindel, then makes the "ill" share of present, uncovered, non-grass cells ill
// with the record's "turns_to_ill" as their age.
void scatter_ill_cells(Board& board, const LevelRecord& record);

// Turns the "grass" share of present, uncovered, healthy cells without a bonus into grass.
void scatter_grass_cells(Board& board, const LevelRecord& record);

}  // namespace vindels
}  // namespace dravo
