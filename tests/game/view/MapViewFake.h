#pragma once
// A map of a given size seen through an 800 x 600 screen, for the scroller and the navigator:
// it clamps as the map screen does and records every placement.
#include <vector>

#include "game/view/MapView.h"

namespace vindels_test {

class FakeMapView : public dravo::vindels::MapView {
 public:
  using Point = dravo::math::Point2<int>;

  FakeMapView(int width = 1600, int height = 1200) : width_(width), height_(height) {}

  Point view_centre() const override { return centre; }
  void clamp_view_centre(Point& p) const override {
    if (p.x < kScreenWidth / 2) p.x = kScreenWidth / 2;
    if (p.y < kScreenHeight / 2) p.y = kScreenHeight / 2;
    if (p.x > width_ - kScreenWidth / 2) p.x = width_ - kScreenWidth / 2;
    if (p.y > height_ - kScreenHeight / 2) p.y = height_ - kScreenHeight / 2;
  }
  void scroll_to(const Point& p) override {
    centre = p;
    clamp_view_centre(centre);
    placements.push_back(centre);
  }

  Point centre{400, 300};
  std::vector<Point> placements;

 private:
  static constexpr int kScreenWidth = 800;
  static constexpr int kScreenHeight = 600;
  int width_;
  int height_;
};

}  // namespace vindels_test
