/*
 * Builds the controllers that animate board cells, each bound to the real board view and to the
 * redraw link current at that moment. The makers start nothing themselves: the caller gets the
 * controller back and has to add it to a controller list. The completion callback is moved into
 * the controller, so it lives as long as the animation does.
 */
#include "game/view/BoardAnimations.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "game/view/BoardView.h"
#include "game/view/BuzzControllers.h"
#include "game/view/CellMoveControllers.h"

namespace dravo {
namespace vindels {
namespace {

const BoardView& real_view(const BoardViewPort& view) { return dynamic_cast<const BoardView&>(view); }

}  // namespace

// Starts with a link object that has no target instead of a null pointer, so animations made
// before set_redraw_link still have something to ask.
BoardAnimations::BoardAnimations() : link_(boost::make_shared<RedrawLink>()) {}

boost::shared_ptr<Controller> BoardAnimations::make_swap(BoardViewPort& view, const PositionList& positions,
                                                         MoveCompletion done) {
  return boost::make_shared<SwapCellController>(real_view(view), positions, link_, std::move(done));
}

boost::shared_ptr<Controller> BoardAnimations::make_fall(BoardViewPort& view, const Position& from, const Position& to,
                                                         FallCompletion done) {
  return boost::make_shared<FallCellController>(real_view(view), from, to, link_, std::move(done));
}

boost::shared_ptr<Controller> BoardAnimations::make_arrive(BoardViewPort& view, const Position& p,
                                                           CellCompletion done) {
  return boost::make_shared<ArriveCellController>(real_view(view), p, link_, std::move(done));
}

boost::shared_ptr<Controller> BoardAnimations::make_remove(BoardViewPort& view, const Position& p, int32_t type,
                                                           CellCompletion done) {
  // The type arrives as a plain int32_t, so the compiler cannot refuse other numbers; a new remove
  // type has to be added here as well.
  if (type != remove_fade && type != remove_wait && type != remove_at_once) {
    throw std::runtime_error("Unknown remove type");
  }
  return boost::make_shared<RemoveCellController>(real_view(view), p, type, link_, std::move(done));
}

boost::shared_ptr<Controller> BoardAnimations::make_buzz_all(BoardViewPort& view, CellCompletion cell_done) {
  return boost::make_shared<BuzzAllController>(real_view(view), link_, std::move(cell_done));
}

}  // namespace vindels
}  // namespace dravo
