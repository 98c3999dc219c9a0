#include "LayoutRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dravo/kite/gui/Control.h"
#include "framework/app/Widget.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/FadeImageControl.h"
#include "support/ContrastRatio.h"

namespace play {
namespace {

using kite_test::Rgb;
using kite_test::Luminance;
double ratio(const Rgb& a, const Rgb& b) { return kite_test::ContrastRatio(a, b); }

Rgb rgb_of(uint32_t argb) {
  return Rgb{double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF)};
}

// Sums colours for a mean.
struct Mean {
  Rgb sum;
  int count = 0;
  void add(const Rgb& c) {
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
    ++count;
  }
  Rgb value() const { return count ? Rgb{sum.r / count, sum.g / count, sum.b / count} : Rgb{}; }
};

std::string box_text(const Kite::Rect& r) {
  return std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
         std::to_string(r.mHeight);
}

std::string colour_text(const Rgb& c) {
  char text[40];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
  return text;
}

// Pixels of ink a clip may take off a text's edge before the text counts as cut.
constexpr double kCutSlack = 1.5;

bool has_area(const Kite::Rect& r) { return r.mWidth > 0 && r.mHeight > 0; }

bool contains(const Kite::Rect& outer, const Kite::Rect& inner) {
  return inner.mX >= outer.mX && inner.mY >= outer.mY && inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
         inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

// Overlapping, or touching along an edge or at a corner.
bool meet(const Kite::Rect& a, const Kite::Rect& b) {
  return std::max(a.mX, b.mX) <= std::min(a.mX + a.mWidth, b.mX + b.mWidth) &&
         std::max(a.mY, b.mY) <= std::min(a.mY + a.mHeight, b.mY + b.mHeight);
}

std::string text_name(const Layout& layout, const LayoutText& t) {
  return layout.items[static_cast<size_t>(t.item)].name + " \"" + text_key(t.drawn.text) + "\"";
}

// A picture larger than the frame it is scrolled in (the map): it covers its clipping parent.
bool scrolled_inside(const Layout& layout, const LayoutItem& item) {
  if (item.parent < 0) return false;
  const LayoutItem& frame = layout.items[static_cast<size_t>(item.parent)];
  return frame.widget->mClip && contains(item.box, frame.box);
}

void outside_picture(const Layout& layout, std::vector<Fault>& out) {
  const Kite::Rect picture(0, 0, kPictureWidth, kPictureHeight);
  // (A control wholly off the picture is not shown: scrolled away, or slid out.)
  for (const LayoutItem& item : layout.items)
    if (has_area(item.box) && !contains(picture, item.box) && has_area(item.box.Intersection(picture)) &&
        !scrolled_inside(layout, item))
      out.push_back({"outside-picture", item.name, "box " + box_text(item.box)});
}

void pressables_overlap(const Layout& layout, const std::vector<bool>& pressable, std::vector<Fault>& out) {
  const int count = static_cast<int>(layout.items.size());
  for (int a = 0; a < count; ++a)
    for (int b = a + 1; b < count; ++b) {
      const LayoutItem& first = layout.items[static_cast<size_t>(a)];
      const LayoutItem& second = layout.items[static_cast<size_t>(b)];
      // A control's own parts (a list's scroll bar) lie on it by design, and so do balloons on
      // the board they point into.
      if (!pressable[static_cast<size_t>(a)] || !pressable[static_cast<size_t>(b)] || layout.within(b, a)) continue;
      const bool field = first.takes == Takes::field || second.takes == Takes::field;
      if (field && (first.overlay || second.overlay)) continue;
      if (!has_area(first.box) || !has_area(second.box) || !meet(first.box, second.box)) continue;
      out.push_back({"pressables-overlap", first.name + " and " + second.name,
                     "boxes " + box_text(first.box) + " and " + box_text(second.box)});
    }
}

void text_outside_box(const Layout& layout, std::vector<Fault>& out) {
  for (const LayoutText& t : layout.texts) {
    if (!has_area(t.ink)) continue;
    const Kite::Rect box = layout.items[static_cast<size_t>(t.item)].box;
    const Kite::DoubleRect& v = t.drawn.visible;
    // (A glyph's first column of ink standing one pixel before its pen is no layout's fault.)
    const bool cut = t.ink.mX < v.mX - kCutSlack || t.ink.mY < v.mY - kCutSlack ||
                     t.ink.mX + t.ink.mWidth > v.mX + v.mWidth + kCutSlack ||
                     t.ink.mY + t.ink.mHeight > v.mY + v.mHeight + kCutSlack;
    const Kite::Rect slack(box.mX - 1, box.mY - 1, box.mWidth + 2, box.mHeight + 2);
    if (contains(slack, t.ink) && !cut) continue;
    const Kite::Rect shown(static_cast<int>(v.mX), static_cast<int>(v.mY), static_cast<int>(v.mWidth),
                           static_cast<int>(v.mHeight));
    out.push_back({"text-outside-box", text_name(layout, t),
                   "ink " + box_text(t.ink) + " in box " + box_text(box) + (cut ? ", cut to " + box_text(shown) : "")});
  }
}

// The item drawn alone (with what lies under it in the tree) onto a clear picture.
std::vector<uint32_t> drawn_alone(const LayoutItem& item, TextMarks& marks) {
  Kite::MemoryImage picture;
  marks.pause(true);
  picture.Create(kPictureWidth, kPictureHeight);
  picture.Clear();
  {
    Kite::Graphics g(&picture);
    item.control->draw_to(&g, item.box.mX, item.box.mY);
  }
  const uint32_t* pixels = picture.GetPixels();
  std::vector<uint32_t> out(pixels, pixels + static_cast<size_t>(kPictureWidth) * kPictureHeight);
  marks.pause(false);
  return out;
}

// A layer over the whole picture that takes nothing: an effect passing over everything (flying
// vindels, floating points, bursts of stars), not a part of the layout.
bool passes_over(const LayoutItem& item) {
  return item.takes == Takes::nothing && contains(item.box, Kite::Rect(0, 0, kPictureWidth, kPictureHeight));
}

// Whether the later item draws over a fair share of what the goal draws.
bool covers(const LayoutItem& goal, const std::vector<uint32_t>& goal_pixels, const LayoutItem& later,
            TextMarks& marks) {
  const Kite::Rect both =
      goal.box.Intersection(later.box).Intersection(Kite::Rect(0, 0, kPictureWidth, kPictureHeight));
  if (!has_area(both) || !later.control) return false;
  const std::vector<uint32_t> later_pixels = drawn_alone(later, marks);
  int goal_drawn = 0, covered = 0;
  for (int y = goal.box.mY; y < goal.box.mY + goal.box.mHeight; ++y)
    for (int x = goal.box.mX; x < goal.box.mX + goal.box.mWidth; ++x) {
      if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) continue;
      const size_t at = static_cast<size_t>(y) * kPictureWidth + x;
      if ((goal_pixels[at] >> 24) == 0) continue;
      ++goal_drawn;
      if ((later_pixels[at] >> 24) >= 128) ++covered;
    }
  // A glow or an edge may brush the goal; hiding a fiftieth of it is covering it.
  return goal_drawn > 0 && covered * 50 > goal_drawn;
}

void goal_covered(const Layout& layout, TextMarks& marks, std::vector<Fault>& out) {
  const int count = static_cast<int>(layout.items.size());
  for (int g = 0; g < count; ++g) {
    const LayoutItem& goal = layout.items[static_cast<size_t>(g)];
    if (!goal.goal || !goal.control || !has_area(goal.box)) continue;
    const std::vector<uint32_t> goal_pixels = drawn_alone(goal, marks);
    for (int c = g + 1; c < count; ++c) {
      const LayoutItem& later = layout.items[static_cast<size_t>(c)];
      if (layout.within(c, g) || passes_over(later) || !covers(goal, goal_pixels, later, marks)) continue;
      out.push_back({"goal-covered", goal.name + " by " + later.name,
                     "boxes " + box_text(goal.box) + " and " + box_text(later.box)});
    }
  }
}

// Pixels of a cell's box another control may draw over: a fiftieth of it (a glow's edge).
constexpr int kCellSlack = 50;

void covers_board(const Layout& layout, TextMarks& marks, std::vector<Fault>& out) {
  if (layout.cells.empty()) return;
  const int count = static_cast<int>(layout.items.size());
  int board = -1;
  for (int i = 0; i < count && board < 0; ++i)
    if (layout.items[static_cast<size_t>(i)].takes == Takes::field) board = i;
  std::vector<bool> faulted(layout.items.size(), false);
  for (int c = board + 1; c < count; ++c) {
    const LayoutItem& item = layout.items[static_cast<size_t>(c)];
    // The board's own parts, the screen's catchers, effects passing over, and the balloons the
    // player closes.
    if ((board >= 0 && layout.within(c, board)) || item.takes == Takes::root || passes_over(item) || item.overlay ||
        !item.control)
      continue;
    // A part of a control that covers the board is named with it.
    if (item.parent >= 0 && faulted[static_cast<size_t>(item.parent)]) {
      faulted[static_cast<size_t>(c)] = true;
      continue;
    }
    bool meets = false;
    for (const Kite::Rect& cell : layout.cells) meets = meets || has_area(cell.Intersection(item.box));
    if (!meets) continue;
    const std::vector<uint32_t> pixels = drawn_alone(item, marks);
    int hidden = 0;
    Kite::Rect first;
    for (const Kite::Rect& cell : layout.cells) {
      const Kite::Rect both = cell.Intersection(item.box).Intersection(Kite::Rect(0, 0, kPictureWidth, kPictureHeight));
      if (!has_area(both)) continue;
      int covered = 0;
      for (int y = both.mY; y < both.mY + both.mHeight; ++y)
        for (int x = both.mX; x < both.mX + both.mWidth; ++x)
          covered += (pixels[static_cast<size_t>(y) * kPictureWidth + x] >> 24) >= 128;
      if (covered * kCellSlack <= cell.mWidth * cell.mHeight) continue;
      if (hidden++ == 0) first = cell;
    }
    if (hidden == 0) continue;
    faulted[static_cast<size_t>(c)] = true;
    out.push_back({"covers-board", item.name,
                   "box " + box_text(item.box) + " over " + std::to_string(hidden) + " cells, the first " + box_text(first)});
  }
}

// A dialog stands over the screen the player returns to: nothing of a screen left behind (the
// finished level's fading picture) may still show under it.
void left_screen_under_dialog(const Layout& layout, std::vector<Fault>& out) {
  for (const LayoutItem& item : layout.under)
    if (dynamic_cast<const dravo::vindels::FadeImageControl*>(item.control) && has_area(item.box))
      out.push_back({"left-screen-under-dialog", item.name, "box " + box_text(item.box)});
}

Mean picture_mean(const Layout& layout, const Kite::Rect& area, const Kite::Rect& hole) {
  Mean mean;
  const Kite::Rect clipped = area.Intersection(Kite::Rect(0, 0, kPictureWidth, kPictureHeight));
  for (int y = clipped.mY; y < clipped.mY + clipped.mHeight; ++y)
    for (int x = clipped.mX; x < clipped.mX + clipped.mWidth; ++x) {
      if (x >= hole.mX && x < hole.mX + hole.mWidth && y >= hole.mY && y < hole.mY + hole.mHeight) continue;
      mean.add(rgb_of(layout.picture[static_cast<size_t>(y) * kPictureWidth + x]));
    }
  return mean;
}

bool holds_text(const std::vector<LayoutText>& texts, const Kite::Rect& place) {
  for (const LayoutText& t : texts) {
    const int cx = t.ink.mX + t.ink.mWidth / 2, cy = t.ink.mY + t.ink.mHeight / 2;
    if (has_area(t.ink) && cx >= place.mX && cx < place.mX + place.mWidth && cy >= place.mY &&
        cy < place.mY + place.mHeight)
      return true;
  }
  return false;
}

// The inside of a text's place, and the band around it, stand apart by this much when a plate is
// drawn there.
constexpr double kPlateRatio = 1.5;
constexpr int kPlateInset = 4;
constexpr int kBandNear = 3, kBandFar = 8;

void empty_plate(const Layout& layout, std::vector<Fault>& out) {
  if (layout.picture.size() != static_cast<size_t>(kPictureWidth) * kPictureHeight) return;
  for (const TextPlace& place : layout.places) {
    const Kite::Rect& b = place.box;
    if (!has_area(b) || holds_text(layout.texts, b) || holds_text(layout.under_texts, b)) continue;
    const Kite::Rect inside(b.mX + kPlateInset, b.mY + kPlateInset, b.mWidth - 2 * kPlateInset,
                            b.mHeight - 2 * kPlateInset);
    const Kite::Rect hole(b.mX - kBandNear, b.mY - kBandNear, b.mWidth + 2 * kBandNear, b.mHeight + 2 * kBandNear);
    const Kite::Rect band_box(b.mX - kBandFar, b.mY - kBandFar, b.mWidth + 2 * kBandFar, b.mHeight + 2 * kBandFar);
    const Mean in = picture_mean(layout, inside, Kite::Rect());
    const Mean band = picture_mean(layout, band_box, hole);
    if (in.count == 0 || band.count == 0) continue;
    const double r = ratio(in.value(), band.value());
    if (r < kPlateRatio) continue;
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", r);
    out.push_back({"empty-plate", place.name,
                   "box " + box_text(b) + " shows " + colour_text(in.value()) + " on " + colour_text(band.value()) +
                       " (" + value + ":1) and no text"});
  }
}

// A text drawn alone, read pixel by pixel at picture points.
class Glyphs {
 public:
  Glyphs(const LayoutText& t, TextMarks& marks)
      : text_(t), white_(draw_text_alone(t.drawn, marks, Kite::Color(255, 255, 255))),
        coloured_(draw_text_alone(t.drawn, marks, t.drawn.color)) {}

  // The pixel of the text alone that lands on the picture point; 0 off it.
  uint32_t white_at(int x, int y) const { return at(white_, x, y); }
  uint32_t coloured_at(int x, int y) const { return at(coloured_, x, y); }
  bool ink(int x, int y) const { return (white_at(x, y) >> 24) >= kInkAlpha; }
  // A dark edge pixel of an outlined font: dark even where the text is drawn white.
  bool edge(int x, int y) const { return ink(x, y) && Luminance(rgb_of(white_at(x, y))) < 0.05; }
  // Near the ink: the text's own fringe is not what lies under it.
  bool near_ink(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (white_at(x + dx, y + dy) >> 24) return true;
    return false;
  }

 private:
  uint32_t at(const TextPicture& p, int x, int y) const {
    const DrawnText& d = text_.drawn;
    const int ix = static_cast<int>(std::floor(p.pad + (x + 0.5 - d.x) / d.scale_x));
    const int iy = static_cast<int>(std::floor(p.pad + p.ascent + (y + 0.5 - d.y) / d.scale_y));
    if (ix < 0 || iy < 0 || ix >= p.width || iy >= p.height) return 0;
    return p.pixels[static_cast<size_t>(iy) * p.width + ix];
  }

  const LayoutText& text_;
  TextPicture white_, coloured_;
};

struct Reading {
  double ratio = 99;
  Kite::Rect cell;
  Rgb fill, under;
};

// The worst cell of the text: each cell that holds ink is read against the mean of the picture
// around the glyphs in and next to it.
bool read_text(const Layout& layout, const LayoutText& t, TextMarks& marks, Reading& worst) {
  const Kite::Rect area = t.ink.Intersection(Kite::Rect(0, 0, kPictureWidth, kPictureHeight));
  if (!has_area(area) || t.drawn.color.mAlpha < 255) return false;
  const Glyphs glyphs(t, marks);
  Mean fill, edge;
  int ink = 0;
  for (int y = area.mY; y < area.mY + area.mHeight; ++y)
    for (int x = area.mX; x < area.mX + area.mWidth; ++x) {
      if (!glyphs.ink(x, y)) continue;
      ++ink;
      const Rgb c = rgb_of(glyphs.coloured_at(x, y));
      (glyphs.edge(x, y) ? edge : fill).add(c);
    }
  if (ink == 0) return false;
  const bool outlined = edge.count * 5 >= ink;
  const Rgb fill_colour = fill.count ? fill.value() : Rgb{double(t.drawn.color.mRed), double(t.drawn.color.mGreen),
                                                          double(t.drawn.color.mBlue)};
  const int cell = std::max(6, static_cast<int>(t.drawn.font ? t.ink.mHeight / 2 : 8));
  bool read = false;
  for (int top = area.mY; top < area.mY + area.mHeight; top += cell)
    for (int left = area.mX; left < area.mX + area.mWidth; left += cell) {
      const Kite::Rect here = Kite::Rect(left, top, cell, cell).Intersection(area);
      int inked = 0;
      for (int y = here.mY; y < here.mY + here.mHeight; ++y)
        for (int x = here.mX; x < here.mX + here.mWidth; ++x) inked += glyphs.ink(x, y);
      if (inked == 0) continue;
      const Kite::Rect around = Kite::Rect(left - cell / 2, top - cell / 2, 2 * cell, 2 * cell)
                                    .Intersection(Kite::Rect(0, 0, kPictureWidth, kPictureHeight));
      Mean under;
      for (int y = around.mY; y < around.mY + around.mHeight; ++y)
        for (int x = around.mX; x < around.mX + around.mWidth; ++x)
          if (!glyphs.near_ink(x, y)) under.add(rgb_of(layout.picture[static_cast<size_t>(y) * kPictureWidth + x]));
      if (under.count < 4) continue;
      double r = ratio(fill_colour, under.value());
      if (outlined) r = std::max(r, ratio(fill_colour, edge.value()));
      read = true;
      if (r < worst.ratio) worst = Reading{r, here, fill_colour, under.value()};
    }
  return read;
}

}  // namespace

double contrast_ratio(const Kite::Color& a, const Kite::Color& b) {
  return ratio(Rgb{double(a.mRed), double(a.mGreen), double(a.mBlue)},
               Rgb{double(b.mRed), double(b.mGreen), double(b.mBlue)});
}

std::string text_key(const std::string& text) {
  // A long text is named by its start.
  constexpr size_t kLongest = 40;
  std::string out;
  for (char c : text) {
    if (out.size() >= kLongest) return out + "...";
    if (c >= '0' && c <= '9') {
      if (out.empty() || out.back() != '#') out += '#';
    } else if (c == '\n' || c == '|') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<Fault> layout_faults(const Layout& layout, const std::vector<bool>& pressable, TextMarks& marks) {
  std::vector<Fault> out;
  outside_picture(layout, out);
  pressables_overlap(layout, pressable, out);
  text_outside_box(layout, out);
  goal_covered(layout, marks, out);
  covers_board(layout, marks, out);
  left_screen_under_dialog(layout, out);
  empty_plate(layout, out);
  return out;
}

std::vector<Fault> contrast_faults(const Layout& layout, TextMarks& marks) {
  std::vector<Fault> out;
  for (const LayoutText& t : layout.texts) {
    Reading worst;
    if (!read_text(layout, t, marks, worst) || worst.ratio >= 4.5) continue;
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", worst.ratio);
    out.push_back({"contrast", text_name(layout, t),
                   std::string(value) + ":1, " + colour_text(worst.fill) + " on " + colour_text(worst.under) +
                       " in the cell " + box_text(worst.cell)});
  }
  return out;
}

}  // namespace play
