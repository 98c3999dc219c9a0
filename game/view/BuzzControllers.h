#pragma once
// Cells that shake: every vindel of the board for the heal bonuses (BuzzAllController), and the
// cells a new selection takes twitching towards its centre (BuzzToSelController). A buzz swings
// a view out along a direction and back, each swing slower, with a smaller amplitude after
// every return: speeds 15, -12, 9, -6 (3 pixels towards the lower right, then 1.5 towards the
// upper left) for the board, 15, -11, 7, -3 (1 % of the way to the centre, then 0.5 % away)
// for the selection. A view goes back to its rest position when its buzz ends.
#include <map>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/rules/BoardPresentation.h"
#include "game/rules/Controller.h"
#include "game/view/CellView.h"
#include "game/view/RedrawLink.h"

namespace dravo {
namespace vindels {

class BoardView;

// One view's swings.
struct BuzzEntry {
  boost::shared_ptr<CellView> view;
  Position position;
  ScreenPoint rest;
  float delay = 0;
  float amplitude = 0;
  FloatPoint direction;
  float phase = 0;
  float speed = 15.0f;
  float speed_loss = 0;
  float amplitude_step = 0;

  // One update's swing; false once the buzz has ended (the view is not put back).
  bool swing(float dt);
};

// Every position with a cell (flag word not 0), row r starting 0.05 x r seconds late; each view
// is locked while it buzzes and unlocked, put back and reported (cell_done, when given) when
// its buzz ends. Finishes in the update that ends the last buzz.
class BuzzAllController : public Controller {
 public:
  BuzzAllController(const BoardView& view, RedrawLinkPtr redraw, CellCompletion cell_done);
  ~BuzzAllController() override;
  void update(float dt) override;

 private:
  std::vector<BuzzEntry> entries_;
  RedrawLinkPtr redraw_;
  CellCompletion cell_done_;
};

// Never finishes by itself: it lives as long as the board control, idle while empty. A view
// that becomes busy (it starts to move) snaps back to its rest position at once.
class BuzzToSelController : public Controller {
 public:
  explicit BuzzToSelController(RedrawLinkPtr redraw);
  // Restarts the view's buzz towards the target (relative to the board origin).
  void add_cell(const boost::shared_ptr<CellView>& view, ScreenPoint target);
  // Puts every buzzing view back; nothing buzzes afterwards.
  void clear();
  bool is_idle() const { return entries_.empty(); }
  void update(float dt) override;

 private:
  std::map<CellView*, BuzzEntry> entries_;
  RedrawLinkPtr redraw_;
};

}  // namespace vindels
}  // namespace dravo
