/*
 * Tracks the rectangle holders that register here and lets the mouse drag them through a
 * transparent overlay widget. The overlay receives the mouse events but keeps its state, the
 * hovered and dragged holders and the last mouse point, in the manager, so that unregistering a
 * holder can clear the pointers the next draw would follow. A press picks the holder, each drag
 * adds the distance since the previous event, and the release lets go.
 */
#include "dravo/kite/KiteVisualHoldersManager.h"

#include <algorithm>

#include "dravo/kite/RectanglePropertyHolder.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {
namespace {

KiteVisualHoldersManager* g_current = nullptr;

// Alpha out of 255: a dragged holder is filled more faintly (about 10%) than a hovered one (about
// 29%), so what lies beneath stays visible while it moves.
constexpr int kDraggedAlpha = 25;
constexpr int kHoveredAlpha = 75;

}  // namespace

class KiteVisualHoldersManager::Overlay : public Kite::Widget {
 public:
  explicit Overlay(KiteVisualHoldersManager& owner) : owner_(owner) { mHasTransparencies = true; }

  void MouseMove(int x, int y) override {
    owner_.hovered_ = owner_.pick(x, y);
    SetDirty();
  }
  void MouseDown(int x, int y, int button, int click_count) override {
    if (button != 0) return;
    // A press outside every holder stores null; the drags that follow then only keep the last
    // mouse point current.
    owner_.dragged_ = owner_.pick(x, y);
    owner_.last_x_ = x;
    owner_.last_y_ = y;
    SetDirty();
  }
  void MouseDrag(int x, int y) override {
    if (RectanglePropertyHolder* holder = owner_.dragged_) {
      // The mouse moves the stored position, which may be relative to a parent.
      holder->edit_position(holder->stored_position() + math::Vector2<int>(x - owner_.last_x_, y - owner_.last_y_));
      SetDirty();
    }
    owner_.last_x_ = x;
    owner_.last_y_ = y;
  }
  void MouseUp(int x, int y, int button, int click_count) override {
    if (button != 0) return;
    owner_.dragged_ = nullptr;
    SetDirty();
  }
  void Draw(Kite::Graphics* g) override {
    RectanglePropertyHolder* holder = owner_.dragged_ ? owner_.dragged_ : owner_.hovered_;
    if (!holder) return;
    const Kite::Color saved = g->GetColor();
    const math::Point2<int> p = holder->position();
    const math::Dimensions2<int> d = holder->dimensions();
    // One less than the size, so the far edge falls on the last column inside: x 10 and width 100
    // give 10 + 99 = 109, the last x that pick accepts.
    const int w = d.width - 1;
    const int h = d.height - 1;
    g->SetColor(Kite::Color(255, 255, 255, owner_.dragged_ ? kDraggedAlpha : kHoveredAlpha));
    g->FillRect(p.x, p.y, w, h);
    g->SetColor(Kite::Color(255, 0, 0));
    g->DrawRect(p.x, p.y, w, h);
    g->SetColor(saved);
  }

 private:
  KiteVisualHoldersManager& owner_;
};

KiteVisualHoldersManager::KiteVisualHoldersManager(Kite::WidgetManager* widget_manager)
    : widget_manager_(widget_manager), overlay_(new Overlay(*this)) {}

KiteVisualHoldersManager::~KiteVisualHoldersManager() {
  // The widget manager was given a plain pointer to the overlay, so it must be removed before
  // overlay_ is destroyed.
  hide();
  if (g_current == this) g_current = nullptr;
}

KiteVisualHoldersManager* KiteVisualHoldersManager::current() { return g_current; }
void KiteVisualHoldersManager::set_current(KiteVisualHoldersManager* manager) { g_current = manager; }

void KiteVisualHoldersManager::register_holder(RectanglePropertyHolder* holder) {
  // Removing first keeps each holder listed once; it also ends a drag or hover of a holder that
  // registers again.
  unregister_holder(holder);
  holders_.push_back(holder);
}

void KiteVisualHoldersManager::unregister_holder(RectanglePropertyHolder* holder) {
  holders_.erase(std::remove(holders_.begin(), holders_.end(), holder), holders_.end());
  if (dragged_ == holder) dragged_ = nullptr;
  if (hovered_ == holder) hovered_ = nullptr;
}

void KiteVisualHoldersManager::show() {
  if (shown_ || !widget_manager_) return;
  const Kite::KiteAppBase* app = widget_manager_->mApp;
  const int width = app ? app->mWidth : widget_manager_->mAppRect.mWidth;
  const int height = app ? app->mHeight : widget_manager_->mAppRect.mHeight;
  overlay_->Resize(0, 0, width, height);
  widget_manager_->AddWidget(overlay_.get());
  shown_ = true;
}

void KiteVisualHoldersManager::hide() {
  if (!shown_) return;
  widget_manager_->RemoveWidget(overlay_.get());
  shown_ = false;
}

RectanglePropertyHolder* KiteVisualHoldersManager::pick(int x, int y) const {
  // Where holders overlap, the earliest listed wins. A holder of zero width or height is never
  // hit.
  for (RectanglePropertyHolder* holder : holders_) {
    const math::Point2<int> p = holder->position();
    const math::Dimensions2<int> d = holder->dimensions();
    if (x >= p.x && x < p.x + d.width && y >= p.y && y < p.y + d.height && holder->is_shown()) return holder;
  }
  return nullptr;
}

Kite::Widget& KiteVisualHoldersManager::widget() { return *overlay_; }

}  // namespace kite
}  // namespace dravo
