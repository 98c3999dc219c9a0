#pragma once
// The board controller's animations over the real board view: swap, fall, arrive, remove and
// the heal bonuses' buzz of the whole board. Each animation asks the board control to redraw
// through the link it was made with; until the board control is made the link leads nowhere.
// The view given to a maker must be a BoardView (std::bad_cast otherwise).
//
//   BoardAnimations animations;
//   animations.set_redraw_link(board_control.redraw_link());
//   add_controller(level.controllers(), animations.make_fall(view, {2, 3}, {2, 4}, done));
#include "game/rules/BoardPresentation.h"
#include "game/view/RedrawLink.h"

namespace dravo {
namespace vindels {

class BoardAnimations : public CellAnimations {
 public:
  BoardAnimations();

  // The link later animations are made with; the earlier ones keep theirs.
  void set_redraw_link(RedrawLinkPtr link) { link_ = std::move(link); }
  const RedrawLinkPtr& redraw_link() const { return link_; }

  boost::shared_ptr<Controller> make_swap(BoardViewPort& view, const PositionList& positions,
                                          MoveCompletion done) override;
  boost::shared_ptr<Controller> make_fall(BoardViewPort& view, const Position& from, const Position& to,
                                          FallCompletion done) override;
  boost::shared_ptr<Controller> make_arrive(BoardViewPort& view, const Position& p, CellCompletion done) override;
  // An unknown type throws std::runtime_error("Unknown remove type") here already, before the
  // animation exists.
  boost::shared_ptr<Controller> make_remove(BoardViewPort& view, const Position& p, int32_t type,
                                            CellCompletion done) override;
  boost::shared_ptr<Controller> make_buzz_all(BoardViewPort& view, CellCompletion cell_done) override;

 private:
  RedrawLinkPtr link_;
};

}  // namespace vindels
}  // namespace dravo
