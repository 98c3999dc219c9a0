#include "game/view/RemoveSpecCellsProgressControl.h"

#include <boost/shared_ptr.hpp>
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
constexpr int32_t kCoverSlots = 7;
// The dark ground behind a hint's picture.
const Kite::Color kHintGround(0, 0, 0, 150);

// A copy of the picture over the dark ground; an empty image without a picture.
boost::shared_ptr<Kite::Image> on_dark_ground(Kite::Image* picture) {
  const math::Dimensions2<int> size = image_size(picture);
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

struct RemoveSpecCellsProgressControl::CoverSlot {
  CoverSlot(const std::string& path, kite::Control& panel) : holder(path, panel, position) {}
  math::Point2<int> position;
  PointRectPropHolder holder;
};

RemoveSpecCellsProgressControl::RemoveSpecCellsProgressControl(const std::string& key, const CellSkin* skin)
    : kite::Control(key),
      skin_(skin),
      fill_(kite::Skin::instance()->image(kPanel + "/fill")),
      gag_(kite::Skin::instance()->image(kPanel + "/gag")) {
  holder_.reset(new kite::PropertyControlHolder(*this, kPanel));
  (void)holder_->get_int_pair("vindels_dim", kite::IntPair(0, 0),
                              properties::make_property_value_updater<math::Dimensions2<int>>(
                                  [this](const math::Dimensions2<int>& d) {
                                    picture_size_ = d;
                                    request_redraw();
                                  }));
  first_holder_.reset(new PointRectPropHolder(kPanel + "/p0", *this, first_slot_));
  for (int32_t n = 1; n <= kCoverSlots; ++n)
    cover_slots_.emplace_back(new CoverSlot(kPanel + "/p" + std::to_string(n), *this));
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
  if (count_ < std::numeric_limits<int32_t>::max()) ++count_;
  request_redraw();
}

ScreenPoint RemoveSpecCellsProgressControl::target_point() const {
  const math::Point2<int> centre = slot_centre(first_slot_, fill_);
  return {centre.x, centre.y};
}

ScreenPoint RemoveSpecCellsProgressControl::position() const {
  const math::Point2<int> at = absolute_position();
  return {at.x, at.y};
}

ScreenSize RemoveSpecCellsProgressControl::piece_size() const { return {picture_size_.width, picture_size_.height}; }

Kite::Image* RemoveSpecCellsProgressControl::cover_(int32_t cover) const {
  return skin_ ? skin_->cover_image(cover) : nullptr;
}

void RemoveSpecCellsProgressControl::set_cover_picture(int32_t cover) { set_image(cover_(cover)); }

void RemoveSpecCellsProgressControl::set_hint(const std::string& text, int32_t cover) {
  const boost::shared_ptr<kite::Control> content(
      new ImageWithTextControl(on_dark_ground(cover_(cover)), 1.0f, make_balloon_text(text), 5));
  set_tooltip(boost::shared_ptr<kite::Tooltip>(new kite::Tooltip(kHintFrame, content)));
}

void RemoveSpecCellsProgressControl::draw(Kite::Graphics* g) {
  if (picture_) {
    draw_slot_picture(g, picture_, first_slot_, image_size(fill_), picture_size_);
  } else {
    g->DrawImage(gag_, first_slot_.x, first_slot_.y);
  }
  draw_slot_fill(g, fill_, first_slot_, count_, maximum_);
  for (const auto& slot : cover_slots_) g->DrawImage(gag_, slot->position.x, slot->position.y);
}

}  // namespace vindels
}  // namespace dravo
