/*
 * Catches the presses that close a balloon and reports them through the callback. Events arrive by
 * way of the widget manager or the parent; wants and handle share one test of the event's kind,
 * and handle then leaves out those already taken and left presses on the balloon itself.
 */
#include "game/view/BalloonDismisser.h"

#include "dravo/kite/gui/Events.h"
#include "framework/app/WidgetManager.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;

bool dismisses(kite::events::Event& event) {
  if (dynamic_cast<kite::SelectPressEvent*>(&event) || dynamic_cast<kite::ContextPressEvent*>(&event)) return true;
  const auto* key = dynamic_cast<kite::KeyPressEvent*>(&event);
  return key && (key->key() == kEnter || key->key() == kEscape);
}

}  // namespace

BalloonDismisser::BalloonDismisser(Kite::WidgetManager* widgets, boost::function<void()> dismissed)
    : widgets_(widgets), dismissed_(std::move(dismissed)) {
  if (widgets_) widgets_->AddWidget(&widget());
}

// widgets_ stays null here, so the destructor has no manager to leave.
BalloonDismisser::BalloonDismisser(kite::Control& parent, boost::function<void()> dismissed)
    : kite::Control(&parent, std::string()), dismissed_(std::move(dismissed)) {}

BalloonDismisser::~BalloonDismisser() {
  if (widgets_) widgets_->RemoveWidget(&widget());
}

kite::EventResult BalloonDismisser::wants(kite::events::Event& event) { return dismisses(event); }

kite::EventResult BalloonDismisser::handle(kite::events::Event& event) {
  // An event that already has a handler is passed over, whatever its kind.
  if (event.handler() || !dismisses(event)) return false;
  const auto* press = dynamic_cast<kite::SelectPressEvent*>(&event);
  if (press && balloon_ && balloon_->contains(press->position())) return false;
  // A copy: the callback may delete this dismisser and its callback with it.
  const boost::function<void()> dismissed = dismissed_;
  if (dismissed) dismissed();
  return true;
}

}  // namespace vindels
}  // namespace dravo
