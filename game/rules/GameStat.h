#pragma once
// The game's statistics and scoring: every chain of three or more cells and every comb gives each
// of its cells points, which go to the game, to the current level's statistics and float at the
// cell. It also keeps the play time and the totals of the finished levels.
//
// Registers itself with the game's dispatcher on construction and leaves it on destruction; the
// game is borrowed and outlives it.
#include <cstdint>
#include <functional>

#include "game/rules/GameEvents.h"
#include "game/rules/LevelStat.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class GameServices;

// Points of one cell of a chain of n cells taken as chain number k after a move: base + 5n - 10,
// base being (5k - 5) / n + 0.5 truncated; 3 less for an ill cell.
int32_t chain_cell_points(int32_t chain_number, int32_t cell_count, bool ill);

class GameStat : public GameEventsListener {
 public:
  explicit GameStat(GameServices& game);
  GameStat(const GameStat&) = delete;
  GameStat& operator=(const GameStat&) = delete;
  ~GameStat() override;

  // Fewer than three cells score nothing and keep their x2 bonuses. Each x2 cell of the chain
  // doubles every cell's points and loses its bonus; one sound for all of them.
  void on_chain_submitted(BoardController& source, const PositionSet& cells) override;
  // n x 10 points for each of the comb's n cells; no x2, no one-point cells.
  void on_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb,
                         const PositionList& cells) override;

  // The game's points only; the callers add to their level's statistics themselves.
  void add_points(int32_t n) { set_points_(points_ + n); }
  // Also the current level's, when there is one.
  void add_extra_points(int32_t n);
  void add_play_time(float dt) { play_time_ += dt; }
  void clear_points() { set_points_(0); }
  void set_play_time(float seconds) { play_time_ = seconds; }
  // Adds a finished level's counters to the totals; the best chain is a maximum.
  void add_level(const LevelStat& level);

  // The names the front end uses for the same counters.
  int32_t money() const { return extra_points_; }
  void add_money(int32_t n) { add_extra_points(n); }
  // The running money alone (a location's prize): no level's counter changes.
  void set_money(int32_t n) { extra_points_ = n; }
  void add_level_stat(const LevelStat& level) { add_level(level); }

  int32_t points() const { return points_; }
  // Told whenever the points change (the panel that shows them is drawn again); one at a time,
  // an empty one none.
  void watch_points(std::function<void()> watcher) { points_watcher_ = std::move(watcher); }
  int32_t extra_points() const { return extra_points_; }
  float play_time() const { return play_time_; }
  int32_t level_points() const { return totals_.points; }
  int32_t level_extra_points() const { return totals_.extra_points; }
  int32_t moves() const { return totals_.moves; }
  int32_t best_chain() const { return totals_.best_chain; }
  int32_t combs() const { return totals_.combs; }
  int32_t butterflies() const { return totals_.butterflies; }

 private:
  friend void write_game_stat(io::OStream& out, const GameStat& stat);
  friend bool read_game_stat(io::IStream& in, GameStat& stat);

  void score(BoardController& source, const Position& p, int32_t points);
  void set_points_(int32_t points);

  GameServices& game_;
  int32_t points_ = 0;
  std::function<void()> points_watcher_;
  int32_t extra_points_ = 0;
  float play_time_ = 0.0f;
  LevelStat totals_;
};

// Version 0, points, extra points, the level totals (points, extra points, moves, best chain,
// combs, butterflies) and the play time's bit pattern. A short record fails the stream and
// leaves the statistics as they were.
void write_game_stat(io::OStream& out, const GameStat& stat);
bool read_game_stat(io::IStream& in, GameStat& stat);

}  // namespace vindels
}  // namespace dravo
