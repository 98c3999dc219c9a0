/*
 * Counts idle time up to a delay, then asks the maker for a balloon and hands its widget to the
 * widget manager. Hiding resets the count and removes the balloon.
 */
#include "game/frontend/DelayedHint.h"

#include "dravo/kite/gui/Control.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"

namespace dravo {
namespace vindels {

DelayedHint::DelayedHint(App& app, float delay_seconds, Maker maker)
    : app_(app), delay_(delay_seconds), maker_(std::move(maker)) {}

DelayedHint::~DelayedHint() { hide(); }

void DelayedHint::update(float dt) {
  // The balloon test matters when the maker raises the delay: the count alone would then allow a
  // second balloon.
  if (elapsed_ >= delay_ || balloon_) return;
  elapsed_ += dt;
  if (delay_ <= elapsed_) show();
}

void DelayedHint::hide() {
  elapsed_ = 0;
  take_down();
}

void DelayedHint::show() {
  take_down();
  balloon_ = maker_ ? maker_() : boost::shared_ptr<kite::Control>();
  if (balloon_ && app_.mWidgetManager) app_.mWidgetManager->AddWidget(&balloon_->widget());
}

void DelayedHint::take_down() {
  if (!balloon_) return;
  // Removed before the reset, which may destroy the control that owns the widget.
  if (app_.mWidgetManager) app_.mWidgetManager->RemoveWidget(&balloon_->widget());
  balloon_.reset();
}

}  // namespace vindels
}  // namespace dravo
