#pragma once
// Collects the points of the scored cells of one step and shows them at its first update as
// floating numbers, one per cell, each rising 50 pixels from the cell's centre; then it has
// finished. Points one cell earns twice before that update show as one sum, at the point of
// its first scoring.
#include <boost/shared_ptr.hpp>
#include <map>

#include "game/rules/BoardPresentation.h"

namespace dravo {
namespace vindels {

class FloatPointsFont;
class FloatStringForSubmitController;

class DefferedAddFloatPoints : public FloatPointsDisplay {
 public:
  // The numbers go to the float strings in the font; both borrowed, outliving this one.
  DefferedAddFloatPoints(FloatStringForSubmitController& strings, const FloatPointsFont& font);

  void add_points(int32_t points, ScreenPoint point, const Position& p) override;
  // Every pending number in position order (column, then row), then finished.
  void update(float dt) override;

 private:
  struct Pending {
    int32_t points;
    ScreenPoint point;
  };
  struct ColumnFirst {
    bool operator()(const Position& a, const Position& b) const {
      return a.column != b.column ? a.column < b.column : a.row < b.row;
    }
  };

  std::map<Position, Pending, ColumnFirst> pending_;
  FloatStringForSubmitController& strings_;
  const FloatPointsFont& font_;
};

}  // namespace vindels
}  // namespace dravo
