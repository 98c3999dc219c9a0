#pragma once
// The shoot level's rain: vindels spawned in waves above the screen fall over it at a random
// pseudo-depth (scale 0.2 to 1: smaller ones fall slower, are fainter and lie beneath larger
// ones) and fade out below; the player shoots them. A hit vindel the level gathers turns into
// rising points, 5 for the first of a run of hits and 5 more for each next one.
//
// The tuning comes from the property set "root/levels/shoot_vindels/fall_settings" and stays
// live: "arrive_at_once" (3) vindels every "arrive_delay" (0.5) seconds; start speeds
// "min_start_speed" to "max_start_speed" (100, 150), accelerations "min_delta_speed" to
// "max_delta_speed" (75, 100), both times the depth cubed; "start_from" (5) seconds of rain run
// before the level begins (0 to 60). Positions are screen pixels; random draws are the C
// runtime's.
//
// Ownership: the board control holds the rain; the level's controller list ticks it and the
// falls. The rain's destructor finishes the falls it spawned, so none outlives it in the list.
#include <cstdint>
#include <list>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "dravo/kite/KitePropertyHolder.h"
#include "game/rules/Controller.h"
#include "game/rules/FlightEntry.h"
#include "game/view/CellView.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/RedrawLink.h"

namespace Kite {
class Graphics;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BoardLevel;
class CellSkin;

// The vindel of one flight falls: down from (50..749, -75) at a random depth; fading (alpha 2
// per second) once below 600 x depth, finished when it has faded out.
class FallCellForShootController : public Controller {
 public:
  // Places and scales the view and draws its speeds.
  explicit FallCellForShootController(const boost::shared_ptr<CellView>& view);
  void update(float dt) override;
  float depth() const { return depth_; }
  float speed() const { return speed_; }
  float acceleration() const { return acceleration_; }
  bool is_fading() const { return fading_; }

 private:
  boost::shared_ptr<CellView> view_;
  float speed_ = 0;
  float acceleration_ = 0;
  float depth_ = 1;
  bool fading_ = false;
};

// Points rising 100 pixels from a shot vindel's centre, growing from its scale to full size.
struct RisingPoints {
  float factor = 1;
  float start_factor = 1;
  boost::shared_ptr<Kite::MemoryImage> image;
  int32_t x = 0;
  int32_t y = 0;
  int32_t end_y = 0;
  int32_t full_size_y = 0;
  int32_t start_y = 0;
  float rise_speed = 100.0f;
};

// One falling vindel: the rules read its cell, the presentation its view, its fall and its
// points once shot. Held shared; whoever is handed one may keep it (shared_from_this).
struct ShootFlightEntry : FlightEntry, boost::enable_shared_from_this<ShootFlightEntry> {
  boost::shared_ptr<CellView> view;
  boost::shared_ptr<FallCellForShootController> fall;
  boost::shared_ptr<RisingPoints> points;
};

using ShootFlightPtr = boost::shared_ptr<ShootFlightEntry>;

class ArriveCellForShootController : public Controller {
 public:
  // The level's generator, controllers and scores and the skin are borrowed. Runs `start_from`
  // seconds of rain in steps of `step` (none when the step is not positive).
  ArriveCellForShootController(BoardLevel& level, const CellSkin& skin, RedrawLinkPtr redraw, float step);
  ~ArriveCellForShootController() override;

  // Finishes the rain and every fall it spawned: nothing of it runs again.
  void finish_all();
  // Spawns the waves, lets shot points rise and drops the flights that are over.
  void update(float dt) override;
  // The topmost flight still falling under a screen point; empty when none.
  ShootFlightPtr flight_at(ScreenPoint point) const;
  // The flight was hit and gathered: its points start rising and count for the game and the level.
  void shoot(ShootFlightEntry& flight);
  void reset_hits() { hits_ = 0; }
  int32_t hits() const { return hits_; }
  // No more waves; the flights in the air go on.
  void stop() { stopped_ = true; }
  bool is_stopped() const { return stopped_; }
  // Smaller first: the order they are drawn in.
  const std::list<ShootFlightPtr>& flights() const { return flights_; }
  // Falling vindels as their views draw, shot points stretched to their factor.
  void draw(Kite::Graphics& g);

 private:
  void spawn_wave();
  void rise(RisingPoints& points, float dt);

  BoardLevel& level_;
  const CellSkin& skin_;
  RedrawLinkPtr redraw_;
  kite::KitePropertyHolder settings_;
  FloatPointsFont font_;
  float timer_ = 0;
  bool stopped_ = false;
  std::list<ShootFlightPtr> flights_;
  int32_t hits_ = 0;
  int32_t arrive_at_once_ = 3;
  float arrive_delay_ = 0.5f;
};

// The warm-up's length: "start_from" seconds, 0 when not a finite number or negative, at most 60.
float clamp_start_from(float seconds);

}  // namespace vindels
}  // namespace dravo
