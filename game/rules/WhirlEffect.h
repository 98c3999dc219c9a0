#pragma once
// What the whirl bonus sets off: a point travels from the selection along a path across the
// screen to (800, 600), trailed by a shower of stars, and takes every vindel it passes within
// 60 pixels. Its state is not saved: a saved level writes an int32 0 in its place.
//
// The stars' pictures are the presentation's (WhirlStar); their paths and random angles are
// drawn here. Owned by its level, which it borrows.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <memory>

#include "dravo/kite/PositionsPath.h"
#include "dravo/kite/PositionsPathController.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/LevelView.h"
#include "game/rules/Position.h"

namespace Kite {
class Graphics;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Level;

// One star's animation on the screen.
class WhirlStar {
 public:
  virtual ~WhirlStar() = default;
  virtual void update(float dt) = 0;
  virtual bool is_playing() const = 0;
  virtual ScreenSize frame_size() const = 0;
  virtual void set_position(float x, float y) = 0;
  virtual void draw(Kite::Graphics& g) = 0;
};

class WhirlEffect {
 public:
  struct Star {
    boost::shared_ptr<WhirlStar> spot;
    boost::shared_ptr<kite::PositionsPath> path;
    boost::shared_ptr<kite::PositionsPathController> controller;
  };

  // Builds both paths from the level's view: one star's, moved to start at (0, 0), and the
  // walk's, moved to start at (400, 300).
  explicit WhirlEffect(Level& level);

  // Starts at a screen point; the walk follows the walk path and ends at (800, 600).
  void start(ScreenPoint point);
  // Takes the vindels within reach of the walker, adds ten stars, moves everything on.
  void update(float dt);

  // Every star, in the order they were added; nothing while the whirl is idle (the stars left
  // over keep their places until the next whirl moves them on).
  void draw(Kite::Graphics& g) const;

  bool is_active() const { return active_; }
  // The walker's position, unrounded; (0, 0) when idle.
  math::Point2<float> walker_position() const;
  const std::list<Star>& stars() const { return stars_; }

 private:
  void take_cells(ScreenPoint walker);
  void add_stars();
  void move_stars(float dt);

  Level& level_;
  kite::PositionsPath whirl_path_;
  kite::PositionsPath walk_path_;
  std::unique_ptr<kite::PositionsPath> walk_;
  std::unique_ptr<kite::PositionsPathController> walker_;
  std::list<Star> stars_;
  bool active_ = false;
};

// The whirl's stars on the play screen, drawn over the board through the level's view.
class WhirlVisualizer : public LevelDrawing {
 public:
  // The whirl is borrowed and outlives the visualizer.
  explicit WhirlVisualizer(const WhirlEffect& whirl) : whirl_(whirl) {}
  void draw(Kite::Graphics& g) override { whirl_.draw(g); }

 private:
  const WhirlEffect& whirl_;
};

}  // namespace vindels
}  // namespace dravo
