/*
 * Moves pictures of formed combs along a path and calls back once each has arrived. Starting from
 * cells pictures them, works out the final size and end, and passes these to the other overload,
 * which lays a path for that flight alone. After that update() steps the flights and place()
 * stores the screen positions that draw() reads.
 */
#include "game/view/FlyCombController.h"

#include <boost/make_shared.hpp>

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/view/BoardView.h"
#include "game/view/CellsPicture.h"
#include "game/view/ShrinkingPicture.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kAcceleration = 4000.0f;
constexpr float kFinalScale = 0.4f;

// The result has at least one point, because start_flight() and place() read position(0) without
// asking for the size.
kite::PositionsPath skin_comb_path() {
  kite::PositionsPath path(kite::Skin::instance()->find_image("root/buyers/comb_path"));
  // Without the skin's path the flight is a single straight leg.
  if (path.size() == 0) path.add({0, 0});
  return path;
}

int scaled(int side) { return static_cast<int>(kFinalScale * static_cast<float>(side) + 0.5f); }

}  // namespace

FlyCombController::FlyCombController(const ControlHandle& layer, BoardLevel* level)
    : layer_(layer), level_(level), comb_path_(skin_comb_path()) {}

void FlyCombController::start_flight(const boost::shared_ptr<Kite::Image>& image, const math::Point2<int>& start,
                                     const math::Point2<int>& end, const math::Dimensions2<int>& final_size,
                                     boost::function<void()> arrived) {
  Flight flight;
  flight.arrived = std::move(arrived);
  flight.image = image;
  flight.start = start;
  flight.final_size = final_size;
  flight.path = boost::make_shared<kite::PositionsPath>(comb_path_);
  const kite::PositionsPath::Point first = flight.path->position(0);
  // The end is put into the path's own coordinates, and place() undoes the shift. With first (10,
  // 20), start (100, 200) and end (400, 50) the added point is (310, -130), which place() turns
  // back into (400, 50).
  flight.path->add({first.x + end.x - start.x, first.y + end.y - start.y});
  flight.controller = boost::make_shared<kite::PositionsPathController>(*flight.path);
  flight.controller->set_speed(0.0f);
  flight.controller->start(false);
  place(flight);
  flights_.push_back(flight);
}

void FlyCombController::start_flight(const boost::shared_ptr<Comb>&, const PositionList& cells, ScreenPoint from,
                                     ScreenPoint buyer_point, boost::function<void()> arrived) {
  boost::shared_ptr<Kite::MemoryImage> picture;
  BoardController* board = level_ ? level_->board_controller() : nullptr;
  // Without a level, a board or a BoardView there is no picture and the final size is 0 by 0, yet
  // the flight still runs, so its callback still comes.
  if (const BoardView* view = board ? dynamic_cast<const BoardView*>(&board->board_view()) : nullptr) {
    picture = make_cells_picture(*view, cells);
  }
  const math::Dimensions2<int> final_size =
      picture ? math::Dimensions2<int>(scaled(picture->GetWidth()), scaled(picture->GetHeight()))
              : math::Dimensions2<int>(0, 0);
  const math::Point2<int> end(buyer_point.x - final_size.width / 2, buyer_point.y - final_size.height / 2);
  start_flight(picture, math::Point2<int>(from.x, from.y), end, final_size, std::move(arrived));
}

void FlyCombController::place(Flight& flight) const {
  const math::Point2<float> at = flight.controller->position();
  const kite::PositionsPath::Point first = flight.path->position(0);
  flight.position = math::Point2<float>(static_cast<float>(flight.start.x) + at.x - static_cast<float>(first.x),
                                        static_cast<float>(flight.start.y) + at.y - static_cast<float>(first.y));
}

void FlyCombController::complete_all() {
  // Emptied before the callbacks run, so a flight started by one of them goes into flights_ and
  // not into the list being walked.
  std::list<Flight> ending;
  ending.swap(flights_);
  for (Flight& flight : ending) {
    if (flight.arrived) flight.arrived();
  }
}

void FlyCombController::update(float dt) {
  if (!flights_.empty()) request_redraw(layer_);
  for (auto it = flights_.begin(); it != flights_.end();) {
    Flight& flight = *it;
    if (flight.controller->is_finished()) {
      // The callback is copied because erasing destroys the flight, and it runs after the iterator
      // has moved on, so it may append a new flight.
      const boost::function<void()> arrived = flight.arrived;
      it = flights_.erase(it);
      if (arrived) arrived();
      continue;
    }
    flight.controller->update(dt);
    // Raised after the step, so with a dt of 0.02 the first three steps run at 0, 80 and 160
    // pixels a second.
    flight.controller->set_speed(flight.controller->speed() + kAcceleration * dt);
    place(flight);
    ++it;
  }
}

void FlyCombController::draw(Kite::Graphics* g) {
  for (const Flight& flight : flights_) {
    draw_shrinking(*g, flight.image.get(), flight.position, flight.final_size, flight.controller->progress());
  }
}

math::Point2<float> FlyCombController::first_position() const {
  return flights_.empty() ? math::Point2<float>() : flights_.front().position;
}

}  // namespace vindels
}  // namespace dravo
