/*
 * Draws one cell from the picture, position, alpha and scale that the setters left in the view.
 * draw() first brings the bonus icon in line with the cell, then paints picture, cover and icon in
 * that order. Opaque pictures go through the graphics context; translucent ones are blitted into
 * its target image, with translation and clipping done by hand. The integer and the float position
 * are kept in step, and a flag tells which one to draw at.
 */
#include "game/view/CellView.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "dravo/LogChannels.h"
#include "dravo/LogStream.h"
#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/rules/Cell.h"
#include "game/view/CellSkin.h"
#include "game/view/CentredBlit.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {
namespace {

const char kBonusesKey[] = "root/bonuses/";

int32_t scaled(int32_t length, float scale) { return round_pixel(static_cast<float>(length) * scale); }

}  // namespace

CellView::CellView(Cell& cell, const CellSkin& skin) : cell_(&cell), skin_(&skin), image_(skin.image_for_cell(cell)) {}

CellView::~CellView() = default;

void CellView::update_image() { image_ = skin_->image_for_cell(*cell_); }

// The clamp makes a fade land on exactly 0, which draw() and the fading removal test with ==.
void CellView::set_alpha(float alpha) { alpha_ = std::min(1.0f, std::max(0.0f, alpha)); }

void CellView::set_scale(float scale) { scale_ = std::max(0.0f, scale); }

void CellView::set_position(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
  // The float copy must follow, since animations take their start from float_position() and the
  // scaled translucent drawing uses it too.
  float_ = {static_cast<float>(x), static_cast<float>(y)};
  use_float_ = false;
}

void CellView::set_float_position(float fx, float fy) {
  float_ = {fx, fy};
  x_ = round_pixel(fx);
  y_ = round_pixel(fy);
  use_float_ = true;
}

ScreenSize CellView::image_size() const {
  if (!image_) return {};
  return {image_->mWidth, image_->mHeight};
}

bool CellView::update(float dt) { return spot_ && spot_->update(dt); }

boost::shared_ptr<kite::AnimationSpot> CellView::spot() {
  boost::shared_ptr<kite::AnimationSpot> taken;
  taken.swap(spot_);
  // Without this update_bonus_icon would see an unchanged name and never make the icon again.
  bonus_name_.clear();
  return taken;
}

void CellView::update_bonus_icon() {
  const std::string& name = cell_->bonus_name;
  if (name.empty()) {
    bonus_name_.clear();
    spot_.reset();
    return;
  }
  if (name == bonus_name_) return;
  // Remembered before the lookup, so a name without an icon is looked up and logged once, not at
  // each draw.
  bonus_name_ = name;
  spot_.reset();
  const std::string key = kBonusesKey + name;
  const kite::Skin* skin = kite::Skin::instance();
  if (!skin || !skin->find_image(key)) {
    // A name from a damaged saved game: the cell shows no icon rather than stopping the draw.
    if (LogStatement s = warning_channel().open_statement()) s << "no bonus icon '" << key << "'" << std::endl;
    return;
  }
  auto spot = boost::make_shared<kite::AnimationSpot>();
  kite::load_animation_spot(*spot, key);
  spot->play();
  kite::KitePropertyHolder properties(key);
  // Skins without the property place the icon at the view's own position.
  const kite::IntPair offset = properties.get_int_pair("icon_offset", kite::IntPair(0, 0));
  icon_offset_ = {offset.first, offset.second};
  spot_ = spot;
  place_icon();
}

void CellView::place_icon() {
  // Icon and picture must use the same kind of position, or the icon would jitter against a moving
  // picture.
  if (use_float_) {
    spot_->set_position_f(float_.x + static_cast<float>(icon_offset_.x), float_.y + static_cast<float>(icon_offset_.y));
  } else {
    spot_->set_position(math::Point2<int>(x_ + icon_offset_.x, y_ + icon_offset_.y));
  }
}

void CellView::draw(Kite::Graphics& g) {
  // An invisible view returns before the icon is updated, so a changed bonus name is picked up at
  // the next visible draw.
  if (!image_ || alpha_ == 0.0f || scale_ == 0.0f) return;
  update_bonus_icon();
  Kite::Image& picture = *image_;
  const int32_t width = picture.mWidth, height = picture.mHeight;
  draw_picture(g, picture, width, height);
  if (Kite::Image* cover = skin_->cover_image(cell_->cover)) {
    // The cover takes the picture's place and size; a smaller cover is cut to its own size.
    draw_picture(g, *cover, std::min(width, cover->mWidth), std::min(height, cover->mHeight));
  }
  if (!spot_) return;
  place_icon();
  if (!arriving_ && !removing_) spot_->draw_spot(&g);
}

// `width` x `height` of the picture from its top-left corner, laid out as the view's picture is.
void CellView::draw_picture(Kite::Graphics& g, Kite::Image& picture, int32_t width, int32_t height) {
  // Alpha is tested first: a view that is both translucent and scaled is handled by
  // draw_translucent.
  if (alpha_ != 1.0f) {
    draw_translucent(g, picture, width, height);
    return;
  }
  const Kite::Rect source(0, 0, width, height);
  if (scale_ == 1.0f) {
    if (use_float_) {
      g.DrawImagePartAt(&picture, float_.x, float_.y, source);
    } else {
      g.DrawImagePart(&picture, x_, y_, source);
    }
    return;
  }
  // The view's own picture sets the centring, not the one passed in, so a cover stays aligned. At
  // scale 0.5 a 40 wide picture shrinks to 20 and moves right by 10; a 30 wide cover starts at the
  // same x and is 15 wide.
  const int32_t w = image_->mWidth, h = image_->mHeight;
  const int32_t sw = scaled(w, scale_), sh = scaled(h, scale_);
  const Kite::Rect dest(x_ + (w - sw) / 2, y_ + (h - sh) / 2, scaled(width, scale_), scaled(height, scale_));
  g.DrawImageStretchedPart(&picture, dest, source);
}

void CellView::draw_translucent(Kite::Graphics& g, Kite::Image& picture, int32_t width, int32_t height) {
  Kite::Image& dest = *g.GetDestImage();
  const Kite::Rect clip = free_drawing_clip(g);
  // White leaves the colours as they are and the fourth value carries the opacity: alpha 0.5 gives
  // 128.
  const Kite::Color tint(255, 255, 255, round_pixel(alpha_ * 255.0f));
  const Kite::Rect source(0, 0, width, height);
  // Blitting to the image bypasses the context's translation, so it is added to each position
  // below.
  const float tx = g.mTransX, ty = g.mTransY;
  if (scale_ == 1.0f) {
    if (use_float_) {
      dest.BlitFloat(&picture, tx + float_.x, ty + float_.y, source, clip, tint, g.GetDrawMode());
      return;
    }
    const int32_t at_x = truncate_pixel(static_cast<float>(x_) + tx), at_y = truncate_pixel(static_cast<float>(y_) + ty);
    const Kite::Rect visible = Kite::Rect(at_x, at_y, width, height).Intersection(clip);
    if (visible.mWidth < 1 || visible.mHeight < 1) return;
    // The part cut off on screen must also be skipped in the source. With at_x = -5, width 40 and
    // a clip starting at 0, 35 columns are drawn, starting at source column 5.
    const Kite::Rect cut(visible.mX - at_x, visible.mY - at_y, visible.mWidth, visible.mHeight);
    dest.Blit(&picture, visible.mX, visible.mY, cut, tint, g.GetDrawMode());
    return;
  }
  const int32_t w = image_->mWidth, h = image_->mHeight;
  const int32_t sw = scaled(w, scale_), sh = scaled(h, scale_);
  // The + 1 rounds an odd difference up: at whole positions a difference of 10 shifts by 5, one of
  // 11 by 6. The position is added before truncating, so its fraction counts too.
  const Kite::Rect rect(truncate_pixel(static_cast<float>(w - sw + 1) * 0.5f + tx + float_.x),
                        truncate_pixel(static_cast<float>(h - sh + 1) * 0.5f + ty + float_.y), scaled(width, scale_),
                        scaled(height, scale_));
  // The filtered stretch leaves colours untinted; the nearest-pixel one takes the alpha.
  dest.BlitStretched(&picture, rect, source, clip, tint, g.GetDrawMode(), true);
}

}  // namespace vindels
}  // namespace dravo
