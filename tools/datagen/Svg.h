#pragma once
// A small writer of SVG documents for the art generator: shapes in the palette's style (ink
// outlines, flat fills, at most two gradient stops) appended as text, written out whole.
#include <string>
#include <vector>

namespace artgen {

// The palette: outlines, panels, wood, meadow, gold and rose.
constexpr const char* kInk = "#2B2340";
constexpr const char* kParchment = "#F6E8C3";
constexpr const char* kWood = "#9A6132";
constexpr const char* kMeadow = "#5DA35A";
constexpr const char* kGold = "#F5B83D";
constexpr const char* kRose = "#E86F7E";
constexpr int kOutline = 3;

// How a shape is painted; an empty fill or stroke is "none".
struct Paint {
  std::string fill;
  std::string stroke;
  double width = 0;
  double opacity = 1;
};
Paint Filled(const std::string& fill, double opacity = 1);
Paint Inked(const std::string& fill, double width = kOutline);
Paint Line(const std::string& stroke, double width, double opacity = 1);

std::string Num(double v);
// "#RRGGBB" mixed toward white (amount > 0) or black (amount < 0).
std::string Shade(const std::string& colour, double amount);

class Svg {
 public:
  Svg(int width, int height) : width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

  // A vertical two-stop gradient; the answer is its paint ("url(#gN)").
  std::string Gradient(const std::string& top, const std::string& bottom);
  void Rect(double x, double y, double w, double h, double radius, const Paint& paint);
  void Circle(double cx, double cy, double r, const Paint& paint);
  void Ellipse(double cx, double cy, double rx, double ry, const Paint& paint);
  void Polygon(const std::vector<double>& xy, const Paint& paint);
  void Path(const std::string& d, const Paint& paint);
  // Following shapes are drawn moved, rotated (degrees about the new origin) and scaled.
  void BeginGroup(double dx, double dy, double degrees = 0, double scale = 1, double opacity = 1);
  void EndGroup();
  void Raw(const std::string& element) { body_ += element + "\n"; }
  // An id of its own in this document, for clip paths.
  std::string NewId(const std::string& prefix) { return prefix + std::to_string(ids_++); }

  std::string Text() const;
  // False when the file cannot be written; the folders must exist.
  bool Write(const std::string& path) const;

 private:
  static std::string Style(const Paint& paint);
  int width_, height_;
  std::string defs_, body_;
  int gradients_ = 0;
  int ids_ = 0;
};

}  // namespace artgen
