#pragma once
// Formed combs flying from the board to the buyers who ordered them: each picture follows the
// skin's comb path ("root/buyers/comb_path") laid from its start, whose last leg runs straight
// to its end, speeding up by 4000 pixels a second squared and shrinking to its final size.
// When a flight has ended it is drawn once more at its end, then its callback runs.
//
// A controller of the level's list and a visualizer of the flying layer; the level keeps it.
//
//   auto flights = boost::make_shared<FlyCombController>(layer.redraw_link(), &level);
//   layer.add_visualizer(flights);
//   add_controller(level.controllers(), flights);
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <list>

#include "dravo/kite/PositionsPath.h"
#include "dravo/kite/PositionsPathController.h"
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"
#include "game/rules/LevelView.h"
#include "game/view/ControlHandle.h"
#include "game/view/FlyVindelsEffectLayer.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BoardLevel;

class FlyCombController : public CombFlights, public FlyVindelsVisualizer {
 public:
  // The layer is the redraw target. The level (borrowed, outliving this one; may be null) is
  // where the comb's cells are pictured. Without the skin's path a flight goes straight.
  FlyCombController(const ControlHandle& layer, BoardLevel* level);

  // The picture from start to end (screen points of its top left), shrinking from its own size
  // to the final size; arrived runs once, when the flight has ended.
  void start_flight(const boost::shared_ptr<Kite::Image>& image, const math::Point2<int>& start,
                    const math::Point2<int>& end, const math::Dimensions2<int>& final_size,
                    boost::function<void()> arrived);
  // CombFlights: the picture of the cells as they show on the board now, to the buyer's point
  // less half the final size, which is 0.4 of the picture's (+ 0.5, truncated).
  void start_flight(const boost::shared_ptr<Comb>& comb, const PositionList& cells, ScreenPoint from,
                    ScreenPoint buyer_point, boost::function<void()> arrived) override;
  // Every flight's callback in the order they started, then no flight is left.
  void complete_all() override;

  void update(float dt) override;
  void draw(Kite::Graphics* g) override;

  bool has_flights() const { return !flights_.empty(); }
  // The top-left of the first flight, unrounded; for tests.
  math::Point2<float> first_position() const;

 private:
  struct Flight {
    boost::function<void()> arrived;
    boost::shared_ptr<Kite::Image> image;
    math::Point2<float> position;
    math::Point2<int> start;
    boost::shared_ptr<kite::PositionsPath> path;
    boost::shared_ptr<kite::PositionsPathController> controller;
    math::Dimensions2<int> final_size;
  };

  void place(Flight& flight) const;

  ControlHandle layer_;
  BoardLevel* level_;
  std::list<Flight> flights_;
  kite::PositionsPath comb_path_;
};

}  // namespace vindels
}  // namespace dravo
