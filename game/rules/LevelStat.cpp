/*
 * Stores the level's counters as a version word and six integers and reads them back in the same
 * order, so both lists must change together.
 */
#include "game/rules/LevelStat.h"

#include "dravo/stream.h"

namespace dravo {
namespace vindels {

void write_level_stat(io::OStream& out, const LevelStat& stat) {
  out.write_int32(0);
  for (int32_t value : {stat.points, stat.extra_points, stat.moves, stat.best_chain, stat.combs, stat.butterflies}) {
    out.write_int32(value);
  }
}

bool read_level_stat(io::IStream& in, LevelStat& stat) {
  int32_t version = 0;
  LevelStat read;
  in.read_int32(version);
  for (int32_t* value :
       {&read.points, &read.extra_points, &read.moves, &read.best_chain, &read.combs, &read.butterflies}) {
    in.read_int32(*value);
  }
  // Values gather in a local copy, assigned only after the whole record was read.
  if (!in.readable()) return false;
  stat = read;
  return true;
}

}  // namespace vindels
}  // namespace dravo
