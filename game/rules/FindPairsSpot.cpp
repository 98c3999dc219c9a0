/*
 * Keeps the spots in one vector, row by row, and carries them to and from a saved record. Column
 * and row turn into an index and back through width_, so the vector and the width have to change
 * together, as reset() and load() do. The reader and the writer of a spot must agree on the order
 * of its three integers.
 */
#include "game/rules/FindPairsSpot.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "dravo/ErrorInfo.h"
#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/FindPairsLevel.h"

namespace dravo {
namespace vindels {

void FindPairsSpotGrid::reset(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  spots_.clear();
  // Multiplied in 64 bits, since 65536 x 65536 would overflow 32. A side of zero or less gives no
  // spots.
  const int64_t count = width > 0 && height > 0 ? int64_t{width} * height : 0;
  for (int64_t i = 0; i < count; ++i) spots_.push_back(boost::make_shared<FindPairsSpot>());
}

const FindPairsSpotPtr& FindPairsSpotGrid::spot_at(int32_t column, int32_t row) const {
  // With width 4, column 1 of row 2 is index 9. Only the index is checked, so callers keep the
  // column below the width: column 5 of row 0 lands on column 1 of row 1.
  const int64_t index = int64_t{column} + int64_t{row} * width_;
  if (index < 0 || index >= static_cast<int64_t>(spots_.size())) throw std::out_of_range("vector");
  return spots_[static_cast<size_t>(index)];
}

bool FindPairsSpotGrid::position_of(const FindPairsSpot* spot, int32_t& column, int32_t& row) const {
  if (width_ <= 0) return false;
  for (size_t i = 0; i < spots_.size(); ++i) {
    if (spots_[i].get() != spot) continue;
    // The reverse of spot_at(): index 9 at width 4 gives column 1, row 2. Both outputs stay
    // untouched when the spot is not found.
    column = static_cast<int32_t>(i % static_cast<size_t>(width_));
    row = static_cast<int32_t>(i / static_cast<size_t>(width_));
    return true;
  }
  return false;
}

void write_find_pairs_spot(io::OStream& out, const FindPairsSpot& spot) {
  out.write_int32(0);
  out.write_int32(spot.picture());
  out.write_int32(spot.open());
}

void read_find_pairs_spot(io::IStream& in, FindPairsSpot& spot) {
  int32_t ignored = 0;
  int32_t picture = spot.picture();
  int32_t open = spot.open();
  in.read_int32(ignored);
  in.read_int32(picture);
  in.read_int32(open);
  spot.set_picture(picture);
  spot.set_open(open);
}

void FindPairsSpotGrid::save(io::OStream& out) const {
  out.write_int32(0);
  out.write_int32(width_);
  out.write_int32(height_);
  // Follows from width and height, but load() compares it with their product to detect a damaged
  // record.
  out.write_int32(static_cast<int32_t>(spots_.size()));
  for (const FindPairsSpotPtr& spot : spots_) write_find_pairs_spot(out, *spot);
}

void FindPairsSpotGrid::load(io::IStream& in) {
  int32_t ignored = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t count = 0;
  in.read_int32(ignored);
  in.read_int32(width);
  in.read_int32(height);
  if (!in.read_int32(count) || !in.readable()) return;
  // A grid whose size disagrees with its spots would send every later index off the grid, and
  // one with an empty side has rows or columns that every frame walks with nothing in them.
  if (!FindPairsLevel::is_playable_board(width, height) || int64_t{width} * height != count) {
    const TextualErrorInfo info("spot grid size is not a playable board or does not match its spot count");
    in.set_state(io::Stream::fail_bit, &info);
    return;
  }
  // A spot is three 4-byte integers, so 16 spots need 192 bytes left in the stream.
  if (!in.check_count(count, 12)) return;
  std::vector<FindPairsSpotPtr> spots;
  for (int32_t i = 0; i < count && in.readable(); ++i) {
    spots.push_back(boost::make_shared<FindPairsSpot>());
    read_find_pairs_spot(in, *spots.back());
  }
  if (!in.readable()) return;
  // Replaced only after every spot was read. Pointers held from the former grid stay valid, but
  // position_of() no longer finds them.
  spots_ = std::move(spots);
  width_ = width;
  height_ = height;
}

void write_spot_grid(io::OStream& out, const FindPairsSpotGrid& grid) { grid.save(out); }

void read_spot_grid(io::IStream& in, FindPairsSpotGrid& grid) { grid.load(in); }

}  // namespace vindels
}  // namespace dravo
