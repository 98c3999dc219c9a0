/*
 * Listens to the draw trace and works out which texts end up on a watched image, with their place,
 * scale and visible area. Text drawn straight on the target goes into the list that take() hands
 * over. Text drawn on another memory image is kept as a mark of that image; when the image is
 * itself drawn, its marks are carried on to the destination, through as many images as it takes.
 * Marks outlive a watch, so text painted into a picture earlier is still found when that picture
 * is drawn later.
 */
#include "TextMarks.h"

#include <algorithm>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"

namespace play {
namespace {

Kite::DoubleRect to_double(const Kite::Rect& r) { return Kite::DoubleRect(r.mX, r.mY, r.mWidth, r.mHeight); }

bool empty(const Kite::DoubleRect& r) { return r.mWidth <= 0 || r.mHeight <= 0; }

bool same_place(const DrawnText& a, const std::string& text, const Kite::Font* font, double x, double y) {
  return a.text == text && a.font == font && a.x == x && a.y == y;
}

}  // namespace

TextMarks::TextMarks() { Kite::DrawTrace::Install(this); }

TextMarks::~TextMarks() {
  // Another listener may have been installed since; it must stay in place.
  if (Kite::DrawTrace::Installed() == this) Kite::DrawTrace::Install(nullptr);
}

void TextMarks::watch(const Kite::Image* target) {
  target_ = target;
  drawn_.clear();
  widget_ = nullptr;
}

std::vector<DrawnText> TextMarks::take() {
  std::vector<DrawnText> out;
  out.swap(drawn_);
  // With no target, later draws only update marks until the next watch().
  target_ = nullptr;
  return out;
}

// Display surfaces are drawn over every frame: what they show is read from the target instead.
bool TextMarks::follows(const Kite::Image* dest) const {
  // Also keeps a null destination from matching the null target_ between watches.
  if (!dest) return false;
  if (dest == target_) return true;
  return dynamic_cast<const Kite::MemoryImage*>(dest) && !dynamic_cast<const Kite::DDImage*>(dest);
}

void TextMarks::OnText(const Kite::Graphics& g, Kite::Font& font, int x, int y, const std::string& text,
                       const Kite::Color& color) {
  const Kite::Image* dest = g.GetDestImage();
  if (paused_ || text.empty() || !follows(dest)) return;
  Mark mark;
  mark.text = text;
  mark.font = &font;
  mark.color = color;
  mark.x = x + g.mTransX;
  mark.y = y + g.mTransY;
  // Scaling comes after the translation and is about the origin: x 30 with origin 10 and scale 2
  // lands at 50.
  if (g.mScaleX != 1.0f || g.mScaleY != 1.0f) {
    mark.x = (mark.x - g.mScaleOrigX) * g.mScaleX + g.mScaleOrigX;
    mark.y = (mark.y - g.mScaleOrigY) * g.mScaleY + g.mScaleOrigY;
    mark.scale_x = g.mScaleX;
    mark.scale_y = g.mScaleY;
  }
  // The area where drawing can show, not the extent of the text itself.
  mark.visible = to_double(g.GetClipRect()).Intersection(Kite::DoubleRect(0, 0, dest->mWidth, dest->mHeight));
  put(dest, mark);
}

void TextMarks::OnImage(const Kite::Graphics& g, Kite::Image* image, const Kite::Rect& src, float x, float y,
                        float width, float height) {
  const auto found = marks_.find(image);
  const Kite::Image* dest = g.GetDestImage();
  // The size checks also guard the divisions below.
  if (paused_ || found == marks_.end() || !follows(dest) || src.mWidth <= 0 || src.mHeight <= 0) return;
  // A source 100 wide from 20, drawn 50 wide at 200, gives sx 0.5: a mark at 60 lands at 220.
  const double sx = width / src.mWidth, sy = height / src.mHeight;
  const auto to_dest_x = [&](double at) { return x + (at - src.mX) * sx; };
  const auto to_dest_y = [&](double at) { return y + (at - src.mY) * sy; };
  // A copy: the destination may be the image itself.
  const std::vector<Mark> marks = found->second;
  for (const Mark& m : marks) {
    const Kite::DoubleRect shown = m.visible.Intersection(to_double(src));
    if (empty(shown)) continue;
    Mark placed = m;
    placed.x = to_dest_x(m.x);
    placed.y = to_dest_y(m.y);
    // Scales multiply along nested images: 0.5 and then 2 gives 1.
    placed.scale_x *= sx;
    placed.scale_y *= sy;
    placed.visible = Kite::DoubleRect(to_dest_x(shown.mX), to_dest_y(shown.mY), shown.mWidth * sx, shown.mHeight * sy)
                         .Intersection(to_double(g.GetClipRect()));
    if (!empty(placed.visible)) put(dest, placed);
  }
}

// Without a rect the whole image is forgotten. Entries already in drawn_ stay.
void TextMarks::OnErase(const Kite::Image* image, const Kite::Rect* rect) {
  const auto found = marks_.find(image);
  if (found == marks_.end()) return;
  if (!rect) {
    marks_.erase(found);
    return;
  }
  std::vector<Mark>& marks = found->second;
  marks.erase(std::remove_if(marks.begin(), marks.end(),
                             [rect](const Mark& m) {
                               // The mark's anchor point decides, not its extent; right and bottom
                               // edges are exclusive.
                               return m.x >= rect->mX && m.x < rect->mX + rect->mWidth && m.y >= rect->mY &&
                                      m.y < rect->mY + rect->mHeight;
                             }),
              marks.end());
}

void TextMarks::put(const Kite::Image* dest, const Mark& mark) {
  if (dest == target_) {
    DrawnText t{mark.text, mark.font, mark.color, mark.x, mark.y, mark.scale_x, mark.scale_y, mark.visible, widget_};
    // A text drawn again at its place (a widget drawn twice) counts once.
    for (DrawnText& seen : drawn_)
      if (same_place(seen, mark.text, mark.font, mark.x, mark.y)) {
        // The latest colour, scale and clip win, while the entry keeps its place in the order.
        seen = t;
        return;
      }
    drawn_.push_back(t);
    return;
  }
  // A picture drawn again keeps one mark for a text at one place.
  std::vector<Mark>& marks = marks_[dest];
  for (Mark& m : marks)
    if (m.text == mark.text && m.font == mark.font && m.x == mark.x && m.y == mark.y) {
      m = mark;
      return;
    }
  marks.push_back(mark);
}

}  // namespace play
