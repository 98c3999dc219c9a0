#pragma once
// The spots of a find-pairs board: a grid of face-down spots, each hiding one of eight pictures
// (0 to 7; 8 before the deal), face up (open 1) or face down (open 0).
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class FindPairsSpot {
 public:
  static constexpr int32_t kNoPicture = 8;

  int32_t picture() const { return picture_; }
  void set_picture(int32_t picture) { picture_ = picture; }
  int32_t open() const { return open_; }
  void set_open(int32_t open) { open_ = open; }

 private:
  int32_t picture_ = kNoPicture;
  int32_t open_ = 0;
};

using FindPairsSpotPtr = boost::shared_ptr<FindPairsSpot>;

class FindPairsSpotGrid {
 public:
  // Width x height new spots, row by row.
  void reset(int32_t width, int32_t height);
  // The spot at index column + row x width; std::out_of_range("vector") at or past the end.
  const FindPairsSpotPtr& spot_at(int32_t column, int32_t row) const;
  // False when the spot is not on the grid; else its column and row.
  bool position_of(const FindPairsSpot* spot, int32_t& column, int32_t& row) const;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const std::vector<FindPairsSpotPtr>& spots() const { return spots_; }

  // Version 0, width, height, the spot count, then every spot in index order. Reading keeps
  // the grid unless the whole record was read and its count is width x height (the stream
  // fails otherwise).
  void save(io::OStream& out) const;
  void load(io::IStream& in);

 private:
  std::vector<FindPairsSpotPtr> spots_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Version 0, picture, open flag.
void write_find_pairs_spot(io::OStream& out, const FindPairsSpot& spot);
void read_find_pairs_spot(io::IStream& in, FindPairsSpot& spot);
void write_spot_grid(io::OStream& out, const FindPairsSpotGrid& grid);
void read_spot_grid(io::IStream& in, FindPairsSpotGrid& grid);

}  // namespace vindels
}  // namespace dravo
