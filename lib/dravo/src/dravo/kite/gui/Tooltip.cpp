/*
 * Cuts a skin image into nine parts and draws them as a frame that can take different sizes around
 * a content control. The constructor reads borders and paddings and slices the image; set_content
 * places the content and derives the tooltip's size from it. A flip swaps the opposite sides first
 * and then cuts the frame anew, because slicing relies on borders that match the mirrored image.
 * Drawing only stretches the parts already cut.
 */
#include "dravo/kite/gui/Tooltip.h"

#include <algorithm>
#include <utility>

#include "dravo/kite/gui/MirrorImage.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

// The pixels of a memory image are copied as they are (a blit would round them); other images
// are drawn.
std::unique_ptr<Kite::MemoryImage> copy_part(Kite::Image& frame, int x, int y, int width, int height) {
  std::unique_ptr<Kite::MemoryImage> part(new Kite::MemoryImage());
  // Negative sizes become 0, and such a part is returned blank before any pixel is touched.
  part->Create(std::max(width, 0), std::max(height, 0));
  part->Clear();
  if (width <= 0 || height <= 0) return part;
  auto* memory = dynamic_cast<Kite::MemoryImage*>(&frame);
  // The direct copy indexes the pixels without clipping, so the whole rectangle must lie inside
  // the frame; otherwise the part is drawn instead.
  if (memory && memory->GetPixels() && x >= 0 && y >= 0 && x + width <= frame.mWidth && y + height <= frame.mHeight) {
    const uint32_t* source = memory->GetPixels();
    uint32_t* target = part->GetPixels();
    // Rows are found by the full frame width: in a frame 40 wide with x 4 and y 3, row 2 starts at
    // pixel (3 + 2) * 40 + 4 = 204, and in the part at 2 * width.
    for (int row = 0; row < height; ++row)
      std::copy_n(source + (y + row) * frame.mWidth + x, width, target + row * width);
    // Tells the image that its pixels were changed through the pointer and not by drawing.
    part->SignalBitsChanged();
    return part;
  }
  Kite::Graphics g(part.get());
  g.DrawImagePart(&frame, 0, 0, Kite::Rect(x, y, width, height));
  return part;
}

void draw_corner(Kite::Graphics* g, Kite::MemoryImage* image, int x, int y) {
  if (image->mWidth > 0 && image->mHeight > 0) g->DrawImage(image, x, y);
}

// A tooltip smaller than its two borders together gives an edge a length below 0; such edges are
// left out, as are empty parts.
void draw_stretched(Kite::Graphics* g, Kite::MemoryImage* image, int x, int y, int width, int height) {
  if (width > 0 && height > 0 && image->mWidth > 0 && image->mHeight > 0)
    g->DrawImageStretched(image, x, y, width, height);
}

}  // namespace

// Defined here because deleting or replacing the unique_ptrs needs the complete MemoryImage.
FrameParts::FrameParts() = default;
FrameParts::FrameParts(FrameParts&&) noexcept = default;
FrameParts& FrameParts::operator=(FrameParts&&) noexcept = default;
FrameParts::~FrameParts() = default;

// A 30 by 20 frame with borders of 8 gives corners of 8 by 8, side edges of 8 by 4, top and bottom
// edges of 14 by 8 and a centre of 14 by 4.
FrameParts slice_frame(Kite::Image& frame, const Sides& b) {
  const int w = frame.mWidth;
  const int h = frame.mHeight;
  FrameParts parts;
  parts.left = copy_part(frame, 0, b.top, b.left, h - b.top - b.bottom);
  parts.top = copy_part(frame, b.left, 0, w - b.left - b.right, b.top);
  parts.right = copy_part(frame, w - b.right, b.top, b.right, h - b.top - b.bottom);
  parts.bottom = copy_part(frame, b.left, h - b.bottom, w - b.left - b.right, b.bottom);
  parts.centre = copy_part(frame, b.left, b.top, w - b.left - b.right, h - b.top - b.bottom);
  parts.top_left = copy_part(frame, 0, 0, b.left, b.top);
  parts.top_right = copy_part(frame, w - b.right, 0, b.right, b.top);
  parts.bottom_left = copy_part(frame, 0, h - b.bottom, b.left, b.bottom);
  parts.bottom_right = copy_part(frame, w - b.right, h - b.bottom, b.right, b.bottom);
  return parts;
}

void draw_frame(Kite::Graphics* g, const FrameParts& parts, const Sides& b, const math::Dimensions2<int>& size) {
  const int w = size.width;
  const int h = size.height;
  // Corners are placed by their image sizes and edges by the borders, so b must be the borders the
  // parts were cut with. In a box 100 wide with borders of 8 the right corners start at 92 and the
  // top edge spans the 84 between.
  const int right_x = w - parts.top_right->mWidth;
  const int bottom_y = h - parts.bottom_left->mHeight;
  draw_corner(g, parts.top_left.get(), 0, 0);
  draw_corner(g, parts.top_right.get(), right_x, 0);
  draw_corner(g, parts.bottom_left.get(), 0, bottom_y);
  draw_corner(g, parts.bottom_right.get(), right_x, bottom_y);
  draw_stretched(g, parts.left.get(), 0, b.top, b.left, h - b.bottom - b.top);
  draw_stretched(g, parts.top.get(), b.left, 0, w - b.right - b.left, b.top);
  draw_stretched(g, parts.right.get(), w - b.right, b.top, b.right, h - b.bottom - b.top);
  draw_stretched(g, parts.bottom.get(), b.left, h - b.bottom, w - b.right - b.left, b.bottom);
  draw_stretched(g, parts.centre.get(), b.left, b.top, w - b.right - b.left, h - b.bottom - b.top);
}

Tooltip::Tooltip(const std::string& key) : key_(key) {
  const Skin& skin = *Skin::instance();
  const std::string border = key + "/border";
  const std::string padding = key + "/padding";
  borders_.left = skin.attribute_int(border, "left");
  borders_.top = skin.attribute_int(border, "top");
  borders_.right = skin.attribute_int(border, "right");
  borders_.bottom = skin.attribute_int(border, "bottom");
  // The test is for presence, not value: a padding of 0 written in the skin counts, and only a
  // missing side takes its border. The borders must therefore be read first.
  const auto side = [&](const char* name, int32_t fallback) {
    return skin.has_attribute(padding, name) ? skin.attribute_int(padding, name) : fallback;
  };
  paddings_.left = side("left", borders_.left);
  paddings_.top = side("top", borders_.top);
  paddings_.right = side("right", borders_.right);
  paddings_.bottom = side("bottom", borders_.bottom);
  parts_ = slice_frame(*skin.image(key), borders_);
  widget().mHasTransparencies = true;
}

Tooltip::Tooltip(const std::string& key, const boost::shared_ptr<Control>& content) : Tooltip(key) {
  set_content(content);
}

Tooltip::~Tooltip() {
  // The manager keeps a plain pointer to its popup widget, so a tooltip still on show is taken
  // down before it goes. A different popup is left alone.
  Kite::WidgetManager* manager = widget().mWidgetManager;
  if (manager && manager->mPopupWidget == &widget()) manager->RemovePopup();
}

// The shared pointer keeps the content alive while the tooltip holds it. A null content leaves the
// size as it was.
void Tooltip::set_content(const boost::shared_ptr<Control>& content) {
  content_ = content;
  if (content_) add_child(*content_);
  fit_content_();
}

void Tooltip::fit_content_() {
  if (!content_) return;
  content_->set_position(math::Point2<int>(paddings_.left, paddings_.top));
  const math::Dimensions2<int> inner = content_->size();
  // Paddings of 10 on each side around a content of 120 by 30 give a tooltip of 140 by 50. The
  // size is taken here only, so content that grows later needs set_content again.
  set_size(math::Dimensions2<int>(paddings_.left + paddings_.right + inner.width,
                                  paddings_.top + paddings_.bottom + inner.height));
}

void Tooltip::cut_frame_() {
  Kite::Image& frame = *Skin::instance()->image(key_);
  // Mirroring changes an image in place, so it is done on a copy and the skin's image stays as it
  // was. Each cut starts from that image and applies both flags, so repeated flips do not build on
  // each other.
  const std::unique_ptr<Kite::MemoryImage> whole = copy_part(frame, 0, 0, frame.mWidth, frame.mHeight);
  Kite::MemoryImage& copy = *whole;
  if (flipped_horizontally_) mirror_image_horizontally(copy);
  if (flipped_vertically_) mirror_image_vertically(copy);
  parts_ = slice_frame(copy, borders_);
  // The swapped paddings move the content even though their sum, and so the size, stays the same.
  fit_content_();
}

// With a left border of 4 and a right one of 12, the mirrored image has its 12 wide side on the
// left, so the borders become 12 and 4 before the cut.
void Tooltip::flip_horizontally() {
  std::swap(paddings_.left, paddings_.right);
  std::swap(borders_.left, borders_.right);
  flipped_horizontally_ = !flipped_horizontally_;
  cut_frame_();
}

void Tooltip::flip_vertically() {
  std::swap(paddings_.top, paddings_.bottom);
  std::swap(borders_.top, borders_.bottom);
  flipped_vertically_ = !flipped_vertically_;
  cut_frame_();
}

// The parts are stretched at each draw, so a new size needs no new cut.
void Tooltip::draw(Kite::Graphics* g) { draw_frame(g, parts_, borders_, size()); }

}  // namespace kite
}  // namespace dravo
