#pragma once
// The board's control on the play screen: it lies exactly over the board and draws it (the
// cell views, then the selection frame), and it is the input side of the board. Cursor moves
// drive the player's selection; a left press makes the move, applies an armed bonus or, in the
// shoot level, shoots; a right press turns the cells the other way or disarms the bonus. It
// never decides alone whether a move is legal: the cell rules, an optional before-move check
// and the board controller do. Events another control has taken are ignored, and none is ever
// reported handled, so the controls behind still see them.
//
// Modes: moves (the usual board), shooting (vindels rain over the screen; the play screen draws
// the rain, the control draws nothing) and passive (find pairs: presses are ignored).
//
// Ownership: the level's board controller and the skin are borrowed and outlive the control.
// The control owns its selection; its selection buzz and its rain live in the level's
// controller list and are finished when the control goes, so nothing calls a deleted control.
//
//   BoardControl board(controller, skin);
//   parent.add_child(board);
//   board.set_position(origin); board.set_size(size);
//   every step: board.update_views(dt);
#include <cstdint>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "dravo/kite/gui/Control.h"
#include "game/rules/Selection.h"
#include "game/view/RedrawLink.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

class ArriveCellForShootController;
class Bonus;
class BoardView;
class BuzzToSelController;
class CellSkin;

class BoardControl : public kite::Control, public SelectionDisplay {
 public:
  enum Mode : int32_t { moves = 0, shooting = 1, passive = 2 };
  // Asked before a move that takes an ill vindel; false cancels the move.
  using BeforeMove = boost::function<bool(BoardController&, const PositionList&)>;
  // Whether a shot vindel of the kind is gathered.
  using ShotCheck = boost::function<bool(int32_t kind)>;

  BoardControl(BoardController& controller, const CellSkin& skin);
  ~BoardControl() override;

  // Every mouse event.
  kite::EventResult wants(kite::events::Event& event) override;
  // Never reports an event handled.
  kite::EventResult handle(kite::events::Event& event) override;
  // Moves mode: the board view and the selection frame over it; otherwise nothing.
  void draw(Kite::Graphics* g) override;

  // SelectionDisplay: the selection's buzz and pictures.
  void buzz_towards(const Position& cell, ScreenPoint target) override;
  void show(int32_t direction, ScreenPoint anchor, const std::string& bonus_name) override;

  // Advances the cell views' icons; redraws when one changed.
  void update_views(float dt);
  // The move, when the rules allow every position and the before-move check (asked only when a
  // vindel among them is ill) agrees; nothing otherwise.
  void submit_selection(const PositionList& positions);
  // The same, for scripted moves (the first tutorial).
  void submit_positions(const PositionList& positions) { submit_selection(positions); }
  // The bonus acts on the next left press (its frames show meanwhile); done runs when it was
  // applied. An empty bonus disarms.
  void arm_bonus(const boost::shared_ptr<Bonus>& bonus, boost::function<void()> done);
  const boost::shared_ptr<Bonus>& armed_bonus() const { return bonus_; }
  void set_before_move_callback(BeforeMove check) { before_move_ = std::move(check); }
  // Shooting mode: the rain starts (made with the GUI layer's step for its warm-up) and joins
  // the level's controllers; each shot is reported through the game events.
  void start_shooting(ShotCheck gathered);
  const boost::shared_ptr<ArriveCellForShootController>& shoot_controller() const { return shoot_; }
  void set_find_pairs_mode() { mode_ = passive; }
  Mode mode() const { return mode_; }
  void disable_selection() { selection_.disable(); }
  void enable_selection() { selection_.enable(); }

  // What the input events do; the tutorials call them directly as well. The point is in
  // screen pixels.
  void on_cursor_moved(ScreenPoint point);
  void on_select_press();
  void on_context_press();
  using kite::Control::on_context_press;
  using kite::Control::on_select_press;

  Selection& selection() { return selection_; }
  const Selection& selection() const { return selection_; }
  BoardController& board_controller() { return controller_; }
  ScreenPoint last_cursor() const { return last_cursor_; }
  // The selection's pictures and where the frame goes (relative to the control); null when
  // none shows.
  Kite::Image* selection_frame() const { return frame_; }
  Kite::Image* bonus_frame() const { return bonus_frame_; }
  ScreenPoint frame_position() const { return frame_at_; }
  // The link every board animation redraws this control through; cut when the control goes.
  const RedrawLinkPtr& redraw_link() const { return link_; }

 private:
  void shoot();
  void play(const char* key);

  BoardController& controller_;
  const CellSkin& skin_;
  // Null when the controller's view is not the game's (a test's stand-in).
  BoardView* board_view_;
  RedrawLinkPtr link_;
  Selection selection_;
  boost::shared_ptr<BuzzToSelController> buzz_;
  boost::shared_ptr<Bonus> bonus_;
  boost::function<void()> bonus_done_;
  BeforeMove before_move_;
  ScreenPoint last_cursor_;
  Mode mode_ = moves;
  ShotCheck gathered_;
  boost::shared_ptr<ArriveCellForShootController> shoot_;
  Kite::Image* frame_ = nullptr;
  Kite::Image* bonus_frame_ = nullptr;
  ScreenPoint frame_at_;
};

// True at the first position, in order, whose vindel is ill.
bool any_cell_ill(BoardController& controller, const PositionList& positions);

// The GUI layer's fixed step in seconds: the application's, or that of the default "app/@dt"
// without one.
float gui_step_seconds();

}  // namespace vindels
}  // namespace dravo
