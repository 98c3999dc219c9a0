#include "game/view/CursorControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "game/view/StarSpots.h"
#include "platform/base/Rand.h"
#include "platform/sdl/Window.h"

namespace dravo {
namespace vindels {
namespace {

// -50 to 49 pixels per second.
float random_speed() { return static_cast<float>(crt::rand() % 100 - 50); }

// The box that stars' frames cover.
struct StarBox {
  int left = std::numeric_limits<int>::max();
  int top = std::numeric_limits<int>::max();
  int right = std::numeric_limits<int>::min();
  int bottom = std::numeric_limits<int>::min();

  // A pixel wider each way: a star between two pixels is drawn over both.
  void add(const kite::AnimationSpot& spot) {
    const math::Point2<int> at = spot.position();
    const math::Dimensions2<int> frame = spot.frame_size();
    left = std::min(left, at.x - 1);
    top = std::min(top, at.y - 1);
    right = std::max(right, at.x + frame.width + 1);
    bottom = std::max(bottom, at.y + frame.height + 1);
  }
  bool empty() const { return right < left; }
};

}  // namespace

bool system_cursor_in_window(math::Point2<int>& client) {
  Kite::KiteAppBase* app = Kite::gApp;
  if (!app || !app->mMainWindow) return false;
  if (app->IsRecordingDemo() || app->IsPlayingDemo()) {
    // The cursor as the demo keeps it, not as the system has it at this moment: a replay sows
    // the stars (and draws their random numbers) at the updates its recording did.
    int x = app->mDemo.CursorX(), y = app->mDemo.CursorY();
    app->mWidgetManager->AppToWindowCoords(&x, &y);
    client = math::Point2<int>(x, y);
    return app->mMouseInWindow;
  }
  w32::POINT p{};
  if (!w32::GetCursorPos(&p)) return false;
  // The window system keeps the last point the cursor had over the window when it left; the
  // window under that point tells whether it is still there.
  const bool over = w32::WindowFromPoint(p) == app->mMainWindow;
  if (!w32::ScreenToClient(app->mMainWindow, &p)) return false;
  client = math::Point2<int>(p.x, p.y);
  // A full-screen picture may stand scaled between bars: the application's own width and height
  // hold in its coordinates.
  int x = p.x, y = p.y;
  app->mWidgetManager->WindowToAppCoords(&x, &y);
  return over && x >= 0 && x < app->mWidth && y >= 0 && y < app->mHeight;
}

CursorControl::CursorControl(CursorProbe probe) : probe_(std::move(probe)), maker_(kStarKey) {
  set_size(kite::Skin::screen_size());
  // A layer over the menu's buttons: the framework's mouse goes through it to them.
  widget().mMouseVisible = false;
}

CursorControl::~CursorControl() = default;

void CursorControl::update(float seconds) {
  StarBox box;
  for (const Star& star : stars_) box.add(*star.spot);
  move_stars_(seconds);
  math::Point2<int> cursor;
  if (probe_ && probe_(cursor)) {
    sow_();
  } else {
    pending_.clear();
  }
  for (const Star& star : stars_) box.add(*star.spot);
  // Only where the stars were and are is drawn again: a resting cursor keeps sowing stars, and
  // the menu around them stays as it is. An idle menu is not drawn again at all.
  if (!box.empty())
    request_redraw(math::Point2<int>(box.left, box.top),
                   math::Dimensions2<int>(box.right - box.left, box.bottom - box.top));
}

void CursorControl::move_stars_(float seconds) {
  for (Star& star : stars_) {
    star.spot->update(seconds);
    if (star.t >= 1) continue;
    star.t = std::min(star.t + seconds, 1.0f);
    star.vy += kGravity * seconds;
    centre_star(*star.spot, star.origin_x + star.vx * star.t, star.origin_y + star.vy * star.t);
  }
  stars_.erase(std::remove_if(stars_.begin(), stars_.end(), [](const Star& s) { return !s.spot->is_playing(); }),
               stars_.end());
}

void CursorControl::sow_() {
  // A resting cursor keeps its one point: a new star there at every update.
  if (pending_.size() == 1) sow_star_(pending_.front());
  while (pending_.size() >= 2) {
    const math::Point2<int> a = pending_.front();
    pending_.pop_front();
    const math::Vector2<int> d = pending_.front() - a;
    const int n = static_cast<int>(std::sqrt(static_cast<float>(d.x * d.x + d.y * d.y)) + 0.5f);
    for (int k = 0; k < n; k += kStarSpacing) sow_star_(math::Point2<int>(a.x + d.x * k / n, a.y + d.y * k / n));
  }
}

void CursorControl::sow_star_(const math::Point2<int>& at) {
  Star star;
  star.spot = maker_.make();
  star.vx = random_speed();
  star.vy = random_speed();
  star.origin_x = static_cast<float>(at.x);
  star.origin_y = static_cast<float>(at.y);
  centre_star(*star.spot, star.origin_x, star.origin_y);
  stars_.push_back(star);
}

void CursorControl::clear_stars() {
  pending_.clear();
  stars_.clear();
  maker_.forget();
}

kite::EventResult CursorControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::PositionEvent*>(&event) != nullptr;
}

kite::EventResult CursorControl::handle(kite::events::Event& event) {
  if (auto* move = dynamic_cast<kite::PositionEvent*>(&event)) pending_.push_back(move->position());
  return false;
}

void CursorControl::draw(Kite::Graphics* g) {
  for (const Star& star : stars_) star.spot->draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
