/*
 * Turns submitted chains and combs into points and keeps the counters that outlast a level. The
 * event handlers work out each cell's points and pass them to score, which updates the game, the
 * floating number and the current level's statistics. The game's points change only through
 * set_points_, so the watcher hears of it. Saving and loading move ten 32-bit values in one shared
 * order.
 */
#include "game/rules/GameStat.h"

#include <cstring>

#include "dravo/stream.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"

namespace dravo {
namespace vindels {

int32_t chain_cell_points(int32_t chain_number, int32_t cell_count, bool ill) {
  // Adding 0.5 before the truncation rounds to the nearest number. Chain 1 of 3 cells gives 0 + 15
  // - 10 = 5 a cell, or 2 for an ill one; chain 3 of 4 cells gives 10 / 4 + 0.5 = 3, so 3 + 20 -
  // 10 = 13. The cell count must not be zero.
  const float base = static_cast<float>(5 * chain_number - 5) / static_cast<float>(cell_count) + 0.5f;
  return static_cast<int32_t>(base) + 5 * cell_count - 10 - (ill ? 3 : 0);
}

GameStat::GameStat(GameServices& game) : game_(game) { game_.events().add_listener(this); }

GameStat::~GameStat() { game_.events().remove_listener(this); }

void GameStat::set_points_(int32_t points) {
  if (points == points_) return;
  points_ = points;
  // Calling an empty std::function throws, so the watcher is tested first.
  if (points_watcher_) points_watcher_();
}

void GameStat::score(BoardController& source, const Position& p, int32_t points) {
  set_points_(points_ + points);
  source.add_float_points(points, p);
  if (BoardLevel* level = game_.current_level()) level->statistics().add_points(points);
}

void GameStat::on_chain_submitted(BoardController& source, const PositionSet& cells) {
  const int32_t n = static_cast<int32_t>(cells.size());
  if (n < 3) return;
  BoardLevel* level = game_.current_level();
  Board& board = source.board();
  // The whole chain is searched for x2 before any cell scores, since the factor also applies to
  // cells that come earlier in the set. Two x2 cells give 4, so the 5 points of a cell in a first
  // chain of three become 20.
  int32_t multiplier = 1;
  for (const Position& p : cells) {
    Cell& cell = board.at(p);
    if (cell.bonus_name != "x2") continue;
    source.submit_strings().add_x2_picture(source.view_centre(p));
    multiplier *= 2;
    cell.bonus_name.clear();
  }
  if (multiplier > 1) game_.sounds().play_sound(sound_name("/board/local_bonus/x2"));
  const int32_t k = source.chain_counter();
  for (const Position& p : cells) {
    int32_t points = chain_cell_points(k, n, board.at(p).state == state_ill);
    // Replaces the points before the multiplier is applied, so such a cell still gives 2 in a
    // chain with one x2.
    if (level && level->cell_scores_one(p)) points = 1;
    score(source, p, points * multiplier);
  }
}

void GameStat::on_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>&, const PositionList& cells) {
  // A comb of 7 cells gives 70 points to each, 490 in all.
  const int32_t points = static_cast<int32_t>(cells.size()) * 10;
  for (const Position& p : cells) score(source, p, points);
}

void GameStat::add_extra_points(int32_t n) {
  extra_points_ += n;
  if (BoardLevel* level = game_.current_level()) level->statistics().add_extra_points(n);
}

void GameStat::add_level(const LevelStat& level) {
  totals_.points += level.points;
  totals_.extra_points += level.extra_points;
  totals_.moves += level.moves;
  totals_.note_chain(level.best_chain);
  totals_.combs += level.combs;
  totals_.butterflies += level.butterflies;
}

void write_game_stat(io::OStream& out, const GameStat& stat) {
  int32_t time_bits = 0;
  // Copies the float's bits unchanged, so the time comes back exactly, without the undefined
  // behaviour of reading a float through an integer pointer.
  std::memcpy(&time_bits, &stat.play_time_, sizeof time_bits);
  const LevelStat& t = stat.totals_;
  for (int32_t value : {0, stat.points_, stat.extra_points_, t.points, t.extra_points, t.moves, t.best_chain, t.combs,
                        t.butterflies, time_bits}) {
    out.write_int32(value);
  }
}

bool read_game_stat(io::IStream& in, GameStat& stat) {
  int32_t version = 0;
  int32_t points = 0;
  int32_t extra = 0;
  int32_t time_bits = 0;
  LevelStat t;
  for (int32_t* value : {&version, &points, &extra, &t.points, &t.extra_points, &t.moves, &t.best_chain, &t.combs,
                         &t.butterflies, &time_bits}) {
    in.read_int32(*value);
  }
  if (!in.readable()) return false;
  // Goes through the setter so that a watcher learns of the loaded points if they differ from the
  // present ones.
  stat.set_points_(points);
  stat.extra_points_ = extra;
  stat.totals_ = t;
  std::memcpy(&stat.play_time_, &time_bits, sizeof time_bits);
  return true;
}

}  // namespace vindels
}  // namespace dravo
