/*
 * Fades a picture by a handshake between draw and step: draw sets a flag, and step uses it up,
 * moves alpha and asks for the next draw.
 */
#include "game/view/FadeImageControl.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace dravo {
namespace vindels {

FadeImageControl::FadeImageControl(kite::Control* parent, boost::shared_ptr<Kite::Image> image)
    : kite::Control(parent, ""), image_(std::move(image)) {
  if (parent) set_size(parent->size());
}

void FadeImageControl::set_alpha(float alpha) { alpha_ = std::min(std::max(alpha, 0.0f), 1.0f); }

void FadeImageControl::step(float seconds) {
  if (!drawn_) return;
  drawn_ = false;
  alpha_ += seconds * speed_;
  if (alpha_ <= 0) {
    alpha_ = 0;
    done_ = true;
  } else if (alpha_ >= 1) {
    alpha_ = 1;
    done_ = true;
  }
  // Without this request nothing here would bring about the next draw, and the fade could stop
  // midway.
  request_redraw();
}

void FadeImageControl::draw(Kite::Graphics* g) {
  // Set before the picture is checked, so a fade without a picture still runs to its end.
  drawn_ = true;
  if (!image_) return;
  const Kite::Color saved_color = g->GetColor();
  const bool saved_tint = g->GetTintImages();
  g->SetColor(Kite::Color(255, 255, 255, static_cast<int>(alpha_ * 255 + 0.5f)));
  g->SetTintImages(true);
  // Subtracting the translation cancels the one that DrawImage adds.
  g->DrawImage(image_.get(), -static_cast<int>(g->mTransX), -static_cast<int>(g->mTransY));
  g->SetTintImages(saved_tint);
  g->SetColor(saved_color);
}

}  // namespace vindels
}  // namespace dravo
