#pragma once
// The animations of the board controller's changes: a move turns the selected cells one step
// (swap), a vindel drops into a free position (fall), a new one grows in (arrive) and one is
// taken (remove). Each asks the board control to redraw on every update and calls its
// completion once, at its end, then finishes; destroyed earlier it releases the completion
// uncalled. The views are held shared, so an animation never outlives what it moves.
//
// Speeds, in the GUI layer's steps of dt seconds: a swap advances 7 per second (one seventh of
// a second, then one update to drop its entries), a fall 4 per second, an arrival grows the
// view's scale by 5 per second from 0 and ends once it reached 1.2, a fading removal lowers the
// alpha by 2.5 per second, a waiting one ends after 0.2 seconds and an immediate one at its
// first update.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/rules/BoardPresentation.h"
#include "game/rules/Controller.h"
#include "game/view/CellView.h"
#include "game/view/RedrawLink.h"

namespace dravo {
namespace vindels {

class BoardView;

// The view at positions[i] moves to the place of the view at positions[i + 1], the last one to
// the first's; linear. No positions completes at the first update.
class SwapCellController : public Controller {
 public:
  SwapCellController(const BoardView& view, const PositionList& positions, RedrawLinkPtr redraw, MoveCompletion done);
  void update(float dt) override;

 private:
  struct Entry {
    boost::shared_ptr<CellView> view;
    FloatPoint start;
    FloatPoint delta;
    float progress = 0;
  };
  PositionList positions_;
  std::vector<Entry> entries_;
  RedrawLinkPtr redraw_;
  MoveCompletion done_;
};

// The view at `from` moves to the place of the view at `to`; linear; a step that overshoots
// ends exactly there.
class FallCellController : public Controller {
 public:
  FallCellController(const BoardView& view, const Position& from, const Position& to, RedrawLinkPtr redraw,
                     FallCompletion done);
  void update(float dt) override;

 private:
  Position from_;
  Position to_;
  boost::shared_ptr<CellView> view_;
  FloatPoint start_;
  FloatPoint delta_;
  float progress_ = 0;
  RedrawLinkPtr redraw_;
  FallCompletion done_;
};

// Sets the view's scale to 0 and marks it arriving; grows it until it reached 1.2 (the test
// comes before the growth), then completes and clears the mark.
class ArriveCellController : public Controller {
 public:
  static constexpr float kFullScale = 1.2f;
  ArriveCellController(const BoardView& view, const Position& p, RedrawLinkPtr redraw, CellCompletion done);
  void update(float dt) override;

 private:
  Position position_;
  boost::shared_ptr<CellView> view_;
  RedrawLinkPtr redraw_;
  CellCompletion done_;
};

// Marks the view removing until it completes. Types: remove_fade, remove_wait, remove_at_once;
// any other throws std::runtime_error "Unknown remove type" from the update.
class RemoveCellController : public Controller {
 public:
  RemoveCellController(const BoardView& view, const Position& p, int32_t type, RedrawLinkPtr redraw,
                       CellCompletion done);
  void update(float dt) override;

 private:
  bool step(float dt);

  Position position_;
  int32_t type_;
  boost::shared_ptr<CellView> view_;
  float delay_ = 1.0f;
  RedrawLinkPtr redraw_;
  CellCompletion done_;
};

}  // namespace vindels
}  // namespace dravo
