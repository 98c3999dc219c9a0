#pragma once
// What the find-pairs board shows: the face-down image, each picture's face-up image and the
// skin key of its turning animation, and the screen position of every spot. Positions come
// from the level's layout or from the board's positions file, which wins; spots moved with the
// layout tool are written back to it when the skin goes.
//
// The positions file is "data/find_pairs/boards/<location>_<index>": read from the user's data
// folder first, then from the installation; written only to the user's data folder.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

struct SpotPoint {
  int32_t x = 0;
  int32_t y = 0;
};
inline bool operator==(const SpotPoint& a, const SpotPoint& b) { return a.x == b.x && a.y == b.y; }

// (column, row) to screen point, in column, then row order.
using SpotPositionMap = std::map<std::pair<int32_t, int32_t>, SpotPoint>;

// The entry count, then per entry column, row, x, y. Reading clears the map, bounds the count
// by the bytes left and stops when the stream fails (what was read stays).
void write_spot_positions(io::OStream& out, const SpotPositionMap& positions);
void read_spot_positions(io::IStream& in, SpotPositionMap& positions);

// The spots' positions and their file.
class FindPairsSpotPositions {
 public:
  // The file's relative path; empty (no file read or written) for a location name that could
  // leave the folder ("/", "\" or "..").
  static std::string file_path(const std::string& location, int32_t index);

  // Reads the file when one exists. A damaged file is reported and kept aside, and so is a
  // folder or FIFO in the user's file's place; the level's layout places the spots. A user's
  // file that cannot be read for now (its mode, no descriptor left, a failing disk) is reported
  // and left as it is: the installation's file places the spots, and no save of the run
  // replaces the user's.
  explicit FindPairsSpotPositions(const std::string& relative_path);
  // Writes the file when a position was dragged.
  ~FindPairsSpotPositions();
  FindPairsSpotPositions(const FindPairsSpotPositions&) = delete;
  FindPairsSpotPositions& operator=(const FindPairsSpotPositions&) = delete;

  // (0, 0) for a spot without position.
  SpotPoint spot_position(int32_t column, int32_t row) const;
  // Ignored once the file was read.
  void set_default_position(int32_t column, int32_t row, SpotPoint point);
  // A dragged spot: stored, and the file is written when the skin goes.
  void set_position(int32_t column, int32_t row, SpotPoint point);
  // Writes the file now (whole, through a temporary file); false when it could not be, or
  // when the run left the user's file unread.
  bool save() const;

  bool loaded() const { return loaded_; }
  bool changed() const { return changed_; }
  const SpotPositionMap& positions() const { return positions_; }
  std::string user_file() const;

 private:
  // True when the whole file was read.
  bool load_(const std::string& bytes);

  std::string relative_path_;
  SpotPositionMap positions_;
  bool loaded_ = false;
  bool changed_ = false;
};

class FindPairsSkin : public FindPairsSpotPositions {
 public:
  static constexpr int32_t kPictures = 8;

  // Images of "root/find_pairs_skin/<skin name>/closed" and ".../opened/n0" to "n7" from the
  // current skin, which throws for a missing one.
  FindPairsSkin(const std::string& skin_name, const std::string& location, int32_t index);
  // A skin without pictures whose spots measure width x height, for a presentation that draws
  // nothing; its positions file is the same.
  FindPairsSkin(const std::string& location, int32_t index, int32_t spot_width, int32_t spot_height);

  Kite::Image* closed_image() const { return closed_; }
  // None for a picture without image (8 included).
  Kite::Image* opened_image(int32_t picture) const;
  // The face of a found pair (".../found/n0" to "n7"; the opened face where the skin has none);
  // none for a picture without image.
  Kite::Image* found_image(int32_t picture) const;
  // The skin key of the picture's turning animation; empty for a picture without one.
  std::string rotate_key(int32_t picture) const;
  // A new turning animation of the picture, set up from its rotate key; empty for a picture
  // without one. Played forward to open a spot and backward to close it.
  boost::shared_ptr<kite::AnimationSpot> make_rotate_animation(int32_t picture) const;
  int32_t spot_width() const { return width_; }
  int32_t spot_height() const { return height_; }

 private:
  Kite::Image* closed_ = nullptr;
  std::map<int32_t, Kite::Image*> opened_;
  std::map<int32_t, Kite::Image*> found_;
  std::map<int32_t, std::string> rotate_keys_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace vindels
}  // namespace dravo
