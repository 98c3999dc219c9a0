/*
 * Reads an image into an ordered list of points and lets callers look up, extend, shift and turn
 * that list. The scan draws the image on a blank canvas, collects the non-zero pixels row by row
 * and sorts them by colour when there is more than one. Later edits change the points only; width
 * and height stay those of the scanned image.
 */
#include "dravo/kite/PositionsPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dravo/Throw.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {

namespace {

struct ColouredPixel {
  uint32_t colour;
  PositionsPath::Point point;
};

}  // namespace

PositionsPath::PositionsPath(Kite::Image* image) {
  if (image != nullptr) scan_image(image);
}

const PositionsPath::Point& PositionsPath::position(int32_t index) const {
  if (index < 0 || index >= size()) {
    throw_with_location<std::runtime_error>(SourceLocation{__FILE__, 225, "dravo::kite::PositionsPath::position"},
                                            "Attempt to take non-existent positions-path's position");
  }
  return points_[static_cast<size_t>(index)];
}

void PositionsPath::insert_front(const Point& point) { points_.insert(points_.begin(), point); }

void PositionsPath::translate(const math::Vector2<int>& offset) {
  for (Point& p : points_) p += offset;
}

// The angle is in radians: a quarter turn about (0, 0) takes (10, 0) to (0, 10). Each call stores
// whole pixels again, so many small turns gather rounding error that one large turn does not.
void PositionsPath::rotate(float angle, const Point& centre) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float cx = static_cast<float>(centre.x);
  const float cy = static_cast<float>(centre.y);
  for (Point& p : points_) {
    const float dx = static_cast<float>(p.x) - cx;
    const float dy = static_cast<float>(p.y) - cy;
    const float x = cx + dx * c - dy * s;
    const float y = cy + dy * c + dx * s;
    p.x = static_cast<int>(x + 0.5f);
    p.y = static_cast<int>(y + 0.5f);
  }
}

void PositionsPath::scan_image(Kite::Image* image) {
  width_ = image->GetWidth();
  height_ = image->GetHeight();
  points_.clear();
  if (width_ <= 0 || height_ <= 0) return;

  // Drawn into a cleared copy so that whatever kind of image it is, untouched pixels read 0.
  Kite::MemoryImage canvas(nullptr);
  canvas.Create(width_, height_);
  canvas.Clear();
  {
    // The inner scope ends the Graphics before the canvas pixels are read.
    Kite::Graphics g(&canvas);
    g.DrawImage(image, 0, 0);
  }
  const uint32_t* bits = canvas.GetPixels();

  std::vector<ColouredPixel> pixels;
  // An image of one colour keeps its row order. With colour 5 at (0, 0) and (1, 0) and colour 3 at
  // (2, 0), the path is (2, 0), (1, 0), (0, 0).
  bool one_colour = true;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t colour = bits[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
      if (colour == 0) continue;
      if (!pixels.empty() && pixels.front().colour != colour) one_colour = false;
      pixels.push_back({colour, Point(x, y)});
    }
  }
  if (!one_colour) {
    // Designers rely on equal colours coming out in the reverse of their row order.
    std::reverse(pixels.begin(), pixels.end());
    // The sort must be stable, or the reversed order among equal colours would be lost. Colours
    // compare as whole unsigned 32-bit values.
    std::stable_sort(pixels.begin(), pixels.end(),
                     [](const ColouredPixel& a, const ColouredPixel& b) { return a.colour < b.colour; });
  }
  points_.reserve(pixels.size());
  for (const ColouredPixel& p : pixels) points_.push_back(p.point);
}

}  // namespace kite
}  // namespace dravo
