/*
 * Builds an SVG document as text in memory. Each shape method formats one element, with its
 * numbers passed through Num and its paint through Style, and appends it to the body by way of
 * Raw, while gradients collect in a separate definitions string. Text joins the two inside the
 * root element and Write saves the result. Later shapes cover earlier ones, so the order of calls
 * is the stacking order, and callers must close each group they begin, as nothing here balances
 * them.
 */
#include "Svg.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace artgen {

// These helpers fill Paint by position, so they depend on its field order: fill, stroke, width,
// opacity.
Paint Filled(const std::string& fill, double opacity) { return Paint{fill, "", 0, opacity}; }
Paint Inked(const std::string& fill, double width) { return Paint{fill, kInk, width, 1}; }
Paint Line(const std::string& stroke, double width, double opacity) { return Paint{"", stroke, width, opacity}; }

// Rounds to two decimals and trims: 3.50 becomes "3.5" and 12.00 becomes "12". Trimming zeros
// stops at the point, so 100 keeps its own. A tiny negative such as -0.001 ends as "-0" and is
// turned into "0".
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Needs a leading "#" and six hex digits. With amount in -1..1 each channel stays in 0..255, so
// two digits suffice: 0x2B (43) at 0.5 gives 43 + 106 = 149, or 95 in hex.
std::string Shade(const std::string& colour, double amount) {
  unsigned rgb = static_cast<unsigned>(std::stoul(colour.substr(1), nullptr, 16));
  char text[8];
  int c[3];
  for (int i = 0; i < 3; ++i) {
    double v = (rgb >> (16 - 8 * i)) & 0xFF;
    v = amount >= 0 ? v + (255 - v) * amount : v * (1 + amount);
    c[i] = static_cast<int>(std::lround(v));
  }
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
  return text;
}

std::string Svg::Style(const Paint& p) {
  // "none" is spelled out because SVG fills a shape black when the attribute is missing.
  std::string s = " fill=\"" + (p.fill.empty() ? std::string("none") : p.fill) + "\"";
  if (!p.stroke.empty())
    s += " stroke=\"" + p.stroke + "\" stroke-width=\"" + Num(p.width) +
         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
  if (p.opacity < 1) s += " opacity=\"" + Num(p.opacity) + "\"";
  return s;
}

std::string Svg::Gradient(const std::string& top, const std::string& bottom) {
  // Ids run g0, g1 and so on within one document. NewId counts separately, so its callers need a
  // prefix other than "g".
  std::string id = "g" + std::to_string(gradients_++);
  defs_ += "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
           top + "\"/><stop offset=\"1\" stop-color=\"" + bottom + "\"/></linearGradient>\n";
  return "url(#" + id + ")";
}

void Svg::Rect(double x, double y, double w, double h, double radius, const Paint& paint) {
  Raw("<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" rx=\"" +
      Num(radius) + "\"" + Style(paint) + "/>");
}

void Svg::Circle(double cx, double cy, double r, const Paint& paint) {
  Raw("<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"" + Style(paint) + "/>");
}

void Svg::Ellipse(double cx, double cy, double rx, double ry, const Paint& paint) {
  Raw("<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) + "\"" +
      Style(paint) + "/>");
}

void Svg::Polygon(const std::vector<double>& xy, const Paint& paint) {
  std::string points;
  // Takes the values in x, y pairs; an odd last value is ignored.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) points += (i ? " " : "") + Num(xy[i]) + "," + Num(xy[i + 1]);
  Raw("<polygon points=\"" + points + "\"" + Style(paint) + "/>");
}

void Svg::Path(const std::string& d, const Paint& paint) { Raw("<path d=\"" + d + "\"" + Style(paint) + "/>"); }

void Svg::BeginGroup(double dx, double dy, double degrees, double scale, double opacity) {
  // SVG applies the rightmost transform first: shapes are scaled, then rotated about the group's
  // origin, then moved.
  std::string g = "<g transform=\"translate(" + Num(dx) + " " + Num(dy) + ")";
  if (degrees != 0) g += " rotate(" + Num(degrees) + ")";
  if (scale != 1) g += " scale(" + Num(scale) + ")";
  g += "\"";
  if (opacity < 1) g += " opacity=\"" + Num(opacity) + "\"";
  Raw(g + ">");
}

void Svg::EndGroup() { Raw("</g>"); }

std::string Svg::Text() const {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
         std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " + std::to_string(height_) +
         "\">\n<defs>\n" + defs_ + "</defs>\n" + body_ + "</svg>\n";
}

bool Svg::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << Text();
  return out.good();
}

}  // namespace artgen
