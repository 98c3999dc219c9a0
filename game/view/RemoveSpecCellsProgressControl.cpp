/*
 * Shows how many of a level's special cells are gone, as a column of slots that fill one after
 * another. The level sets a total and then a count, or raises the count step by step, and each
 * change asks for a redraw. Both the drawing and the target point for flying pieces derive the
 * slots from these two numbers, so no fill state is kept per slot. Slot positions and the picture
 * size come from live properties, and the picture is borrowed from the cell skin.
 */
#include "game/view/RemoveSpecCellsProgressControl.h"

#include <boost/shared_ptr.hpp>
#include <algorithm>
#include <limits>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/CellSkin.h"
#include "game/view/GatherSlots.h"
#include "game/view/HintTooltips.h"
#include "game/view/ImageWithTextControl.h"

namespace dravo {
namespace vindels {
namespace {

const std::string kPanel = "root/gathered_vindels_control";
constexpr int32_t kSlots = 8;
// The dark ground behind a hint's picture.
const Kite::Color kHintGround(0, 0, 0, 150);

// A copy of the picture over the dark ground; an empty image without a picture.
boost::shared_ptr<Kite::Image> on_dark_ground(Kite::Image* picture) {
  const math::Dimensions2<int> size = image_size(picture);
  // Painted into an image of its own, so the skin's shared picture stays as it is.
  boost::shared_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->Create(size.width, size.height);
  image->Clear();
  Kite::Graphics g(image.get());
  g.SetColor(kHintGround);
  g.FillRect(Kite::Rect(0, 0, size.width, size.height));
  if (picture) g.DrawImage(picture, 0, 0);
  return image;
}

}  // namespace

// The position must stay declared before the holder: members are built in that order, and the
// holder is given the position as it is built.
struct RemoveSpecCellsProgressControl::Slot {
  Slot(const std::string& path, kite::Control& panel) : holder(path, panel, position) {}
  math::Point2<int> position;
  PointRectPropHolder holder;
};

// The fill and the gag are required and looked up with image(), while the tray is optional:
// find_image() may give null, which draw() tests.
RemoveSpecCellsProgressControl::RemoveSpecCellsProgressControl(const std::string& key, const CellSkin* skin)
    : kite::Control(key),
      skin_(skin),
      fill_(kite::Skin::instance()->image(kPanel + "/fill")),
      gag_(kite::Skin::instance()->image(kPanel + "/gag")),
      tray_(kite::Skin::instance()->find_image(kPanel + "/tray")) {
  holder_.reset(new kite::PropertyControlHolder(*this, kPanel));
  (void)holder_->get_int_pair("vindels_dim", kite::IntPair(0, 0),
                              properties::make_property_value_updater<math::Dimensions2<int>>(
                                  [this](const math::Dimensions2<int>& d) {
                                    picture_size_ = d;
                                    request_redraw();
                                  }));
  // All eight slots are made whatever the total, so an index from filling_slot_() is valid even
  // before a total is set. Each is a separate heap object, so its address stays the same while the
  // vector grows.
  for (int32_t n = 0; n < kSlots; ++n) slots_.emplace_back(new Slot(kPanel + "/p" + std::to_string(n), *this));
}

RemoveSpecCellsProgressControl::~RemoveSpecCellsProgressControl() = default;

void RemoveSpecCellsProgressControl::set_image(Kite::Image* picture) {
  picture_ = picture;
  request_redraw();
}

void RemoveSpecCellsProgressControl::set_total(int32_t total) {
  maximum_ = total;
  request_redraw();
}

void RemoveSpecCellsProgressControl::set_count(int32_t count) {
  count_ = count;
  request_redraw();
}

void RemoveSpecCellsProgressControl::increment() {
  // The count stops at the largest integer, since going past it would be undefined.
  if (count_ < std::numeric_limits<int32_t>::max()) ++count_;
  request_redraw();
}

// A maximum of 3 uses three slots, one cell each; a maximum of 20 uses all eight, 2.5 cells each.
int32_t RemoveSpecCellsProgressControl::used_slots() const { return maximum_ > 0 ? std::min(maximum_, kSlots) : 0; }

// Slot i holds the cells from i x maximum / slots up to (i + 1) x maximum / slots.
int32_t RemoveSpecCellsProgressControl::filling_slot_() const {
  const int32_t slots = used_slots();
  // Also keeps a maximum of 0 away from the division below.
  if (slots == 0 || count_ <= 0) return 0;
  // With a maximum of 20 and 5 removed, 5 x 8 / 20 gives slot 2, the third. At 20 removed the
  // result would be 8, one past the end, so it is held at 7. The product is taken in 64 bits
  // because the count may be close to the integer limit.
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(count_) * slots / maximum_, slots - 1));
}

ScreenPoint RemoveSpecCellsProgressControl::target_point() const {
  const math::Point2<int> centre = slot_centre(slots_[filling_slot_()]->position, fill_);
  return {centre.x, centre.y};
}

ScreenPoint RemoveSpecCellsProgressControl::position() const {
  const math::Point2<int> at = absolute_position();
  return {at.x, at.y};
}

ScreenSize RemoveSpecCellsProgressControl::piece_size() const { return {picture_size_.width, picture_size_.height}; }

Kite::Image* RemoveSpecCellsProgressControl::cover_(int32_t cover) const {
  // Without a skin the picture is null, which set_image() takes as empty slots and
  // on_dark_ground() as an empty image.
  return skin_ ? skin_->cover_image(cover) : nullptr;
}

void RemoveSpecCellsProgressControl::set_cover_picture(int32_t cover) { set_image(cover_(cover)); }

void RemoveSpecCellsProgressControl::set_hint(const std::string& text, int32_t cover) {
  const boost::shared_ptr<kite::Control> content(
      new ImageWithTextControl(on_dark_ground(cover_(cover)), 1.0f, make_balloon_text(text), 5));
  set_tooltip(boost::shared_ptr<kite::Tooltip>(new kite::Tooltip(kHintFrame, content)));
}

void RemoveSpecCellsProgressControl::draw(Kite::Graphics* g) {
  const int32_t slots = used_slots();
  // The order of drawing is the order of layers: tray, then for each slot the gag, the picture and
  // the fill over it.
  if (tray_ && slots > 0) g->DrawImage(tray_, 0, 0);
  const math::Dimensions2<int> fill = image_size(fill_);
  for (int32_t i = 0; i < slots; ++i) {
    const math::Point2<int> at = slots_[i]->position;
    g->DrawImage(gag_, at.x, at.y);
    draw_slot_picture(g, picture_, at, fill, picture_size_);
    // The slot's share: count x slots - i x maximum of maximum, so each slot fills in turn.
    const int64_t share = static_cast<int64_t>(count_) * slots - static_cast<int64_t>(i) * maximum_;
    // The share is held between 0 and the maximum. With 6 of 20 removed, slot 1 has 48 - 20 = 28
    // and is full at 20, slot 2 has 48 - 40 = 8 of 20, and slot 3 has 48 - 60 = -12 and stays
    // empty.
    draw_slot_fill(g, fill_, at, static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(share, 0), maximum_)),
                   maximum_);
  }
}

}  // namespace vindels
}  // namespace dravo
