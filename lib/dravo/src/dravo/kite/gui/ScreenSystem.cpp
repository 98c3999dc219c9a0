/*
 * Turns window messages into GUI events for the control tree and keeps that tree in step with the
 * screen stack. on_window_message updates the shared input state, builds an event and passes it to
 * dispatch_event, which collects the interested controls first and calls them afterwards. Hover
 * messages go to hover_, which searches the tree for a tooltip and shows it as the widget
 * manager's popup. Pushes and pops add and remove a screen's root widget; a modal push also raises
 * a flag that on_update later answers with a mouse event.
 */
#include "dravo/kite/gui/ScreenSystem.h"

#include <algorithm>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/DispatchGuard.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "platform/sdl/Messages.h"

namespace dravo {
namespace kite {
namespace {

// In a key message, bit 30 of lParam is set when the key was already down before the message.
constexpr uint32_t kRepeatBit = 1u << 30;

// The cast through int16_t keeps the sign: a low word of 0xFFFF gives -1, not 65535, so points
// left of or above the window's origin stay negative.
int low_word(intptr_t lparam) { return static_cast<int16_t>(static_cast<uint32_t>(lparam) & 0xFFFF); }
int high_word(intptr_t lparam) { return static_cast<int16_t>((static_cast<uint32_t>(lparam) >> 16) & 0xFFFF); }
int32_t repeat_of(intptr_t lparam) { return (static_cast<uint32_t>(lparam) & kRepeatBit) ? 1 : 0; }

// The top-level widgets, top-most first; a copy, so the walk survives changes of the tree.
std::vector<Kite::Widget*> top_first(const Kite::WidgetContainer& container) {
  return std::vector<Kite::Widget*>(container.mWidgets.rbegin(), container.mWidgets.rend());
}

// Searches depth first, so the innermost control with a tooltip wins and a parent's own tooltip is
// the fallback. A control that is disabled, hidden or not under the point rules out its children
// as well.
boost::shared_ptr<Control> find_tooltip(Control& control, const math::Point2<int>& point) {
  if (!control.is_enabled() || !control.is_visible() || !control.contains(point)) return {};
  for (Kite::Widget* child : top_first(control.widget())) {
    if (Control* c = Control::from_widget(child)) {
      if (boost::shared_ptr<Control> found = find_tooltip(*c, point)) return found;
    }
  }
  return control.tooltip();
}

}  // namespace

ScreenSystem::ScreenSystem(Kite::WidgetManager* widgets, Kite::ResourceManager* resources)
    : widgets_(widgets), resources_(resources) {}

ScreenSystem::~ScreenSystem() { hide_tooltip_(); }

math::Point2<int> ScreenSystem::to_app_(int x, int y) const {
  if (widgets_) widgets_->WindowToAppCoords(&x, &y);
  return math::Point2<int>(x, y);
}

void ScreenSystem::on_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  const int x = low_word(lparam);
  const int y = high_word(lparam);
  const int key = static_cast<int>(wparam);
  switch (message) {
    case w32::WM_KEYDOWN:
    case w32::WM_SYSKEYDOWN: {
      KeyPressEvent event(input_, key, repeat_of(lparam));
      dispatch_event(event);
      // Written after the dispatch, so handlers run before this press is recorded. The range check
      // keeps an unusual key code from indexing outside the array.
      if (key >= 0 && key < Input::kKeyCount) input_.keys[key] = 1;
      break;
    }
    case w32::WM_KEYUP:
    case w32::WM_SYSKEYUP: {
      KeyReleaseEvent event(input_, key);
      dispatch_event(event);
      if (key >= 0 && key < Input::kKeyCount) input_.keys[key] = 0;
      break;
    }
    case w32::WM_CHAR:
    case w32::WM_SYSCHAR: {
      CharEvent event(input_, static_cast<char>(wparam), static_cast<uint8_t>(repeat_of(lparam)));
      dispatch_event(event);
      break;
    }
    case w32::WM_MOUSEMOVE: {
      const math::Point2<int> p = to_app_(x, y);
      if (tooltip_ && !inside_tooltip_(p.x, p.y)) hide_tooltip_();
      // Taken before the stored cursor is overwritten: moving from (10, 10) to (15, 8) gives the
      // offset (5, -2).
      const math::Vector2<int> offset = p - input_.cursor;
      input_.cursor = p;
      PositionEvent event(input_, offset);
      dispatch_event(event);
      break;
    }
    case w32::WM_LBUTTONDOWN: {
      SelectPressEvent event(input_);
      dispatch_event(event);
      break;
    }
    case w32::WM_LBUTTONUP: {
      SelectReleaseEvent event(input_);
      dispatch_event(event);
      break;
    }
    case w32::WM_LBUTTONDBLCLK: {
      // Windows sends the double-click message in place of the second button-down, so the press is
      // dispatched here too, ahead of the open event.
      SelectPressEvent press(input_);
      dispatch_event(press);
      OpenEvent_ open(input_);
      dispatch_event(open);
      break;
    }
    case w32::WM_RBUTTONDOWN: {
      ContextPressEvent event(input_);
      dispatch_event(event);
      break;
    }
    case w32::WM_RBUTTONUP: {
      ContextReleaseEvent event(input_);
      dispatch_event(event);
      break;
    }
    case w32::WM_RBUTTONDBLCLK: {
      ContextPressEvent press(input_);
      dispatch_event(press);
      ContextOpenEvent open(input_);
      dispatch_event(open);
      break;
    }
    case w32::WM_MBUTTONDOWN: {
      MiddlePressEvent event(input_);
      dispatch_event(event);
      break;
    }
    case w32::WM_MBUTTONUP: {
      MiddleReleaseEvent event(input_);
      dispatch_event(event);
      break;
    }
    case w32::WM_MOUSEWHEEL: {
      // The wheel distance is the signed high word of wParam; turning the wheel towards the user
      // makes it negative.
      WheelEvent event(input_, static_cast<int16_t>((static_cast<uint32_t>(wparam) >> 16) & 0xFFFF));
      dispatch_event(event);
      break;
    }
    case w32::WM_NCMOUSEMOVE: {
      const math::Point2<int> p = to_app_(x, y);
      if (tooltip_ && !inside_tooltip_(p.x, p.y)) hide_tooltip_();
      break;
    }
    case w32::WM_MOUSEHOVER: {
      const math::Point2<int> p = to_app_(x, y);
      hover_(p.x, p.y);
      break;
    }
    default:
      break;
  }
}

void ScreenSystem::dispatch_event(events::Event& event) {
  if (!commands_empty() || !widgets_) return;
  // Each dispatch has its own list, as a handler may dispatch again.
  std::vector<Control*> collected;
  DispatchGuard guard(collected);
  for (Kite::Widget* widget : top_first(*widgets_)) collect_(widget, event, collected);
  event.set_handler(nullptr);
  // The entry is read from the list at each step, not from a copy, because a handler can destroy a
  // control that is still waiting its turn.
  for (size_t i = 0; i < collected.size(); ++i) {
    Control* control = collected[i];
    if (!control) continue;  // destroyed by an earlier handler
    // A handled event still goes on to the remaining controls; the handler, once set, is not
    // replaced here.
    if (control->handle(event) && !event.handler()) event.set_handler(control);
  }
}

// Appends children before their parent, which gives inner controls the first chance to handle the
// event. A widget that is no control, or a disabled or hidden control, cuts off its whole subtree.
void ScreenSystem::collect_(Kite::Widget* widget, events::Event& event, std::vector<Control*>& collected) {
  Control* control = Control::from_widget(widget);
  if (!control || !control->is_enabled() || !control->is_visible()) return;
  for (Kite::Widget* child : top_first(*widget)) collect_(child, event, collected);
  if (control->wants(event)) collected.push_back(control);
}

bool ScreenSystem::inside_tooltip_(int x, int y) const {
  return tooltip_ && tooltip_->contains(math::Point2<int>(x, y));
}

void ScreenSystem::hide_tooltip_() {
  tooltip_.reset();
  if (widgets_) widgets_->RemovePopup();
}

void ScreenSystem::hover_(int x, int y) {
  if (!widgets_) return;
  // If the popup has already gone from the widget manager, the tooltip held here is stale;
  // dropping it lets the same one be shown again.
  if (tooltip_ && !widgets_->mPopupWidget) tooltip_.reset();
  if (tooltip_ && inside_tooltip_(x, y)) return;
  const math::Point2<int> point(x, y);
  boost::shared_ptr<Control> found;
  for (Kite::Widget* widget : top_first(*widgets_)) {
    Control* control = Control::from_widget(widget);
    if (!control) continue;
    const auto* screen = dynamic_cast<ScreenControl*>(control);
    // A screen that has its tooltips switched off ends the search without a result, so a tooltip
    // still showing is hidden below.
    if (screen && !screen->screen().tooltips_shown()) break;
    found = find_tooltip(*control, point);
    // Screens below the top one never show tooltips.
    if (found || dynamic_cast<ScreenControl*>(control)) break;
  }
  if (!found) {
    hide_tooltip_();
    return;
  }
  // The member keeps the tooltip alive while the widget manager works with a plain pointer to its
  // widget.
  tooltip_ = found;
  widgets_->RemovePopup();
  widgets_->AddPopup(&found->widget());
  const int app_width = widgets_->mApp ? widgets_->mApp->mWidth : Skin::screen_size().width;
  const math::Dimensions2<int> size = found->size();
  // Centres the tooltip on the cursor, then keeps it within the application's width. With a width
  // of 100 in an 800 wide application, x = 30 gives -20 and then 0, and x = 780 gives 730 and then
  // 700. Vertically it sits above the cursor, but not above the top edge.
  int tx = std::max(0, x - size.width / 2);
  tx = std::min(tx, app_width - size.width);
  const int ty = std::max(0, y - size.height);
  found->set_position(math::Point2<int>(tx, ty));
}

void ScreenSystem::set_cursor(int cursor_id) {
  Kite::KiteAppBase* app = widgets_ ? widgets_->mApp : nullptr;
  if (app && app->CurrentCursor() != cursor_id) app->SelectCursor(cursor_id);
}

void ScreenSystem::switch_screen_mode(bool windowed, bool is_3d) {
  if (Kite::KiteAppBase* app = widgets_ ? widgets_->mApp : nullptr) app->SwitchScreenMode(windowed, is_3d, false);
}

bool ScreenSystem::is_3d_supported() const {
  const Kite::KiteAppBase* app = widgets_ ? widgets_->mApp : nullptr;
  return app && app->Is3DSupported();
}

void ScreenSystem::on_push(screens::Screen& screen) { push_(screen, false); }
void ScreenSystem::on_push_modal(screens::Screen& screen) { push_(screen, true); }

void ScreenSystem::push_(screens::Screen& screen, bool modal) {
  auto* basic = dynamic_cast<BasicScreen*>(&screen);
  if (!basic) return;
  basic->add_dimmer();
  if (widgets_) widgets_->AddWidget(&basic->control().widget());
  if (modal) {
    // on_pop lowers the count again for a screen that reports itself modal.
    ++modal_count_;
    cursor_unseen_ = true;
  }
  basic->start_push_effect();
}

void ScreenSystem::on_update() {
  // Events wait while commands are queued; so does this one.
  if (!cursor_unseen_ || !commands_empty()) return;
  // Cleared before the dispatch, so that a flag raised while the handlers run is kept for the next
  // update.
  cursor_unseen_ = false;
  PositionEvent resting(input_, math::Vector2<int>(0, 0));
  dispatch_event(resting);
}

void ScreenSystem::on_pop() {
  // Relies on the screen being popped still being the top one when this is called.
  auto* basic = dynamic_cast<BasicScreen*>(top_screen());
  if (!basic) return;
  if (widgets_) widgets_->RemoveWidget(&basic->control().widget());
  basic->remove_dimmer();
  if (basic->is_modal()) --modal_count_;
  basic->on_popped();
}

}  // namespace kite
}  // namespace dravo
