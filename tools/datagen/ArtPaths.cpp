#include "ArtPaths.h"

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "framework/graphics/ImageLib.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
using Curve = std::function<std::pair<double, double>(double)>;

// The value of the n-th point: every channel counts within 1..255, never 0. The game reads a
// path by drawing it over a clear canvas, which gives each channel of an opaque pixel one less
// (0 stays 0): channels that reached 0 would meet those at 1, and points of equal value come
// out in the reverse of their row order, a trail that jumps to and fro across the image.
uint32_t PointValue(uint32_t n) {
  return 0xFF000000u | (1 + n / (255 * 255)) << 16 | (1 + n / 255 % 255) << 8 | (1 + n % 255);
}

// Samples the curve finely and keeps each pixel once, in the order first reached; a curve that
// came back to a pixel already taken would scramble the order, so those visits are dropped.
bool WritePath(const std::string& file, int width, int height, const Curve& curve) {
  ImageLib::Image image(width, height);
  std::set<std::pair<int, int>> taken;
  uint32_t points = 0;
  for (int i = 0; i <= 20000; ++i) {
    auto [fx, fy] = curve(i / 20000.0);
    int x = static_cast<int>(std::lround(fx)), y = static_cast<int>(std::lround(fy));
    if (x < 0 || y < 0 || x >= width || y >= height || !taken.insert({x, y}).second) continue;
    image.bits[static_cast<size_t>(y) * width + x] = PointValue(points++);
  }
  return ImageLib::SavePng(file, image);
}

}  // namespace

bool WritePaths(const std::string& folder) {
  // A whirl star: an outward spiral of two turns.
  bool ok = WritePath(folder + "/whirl_path.png", 121, 121, [](double t) {
    double a = t * 4 * kPi, r = 4 + 54 * t;
    return std::make_pair(60 + r * std::cos(a), 60 + r * std::sin(a));
  });
  // The whirl's walk: a wide wave from the middle of the screen toward its lower right.
  ok &= WritePath(folder + "/whirl_walk_path.png", 800, 600,
                  [](double t) { return std::make_pair(400 + 380 * t, 300 + 200 * t + 90 * std::sin(t * 3 * kPi)); });
  // A comb's flight to its buyer: a rising arc, then a straight last leg.
  ok &= WritePath(folder + "/comb_path.png", 401, 301, [](double t) {
    if (t < 0.6) {
      double u = t / 0.6, a = kPi * (1 - u);
      return std::make_pair(150 + 150 * std::cos(a), 280 - 200 * std::sin(a) * (1 - 0.2 * u));
    }
    double u = (t - 0.6) / 0.4;
    return std::make_pair(300 + 100 * u, 280 - 260 * u);
  });
  // Stars behind flying pieces: a small loop-free swirl.
  ok &= WritePath(folder + "/star_path.png", 161, 81,
                  [](double t) { return std::make_pair(10 + 140 * t, 40 + 30 * std::sin(t * 2 * kPi)); });
  return ok;
}

}  // namespace artgen
