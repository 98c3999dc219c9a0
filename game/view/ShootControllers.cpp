/*
 * Runs the rain of a shoot level: the rain controller spawns flights, a fall controller moves and
 * fades each one, and a shot flight becomes rising points. The falls are ticked by the level's
 * controller list, while the rain's own update spawns waves, raises points and drops finished
 * entries. Both sides share the flight's view and the fall's finished state, which decides whether
 * a flight is drawn as a vindel or as points. The list stays sorted by scale, so drawing walks it
 * forwards and hit tests backwards.
 */
#include "game/view/ShootControllers.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "dravo/properties/ValueUpdater.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardHost.h"
#include "game/rules/Cell.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/LevelStat.h"
#include "game/view/Pixels.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

const char kSettings[] = "root/levels/shoot_vindels/fall_settings";
constexpr float kLongestWarmUp = 60.0f;
constexpr int32_t kSpawnLeft = 50;
constexpr int32_t kSpawnWidth = 700;
constexpr int32_t kSpawnTop = -75;
constexpr float kMinDepth = 0.2f;
constexpr float kFadeFloor = 600.0f;
constexpr float kFadeSpeed = 2.0f;
constexpr int32_t kPointsPerHit = 5;
constexpr int32_t kRise = 100;
// Where the rain and its points may paint (screen coordinates; the drawing clips it to the
// screen): the play screen draws it over everything, not the board control that asks.
constexpr ScreenBox kRainArea{0, kSpawnTop, 4096, 4096};

float random_fraction() { return static_cast<float>(crt::rand()) / static_cast<float>(crt::kRandMax); }

float between(float low, float high, float fraction) { return low + fraction * (high - low); }

}  // namespace

// The finite test comes first because NaN would pass the comparison with 0. So 90 gives 60, while
// infinity gives 0.
float clamp_start_from(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) return 0.0f;
  return std::min(seconds, kLongestWarmUp);
}

FallCellForShootController::FallCellForShootController(const boost::shared_ptr<CellView>& view) : view_(view) {
  kite::KitePropertyHolder settings(kSettings);
  const float min_start = settings.get_float("min_start_speed", 100.0f);
  const float max_start = settings.get_float("max_start_speed", 150.0f);
  const float min_delta = settings.get_float("min_delta_speed", 75.0f);
  const float max_delta = settings.get_float("max_delta_speed", 100.0f);
  view_->set_position(crt::rand() % kSpawnWidth + kSpawnLeft, kSpawnTop);
  speed_ = between(min_start, max_start, random_fraction());
  acceleration_ = between(min_delta, max_delta, random_fraction());
  // A draw of 0 gives depth 1 and the largest draw gives 0.2.
  depth_ = 1.0f - static_cast<float>(crt::rand()) * (1.0f - kMinDepth) / static_cast<float>(crt::kRandMax);
  view_->set_scale(depth_);
  // Two ranges: below 0.4 the alpha equals the depth, from there it runs from 0.8 to 1. Depth 0.3
  // gives 0.3, depth 0.7 gives 0.9.
  view_->set_alpha(depth_ < 0.4f ? depth_ : 0.8f + (depth_ - 0.4f) / 3.0f);
  // The cube exaggerates distance: at depth 0.5 a drawn speed of 120 becomes 15.
  const float cube = depth_ * depth_ * depth_;
  speed_ *= cube;
  acceleration_ *= cube;
}

void FallCellForShootController::update(float dt) {
  const FloatPoint at = view_->float_position();
  const float y = at.y + dt * speed_;
  speed_ += dt * acceleration_;
  // Depth 0.5 starts fading below y 300. The flag is never cleared, so a fade once begun runs to
  // its end.
  if (depth_ * kFadeFloor < y) fading_ = true;
  view_->set_float_position(at.x, y);
  if (!fading_) return;
  const float alpha = view_->alpha() - kFadeSpeed * dt;
  // The view keeps its last positive alpha here, so users of a flight have to ask the fall whether
  // it is finished.
  if (alpha <= 0.0f) {
    finish();
  } else {
    view_->set_alpha(alpha);
  }
}

ArriveCellForShootController::ArriveCellForShootController(BoardLevel& level, const CellSkin& skin,
                                                           RedrawLinkPtr redraw, float step)
    : level_(level), skin_(skin), redraw_(std::move(redraw)), settings_(kSettings) {
  settings_.get_int("arrive_at_once", arrive_at_once_, properties::make_value_updater<int>(&arrive_at_once_));
  settings_.get_float("arrive_delay", arrive_delay_, properties::make_value_updater<float>(&arrive_delay_));
  float start_from = clamp_start_from(settings_.get_float("start_from", 5.0f));
  // So the rain is in full flow when the level begins.
  if (!(step > 0.0f)) return;
  // The falls are moved by hand, since the level's list is not ticking them here. A new wave
  // already falls one step in the round that spawns it. With 5 seconds and a step of 0.5 this
  // makes ten rounds. A step that is not positive would never end the loop, so it has returned
  // before.
  while (start_from > 0.0f) {
    start_from -= step;
    update(step);
    for (const ShootFlightPtr& flight : flights_) {
      if (!flight->fall->is_finished()) flight->fall->update(step);
    }
  }
}

ArriveCellForShootController::~ArriveCellForShootController() { finish_all(); }

void ArriveCellForShootController::finish_all() {
  finish();
  for (const ShootFlightPtr& flight : flights_) flight->fall->finish();
}

void ArriveCellForShootController::spawn_wave() {
  CellGenerator& generator = level_.cell_generator();
  for (int32_t i = 0; i < arrive_at_once_; ++i) {
    auto flight = boost::make_shared<ShootFlightEntry>();
    flight->cell = boost::make_shared<Cell>(generator.generate());
    // Set whatever state the generator gave.
    flight->cell->state = state_healthy;
    flight->view = boost::make_shared<CellView>(*flight->cell, skin_);
    flight->fall = boost::make_shared<FallCellForShootController>(flight->view);
    add_controller(level_.controllers(), flight->fall);
    flights_.push_back(flight);
  }
  // The sort is stable, so of two equal scales the older flight stays beneath the newer.
  flights_.sort([](const ShootFlightPtr& a, const ShootFlightPtr& b) { return a->view->scale() < b->view->scale(); });
}

void ArriveCellForShootController::rise(RisingPoints& points, float dt) {
  points.y -= round_pixel(dt * points.rise_speed);
  // The second test prevents a division by zero when the growing distance rounds to no pixels.
  if (points.factor >= 1.0f || points.start_y == points.full_size_y) return;
  // Growth is linear in the height gained. From 300 with start factor 0.5 and full size at 250, y
  // 275 gives 25 x 0.5 / 50 + 0.5 = 0.75.
  const float grown = static_cast<float>(points.start_y - points.y) * (1.0f - points.start_factor) /
                      static_cast<float>(points.start_y - points.full_size_y);
  points.factor = std::min(1.0f, grown + points.start_factor);
}

void ArriveCellForShootController::update(float dt) {
  if (!stopped_) {
    // The timer starts at 0, so the first update spawns a wave. It is set to the delay, not
    // increased by it, so one long step brings a single wave.
    timer_ -= dt;
    if (timer_ <= 0.0f) {
      timer_ = arrive_delay_;
      spawn_wave();
    }
  }
  for (auto it = flights_.begin(); it != flights_.end();) {
    ShootFlightEntry& flight = **it;
    if (!flight.fall->is_finished()) {
      ++it;
      continue;
    }
    // Points wait until the fall is finished, which shoot() does not do itself. A flight that
    // faded out unshot has no points and is dropped at once.
    if (flight.points) rise(*flight.points, dt);
    if (!flight.points || flight.points->y <= flight.points->end_y) {
      it = flights_.erase(it);
    } else {
      ++it;
    }
  }
  // The link is used without a test, already during the constructor's warm-up, so it must not be
  // null.
  redraw_->redraw_area(kRainArea);
}

ShootFlightPtr ArriveCellForShootController::flight_at(ScreenPoint point) const {
  // Backwards, so the flight drawn last is found first.
  for (auto it = flights_.rbegin(); it != flights_.rend(); ++it) {
    const ShootFlightEntry& flight = **it;
    if (flight.fall->is_finished()) continue;
    const CellView& view = *flight.view;
    const ScreenSize size = view.image_size();
    const float s = view.scale();
    const int32_t sw = round_pixel(s * static_cast<float>(size.width));
    const int32_t sh = round_pixel(s * static_cast<float>(size.height));
    // The picture shrinks about the centre of its full-size box: a width of 70 at scale 0.5 is 35
    // wide and starts 17 pixels in.
    const int32_t left = view.position().x + (size.width - sw) / 2;
    const int32_t top = view.position().y + (size.height - sh) / 2;
    if (left <= point.x && point.x < left + sw && top <= point.y && point.y < top + sh) return *it;
  }
  return ShootFlightPtr();
}

void ArriveCellForShootController::shoot(ShootFlightEntry& flight) {
  // Counted before the points are worked out, so the third hit in a run brings 15; reset_hits()
  // starts again at 5.
  ++hits_;
  const int32_t points = kPointsPerHit * hits_;
  level_.game().add_game_points(points);
  level_.statistics().add_points(points);
  const CellView& view = *flight.view;
  const ScreenSize size = view.image_size();
  auto rising = boost::make_shared<RisingPoints>();
  rising->factor = rising->start_factor = view.scale();
  rising->image = font_.make_image(points);
  rising->x = view.position().x + size.width / 2;
  rising->start_y = rising->y = view.position().y + size.height / 2;
  rising->end_y = rising->start_y - kRise;
  // Smaller vindels reach full size sooner: scale 0.2 after 20 pixels, scale 0.5 after 50, out of
  // the 100 they rise.
  rising->full_size_y = rising->start_y - round_pixel(view.scale() * static_cast<float>(kRise));
  flight.points = rising;
}

void ArriveCellForShootController::draw(Kite::Graphics& g) {
  for (const ShootFlightPtr& flight : flights_) {
    if (!flight->fall->is_finished()) {
      flight->view->draw(g);
      continue;
    }
    const RisingPoints* points = flight->points.get();
    if (!points || !points->image) continue;
    const int32_t width = round_pixel(static_cast<float>(points->image->mWidth) * points->factor);
    const int32_t height = round_pixel(static_cast<float>(points->image->mHeight) * points->factor);
    // Centred on the point, so growing does not shift it sideways.
    g.DrawImageStretched(points->image.get(), points->x - width / 2, points->y - height / 2, width, height);
  }
}

}  // namespace vindels
}  // namespace dravo
