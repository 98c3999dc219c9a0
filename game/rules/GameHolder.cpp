/*
 * Saves the holder as a single zero and, on loading, reads that number and discards it.
 */
#include "game/rules/GameHolder.h"

#include "dravo/stream.h"

namespace dravo {
namespace vindels {

void GameHolder::save(io::OStream& out) const { out.write_int32(0); }

void GameHolder::load(io::IStream& in) {
  int32_t ignored = 0;
  in.read_int32(ignored);
}

}  // namespace vindels
}  // namespace dravo
