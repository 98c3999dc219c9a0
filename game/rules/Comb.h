#pragma once
// Combs: fixed patterns of three to seven cells whose vindels must be of prescribed kinds. The
// level keeps the active ones (the combs the bouquet buyers ask for); the submit step asks
// where they are formed and takes them off the board.
//
// Four kinds: small (a triangle of A), quadro (a vertical rhombus: A on top and bottom, B side
// by side between), penta (a centre B and its four diagonal neighbours A) and large (a centre C
// and its ring A, B, A, B, A, B clockwise from the upper left).
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/Object.h"
#include "game/rules/GameHolder.h"
#include "game/rules/Position.h"

namespace Kite {
class Graphics;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Board;
class BoardViewState;

using Placement = PositionList;

class Comb : public io::Object {
 public:
  // Kinds not given are none (9), as in a comb the factories make before reading it back.
  explicit Comb(int32_t a = 9, int32_t b = 9, int32_t c = 9) : a_(a), b_(b), c_(c) {}
  ~Comb() override;

  // Version 0, the kinds the comb prescribes (A; A, B; or A, B, C), then the game holder as a
  // counted reference (empty once the game is gone). Reading keeps the holder alive as long
  // as the stream; the picture is not stored.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // Replaces the list by every placement of the shape on the board, anchors row by row from the
  // top and left to right, cells in the shape's order. A cell matches when its view is idle,
  // its vindel is not dead and its kind is the prescribed one; covers and flags do not count.
  virtual void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const = 0;
  // Same kind of comb with the same kinds in the same places.
  virtual bool equals(const Comb& other) const = 0;
  // "small", "quadro", "penta" or "large".
  virtual const char* kind_name() const = 0;
  // The kind's price from the level descriptions' "root/comb_price" (0 when missing).
  int32_t price() const;

  int32_t kind_a() const { return a_; }
  int32_t kind_b() const { return b_; }
  int32_t kind_c() const { return c_; }
  void set_kinds(int32_t a, int32_t b, int32_t c) {
    a_ = a;
    b_ = b;
    c_ = c;
  }

  // The way to the game, and through it to the current level's cell skin.
  const boost::weak_ptr<GameHolder>& game() const { return game_; }
  void set_game(const boost::weak_ptr<GameHolder>& game) { game_ = game; }

  // The picture: the healthy images of the prescribed kinds laid out as the cells of the shape
  // lie on the current level's board, scaled by the skin's comb scale. Without a live game, a
  // current level or a skin image of every kind, the picture is left empty.
  void build_image();
  const boost::shared_ptr<Kite::MemoryImage>& picture() const { return picture_; }
  void set_picture(const boost::shared_ptr<Kite::MemoryImage>& picture) { picture_ = picture; }
  // The picture's size; 0 without a picture.
  int32_t width() const;
  int32_t height() const;
  // The picture at (0, 0) of the context (the caller translates); nothing without a picture.
  void draw(Kite::Graphics& g) const;

 protected:
  // How many of A, B, C the kind prescribes.
  virtual int32_t kind_count() const = 0;

  // One kind image at a board cell's place; which of A, B, C as 0, 1, 2.
  struct PictureCell {
    int32_t kind;
    int32_t column;
    int32_t row;
  };
  struct PicturePlan {
    std::vector<PictureCell> cells;  // in drawing order
    PictureCell right;               // its x plus its image's width is the picture's width
    PictureCell bottom;              // its y plus its image's height is the picture's height
    bool shift_half_cell;            // x reduced by half a cell width
  };
  virtual PicturePlan picture_plan() const = 0;

  bool same_kinds(const Comb& other) const { return a_ == other.a_ && b_ == other.b_ && c_ == other.c_; }

  int32_t a_;
  int32_t b_;
  int32_t c_;
  boost::weak_ptr<GameHolder> game_;
  boost::shared_ptr<Kite::MemoryImage> picture_;
};

// A triangle of A, pointing up or down.
class SmallComb : public Comb {
 public:
  explicit SmallComb(int32_t a = 9) : Comb(a) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "small"; }

 protected:
  int32_t kind_count() const override { return 1; }
  PicturePlan picture_plan() const override;
};

class QuadroComb : public Comb {
 public:
  QuadroComb(int32_t a = 9, int32_t b = 9) : Comb(a, b) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "quadro"; }

 protected:
  int32_t kind_count() const override { return 2; }
  PicturePlan picture_plan() const override;
};

class PentaComb : public Comb {
 public:
  PentaComb(int32_t a = 9, int32_t b = 9) : Comb(a, b) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "penta"; }

 protected:
  int32_t kind_count() const override { return 2; }
  PicturePlan picture_plan() const override;
};

class LargeComb : public Comb {
 public:
  LargeComb(int32_t a = 9, int32_t b = 9, int32_t c = 9) : Comb(a, b, c) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "large"; }

 protected:
  int32_t kind_count() const override { return 3; }
  PicturePlan picture_plan() const override;
};

// The four prices, small, quadro, penta, large; read from the level descriptions on first use
// and kept until exit.
struct CombPrices {
  int32_t small = 0;
  int32_t quadro = 0;
  int32_t penta = 0;
  int32_t large = 0;
};
const CombPrices& comb_prices();
// Reads the prices of a level descriptions file: zeros for a missing file, element or value.
CombPrices read_comb_prices(const std::string& levels_path);

// Comb references through the stream's shared-pointer registry: a comb that several holders
// share is written once and read back as one comb. An empty reference reads as empty; the
// pointer is left as it was when the stream fails.
void write_comb_ref(io::OStream& out, const boost::shared_ptr<Comb>& comb);
void read_comb_ref(io::IStream& in, boost::shared_ptr<Comb>& comb);

}  // namespace vindels
}  // namespace dravo
