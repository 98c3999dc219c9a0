/*
 * Picks the kinds a level plays with and makes cells from them. The constructor thins the full set
 * at random, and generate() and write() then work from that list until read() replaces it with a
 * saved one.
 */
#include "game/rules/CellGenerator.h"

#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {

CellGenerator::~CellGenerator() = default;

SimpleCellGenerator::SimpleCellGenerator(int32_t vindels_count) {
  for (int32_t kind = 0; kind < 8; ++kind) kinds_.push_back(kind);
  // The signed 64-bit comparison lets a negative count drop all eight kinds. A count of 5 takes
  // three draws, among 8, 7 and 6 kinds.
  while (!kinds_.empty() && static_cast<int64_t>(kinds_.size()) > vindels_count) {
    kinds_.erase(kinds_.begin() + crt::rand() % static_cast<int>(kinds_.size()));
  }
}

void SimpleCellGenerator::get_kinds(std::vector<int32_t>& kinds) const { kinds = kinds_; }

Cell SimpleCellGenerator::generate() {
  if (kinds_.empty()) return Cell();
  return Cell(kinds_[static_cast<std::size_t>(crt::rand() % static_cast<int>(kinds_.size()))]);
}

void SimpleCellGenerator::write(io::OStream& out) const {
  out.write_int32(0);
  out.write_int32(static_cast<int32_t>(kinds_.size()));
  for (int32_t kind : kinds_) out.write_int32(kind);
}

void SimpleCellGenerator::read(io::IStream& in) {
  kinds_.clear();
  int32_t version = 0;
  int32_t count = 0;
  if (!in.read_int32(version) || !read_list_count(in, count, 4)) return;
  for (int32_t i = 0; i < count; ++i) {
    int32_t kind = 0;
    if (!in.read_int32(kind)) in.throw_by_mask();
    if (!in.readable()) return;
    kinds_.push_back(kind);
  }
}

}  // namespace vindels
}  // namespace dravo
