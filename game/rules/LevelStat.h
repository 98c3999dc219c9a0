#pragma once
// The counters of the level being played; added into the game's totals when the level ends.
#include <algorithm>
#include <cstdint>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

struct LevelStat {
  void add_points(int32_t n) { points += n; }
  void add_extra_points(int32_t n) { extra_points += n; }
  void count_move() { ++moves; }
  // Keeps the highest chain number reached.
  void note_chain(int32_t k) { best_chain = std::max(best_chain, k); }
  void count_comb() { ++combs; }
  void count_butterfly() { ++butterflies; }

  int32_t points = 0;
  int32_t extra_points = 0;
  int32_t moves = 0;
  int32_t best_chain = 0;
  int32_t combs = 0;
  int32_t butterflies = 0;
};

// Version 0 and the six counters in the order above. A short record fails the stream and
// leaves the counters as they were.
void write_level_stat(io::OStream& out, const LevelStat& stat);
bool read_level_stat(io::IStream& in, LevelStat& stat);

}  // namespace vindels
}  // namespace dravo
