#pragma once
// The drawings the art generator combines: the eight vindel kinds with their faces and
// states, the cell covers, stars, panels and plates, all in the palette of Svg.h.
#include <string>

#include "Svg.h"

namespace artgen {

constexpr int kKinds = 8;
// Colour-blind-safe kind colours, in kind order.
extern const char* const kKindColours[kKinds];

enum class VindelState { kNormal, kIll, kDead };
enum class Mood { kHappy, kSad };

// The outline of a kind (circle, triangle, star, square, drop, diamond, heart, hexagon) around
// the centre with nominal radius r, as an element without its paint ("<path d=...").
std::string KindShape(int kind, double cx, double cy, double r);
// An n-pointed star element.
std::string StarShape(double cx, double cy, double outer, double inner, int points, double degrees = 0);
std::string RoundRectShape(double x, double y, double w, double h, double radius);

// A vindel: gradient body, one top-left highlight, ink outline, face by mood; ill vindels are
// spotted, dead ones grey with crossed eyes.
void Vindel(Svg& svg, int kind, VindelState state, Mood mood, double cx, double cy, double r);

// Cell covers, drawn over a cell of the given size.
void Weed(Svg& svg, double w, double h);
void Web(Svg& svg, double w, double h);
void Ice(Svg& svg, double w, double h, bool born);
void Butterfly(Svg& svg, double cx, double cy, double size, const std::string& colour);

// A parchment panel with a wood rim and a highlight along its top-left.
void Panel(Svg& svg, double x, double y, double w, double h, double radius = 14);
// A raised plate (button face) in the given colour.
void Plate(Svg& svg, double x, double y, double w, double h, const std::string& colour);

}  // namespace artgen
