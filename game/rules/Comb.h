#pragma once
// Combs: fixed patterns of three to seven cells whose vindels must be of prescribed kinds. The
// level keeps the active ones (the combs the bouquet buyers ask for); the submit step asks
// where they are formed and takes them off the board.
//
// Four kinds: small (a triangle of A), quadro (a vertical rhombus: A on top and bottom, B side
// by side between), penta (a centre B and its four diagonal neighbours A) and large (a centre C
// and its ring A, B, A, B, A, B clockwise from the upper left).
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class Board;
class BoardViewState;

using Placement = PositionList;

class Comb {
 public:
  // Kinds not given are none (9), as in a comb the factories make before reading it back.
  explicit Comb(int32_t a = 9, int32_t b = 9, int32_t c = 9) : a_(a), b_(b), c_(c) {}
  virtual ~Comb();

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

 protected:
  bool same_kinds(const Comb& other) const { return a_ == other.a_ && b_ == other.b_ && c_ == other.c_; }

  int32_t a_;
  int32_t b_;
  int32_t c_;
};

// A triangle of A, pointing up or down.
class SmallComb : public Comb {
 public:
  explicit SmallComb(int32_t a = 9) : Comb(a) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "small"; }
};

class QuadroComb : public Comb {
 public:
  QuadroComb(int32_t a = 9, int32_t b = 9) : Comb(a, b) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "quadro"; }
};

class PentaComb : public Comb {
 public:
  PentaComb(int32_t a = 9, int32_t b = 9) : Comb(a, b) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "penta"; }
};

class LargeComb : public Comb {
 public:
  LargeComb(int32_t a = 9, int32_t b = 9, int32_t c = 9) : Comb(a, b, c) {}
  void find(const Board& board, const BoardViewState& view, std::vector<Placement>& placements) const override;
  bool equals(const Comb& other) const override;
  const char* kind_name() const override { return "large"; }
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

}  // namespace vindels
}  // namespace dravo
