/*
 * Leads the player through two prescribed moves on a prepared board, with a shade, balloons and a
 * pulsing frame. The screen forwards to Impl, whose step number drives everything: update()
 * advances it when a fade ends, the board settles or enough cells have moved, and a balloon's
 * click advances it from steps 3 and 7. InputHandler stands between the player and the board and
 * passes on only the presses that the current step allows. The game's events feed the count of
 * moved cells, which has to be reset between the two moves.
 */
#include "game/frontend/TutorialFirstScreen.h"

#include <set>
#include <stdexcept>
#include <vector>

#include <boost/function.hpp>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/frontend/FadedDrawing.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialScreenParts.h"
#include "game/rules/Level.h"
#include "game/view/BalloonPlacement.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"
#include "game/view/TutorialShade.h"

namespace dravo {
namespace vindels {
namespace {

const char kHighlightImage[] = "root/cell_skin/simple/selection_down";
const char kGatherPanelHole[] = "root/tutorial/gather_ctrl_fader";
// Alpha per second: the frame goes from clear to opaque in half a second and back in another half.
constexpr float kPulseSpeed = 2.0f;
// Each prescribed move names three cells, and each cell that moves is reported by its own event.
constexpr int32_t kMovedCells = 3;
const ScreenPoint kGatherPanelHoleAt = {0, 110};
const ScreenPoint kGatherBalloonAt = {40, 150};
// The selection frames over the two moves, from the board origin: the board stands where its
// level puts it.
const ScreenPoint kFirstHighlightAt = {220, 310};
const ScreenPoint kSecondHighlightAt = {-5, 265};
const PositionList kFirstMove = {{4, 7}, {5, 7}, {5, 8}};
const PositionList kChain = {{3, 8}, {4, 8}, {5, 8}};
const PositionList kSecondMove = {{0, 7}, {1, 6}, {0, 6}};

// Sets make the comparison with the player's selection independent of the order in which the cells
// are listed.
PositionSet make_set(const PositionList& cells = PositionList()) { return PositionSet(cells.begin(), cells.end()); }

// Lets through to the board only the moves the tutorial asks for, and turns a press anywhere
// into the balloon's click while a balloon waits for one; the board below never sees a raw
// event.
class InputHandler : public kite::Control {
 public:
  explicit InputHandler(BoardControl& board) : board_(board), left_(make_set()), right_(make_set()) {}

  kite::EventResult wants(kite::events::Event& event) override {
    return dynamic_cast<kite::CursorEvent*>(&event) != nullptr;
  }

  kite::EventResult handle(kite::events::Event& event) override {
    if (const auto* move = dynamic_cast<const kite::PositionEvent*>(&event)) {
      // Cursor moves reach the board only while forwarding is on, so its selection cannot follow
      // the cursor while something is being explained.
      if (forwarding_) board_.on_cursor_moved({move->position().x, move->position().y});
    } else if (dynamic_cast<const kite::SelectPressEvent*>(&event)) {
      // The left button is checked against its own set of cells and the right button against
      // another, so a step can allow one kind of press and refuse the other.
      if (selection_is(left_)) board_.on_select_press();
      // A copy: the callback may replace itself.
      const boost::function<void()> clicked = click_;
      if (clicked) clicked();
    } else if (dynamic_cast<const kite::ContextPressEvent*>(&event)) {
      if (selection_is(right_)) board_.on_context_press();
      const boost::function<void()> clicked = click_;
      if (clicked) clicked();
    }
    // Taking each cursor event, even one that was ignored, is what keeps it from the controls
    // below.
    return true;
  }

  void set_forwarding(bool on) { forwarding_ = on; }
  void set_moves(const PositionList& left, const PositionList& right) {
    left_ = make_set(left);
    right_ = make_set(right);
  }
  void set_click(boost::function<void()> clicked) { click_ = std::move(clicked); }
  bool waits_for_click() const { return !click_.empty(); }

 private:
  bool selection_is(const PositionSet& wanted) const {
    PositionList selected;
    // An empty set matches nothing, so setting empty moves switches the button off, even when the
    // board has no selection.
    if (wanted.empty() || !board_.selection().current_cells(selected)) return false;
    if (selected.size() != wanted.size()) return false;
    for (const Position& p : selected) {
      if (!wanted.count(p)) return false;
    }
    return true;
  }

  BoardControl& board_;
  bool forwarding_ = false;
  PositionSet left_;
  PositionSet right_;
  boost::function<void()> click_;
};

Level& current_level(GameContext& context) {
  Level* level = context.current_level();
  // These lookups throw instead of returning null, because Impl keeps the results as references
  // for its whole life.
  if (!level) throw std::logic_error("The first tutorial needs a level");
  return *level;
}

BoardView& board_view(Level& level) {
  BoardController* controller = level.board_controller();
  auto* views = controller ? dynamic_cast<BoardView*>(&controller->board_view()) : nullptr;
  if (!views) throw std::logic_error("The first tutorial needs the game's board views");
  return *views;
}

BoardControl& board_control(Level& level) {
  BoardControl* board = game_board_control(&level);
  if (!board) throw std::logic_error("The first tutorial needs the game's board control");
  return *board;
}

}  // namespace

// Holds the tutorial's state and steps. Its references are initialised in the order they are
// declared, not in the order of the constructor's list: level has to stay before views, and views
// before skin, because each is used to obtain the next.
struct TutorialFirstScreen::Impl : GameEventsListener {
  Impl(TutorialFirstScreen& screen, GameContext& context)
      : screen(screen),
        context(context),
        dt(step_seconds(context.app())),
        level(current_level(context)),
        views(board_view(level)),
        skin(views.skin()),
        controller(*level.board_controller()),
        board(board_control(level)),
        game(*context.game()) {
    shade.Create(screen.size().width, screen.size().height);
    // A cleared shade has nothing to show until wait_for_board() paints it.
    shade.Clear();
    input.reset(new InputHandler(board));
    screen.control().add_child(*input);
    input->set_forwarding(true);
    game.events().add_listener(this);
  }
  ~Impl() override {
    // The balloon and the input handler go while the board and the screen they refer to still
    // exist; the listener is removed so that the game does not call a destroyed object.
    balloon.reset();
    input.reset();
    game.events().remove_listener(this);
  }

  // Counts cells, not moves: the waiting steps compare the total with kMovedCells.
  void on_cell_moved(BoardController&, const Position&) override { ++moved; }

  void take_board(const Board& cells) {
    // The board's cells are replaced first, and then each view takes its picture from the new
    // contents.
    level.board().assign(cells.cells(), cells.width(), cells.height());
    for (int32_t r = 0; r < views.height(); ++r) {
      for (int32_t c = 0; c < views.width(); ++c) views.cell_view(c, r)->update_image();
    }
  }

  void update();
  void advance();
  void pulse();
  void wait_for_board();
  void fade_in_first();
  void wait_for_first_move();
  void wait_for_board_to_settle();
  void fade_in_gather_panel();
  void wait_for_second_move();
  void finish();
  void give_up();
  void on_balloon_clicked();

  void shade_cells(const PositionList& cells) {
    // Starting from a whole shade closes the holes of the step before.
    shade_image(shade);
    for (const Position& p : cells) cut_shade_hole_at_cell(shade, controller, skin, p);
  }
  ScreenPoint cell_point(const Position& p) const {
    // View positions are relative to the board: with the origin at (100, 50) a view at (30, 40)
    // gives (130, 90) in the window.
    const ScreenPoint origin = skin.board_origin();
    const ScreenPoint at = views.view_position(p);
    return {origin.x + at.x, origin.y + at.y};
  }
  // Placed at the anchor, then moved beside what it explains when it would cover it.
  void show_balloon(const char* text_key, const boost::function<void()>& dagger, ScreenPoint anchor,
                    bool mirror_left_right, const std::vector<ScreenBox>& explained) {
    balloon.reset();
    balloon.reset(new TutorialBalloon(context.app().mWidgetManager.get(), kite::Skin::instance()->text(text_key),
                                      mirror_left_right, false, dagger, Callback()));
    kite::Tooltip& tooltip = balloon->tooltip();
    // Top-bottom mirroring is fixed to false above, because this placement throws for a balloon
    // mirrored that way. The clamped position it leaves is then the starting point for
    // place_beside.
    place_tutorial_balloon(tooltip, anchor);
    tooltip.set_position(place_beside(tooltip.position(), tooltip.size(), explained,
                                      {screen.size().width, screen.size().height}));
    balloon->show();
  }
  std::vector<ScreenBox> cell_boxes(const PositionList& cells) const {
    std::vector<ScreenBox> boxes;
    for (const Position& p : cells) {
      const Kite::Image* image = views.cell_view(p)->image();
      const ScreenPoint at = cell_point(p);
      // A cell without a picture has nothing to keep clear and adds no box.
      if (image) boxes.push_back({at.x, at.y, at.x + image->mWidth, at.y + image->mHeight});
    }
    return boxes;
  }
  void move_with_dagger(const PositionList& cells) {
    BoardControl& control = board;
    // The dagger submits the move straight to the board, past the input handler's check. The cells
    // are copied into the callback, in the order listed, so it does not depend on the caller's
    // list.
    balloon_dagger = [&control, cells] { control.submit_positions(cells); };
  }
  void set_highlight(ScreenPoint from_origin) {
    highlight = kite::Skin::instance()->image(kHighlightImage);
    highlight_drawn = drawn_box(*highlight);
    const ScreenPoint origin = skin.board_origin();
    highlight_at = {origin.x + from_origin.x, origin.y + from_origin.y};
    // Only alpha is reset. When the last pulse left the speed negative, the next pulse() stops at
    // 0 and turns it round, so the frame still fades in.
    highlight_alpha = 0;
  }
  // The box of what the highlight draws: a pulse changes nothing past it (the picture's clear
  // margin stays clear at any alpha).
  math::Point2<int> highlight_box_at() const {
    // The box is asked for relative to the screen's control, so the control's own place is taken
    // off: highlight at x 320, drawn part from 4 and root at 0 give 324.
    const math::Point2<int> root = screen.control().absolute_position();
    return math::Point2<int>(highlight_at.x + highlight_drawn.left - root.x,
                             highlight_at.y + highlight_drawn.top - root.y);
  }
  math::Dimensions2<int> highlight_box_size() const {
    return math::Dimensions2<int>(highlight_drawn.right - highlight_drawn.left,
                                  highlight_drawn.bottom - highlight_drawn.top);
  }
  void listen_for_balloon_click() {
    input->set_click([this] { on_balloon_clicked(); });
  }
  void stop_moves() {
    // Both parts are needed: forwarding governs hovering, the two sets govern presses. A balloon's
    // click callback is separate and stays as it is.
    input->set_forwarding(false);
    input->set_moves(PositionList(), PositionList());
  }

  TutorialFirstScreen& screen;
  GameContext& context;
  float dt;
  Kite::MemoryImage shade;
  ShadeFade fade;
  int32_t step = 0;
  Level& level;
  BoardView& views;
  const CellSkin& skin;
  BoardController& controller;
  BoardControl& board;
  Game& game;
  std::unique_ptr<TutorialBalloon> balloon;
  boost::function<void()> balloon_dagger;
  ScreenPoint highlight_at;
  ScreenBox highlight_drawn{0, 0, 0, 0};  // in the highlight's own coordinates
  float highlight_alpha = 0;
  float highlight_speed = kPulseSpeed;
  Kite::Image* highlight = nullptr;
  // What the last whole redraw showed.
  int32_t drawn_step = -1;
  // Like the drawn step it starts at -1, a value that step never has, so the first update asks for
  // a whole redraw.
  float drawn_fade = -1;
  const Kite::Image* drawn_highlight = nullptr;
  std::unique_ptr<InputHandler> input;
  int32_t moved = 0;
};

void TutorialFirstScreen::Impl::update() {
  // The level is checked before anything else, so no step below works on a level that is over;
  // giving up also clears the highlight and so stops the pulse.
  if (step != kLastStep && tutorial_level_over(context, &level)) give_up();
  // Pulsing before advancing lets a highlight set by this update's step be drawn first at alpha 0.
  pulse();
  advance();
  // The shade changes only with the step (a balloon's click moves it too) or the fade; a
  // pulsing highlight changes only its own box.
  if (step != drawn_step || fade.alpha() != drawn_fade || highlight != drawn_highlight) {
    drawn_step = step;
    drawn_fade = fade.alpha();
    drawn_highlight = highlight;
    screen.control().request_redraw();
  } else if (highlight) {
    // The screen is drawn again only in the highlight's box.
    screen.control().request_redraw(highlight_box_at(), highlight_box_size());
  }
  // Only the highlight changes there while it pulses: what lies under it is kept, not drawn
  // again each frame.
  if (highlight) {
    // The same box is used as for the partial redraw, so the kept picture covers exactly the part
    // that pulses.
    screen.control().keep_picture_under(highlight_box_at(), highlight_box_size());
  } else {
    screen.control().forget_picture_under();
  }
}

void TutorialFirstScreen::Impl::advance() {
  switch (step) {
    case 0:
      return wait_for_board();
    case 1:
      return fade_in_first();
    case 2:
      return wait_for_first_move();
    case 3:
    // Steps 3 and 7 wait for a balloon's click, which changes the step from outside this switch;
    // at 10 nothing is left to do.
    case 7:
    case 10:
      return;
    case 4:
      if (fade.fade_out(dt)) step = 5;
      return;
    case 5:
      return wait_for_board_to_settle();
    case 6:
      return fade_in_gather_panel();
    case 8:
      return wait_for_second_move();
    case 9:
      return finish();
    default:
      throw std::runtime_error("Unknown tutorial mode");
  }
}

void TutorialFirstScreen::Impl::pulse() {
  if (highlight) {
    // With a dt of 0.02 s alpha changes by 0.04 per update, about 25 updates each way. At either
    // end it is clamped before the sign turns, so it cannot overshoot.
    highlight_alpha += dt * highlight_speed;
    if (highlight_alpha >= 1.0f) {
      highlight_alpha = 1.0f;
      highlight_speed = -highlight_speed;
    } else if (highlight_alpha <= 0.0f) {
      highlight_alpha = 0.0f;
      highlight_speed = -highlight_speed;
    }
  }
}

void TutorialFirstScreen::Impl::wait_for_board() {
  // The tutorial starts only once the board control's x is that of the skin's origin; the holes
  // are cut at positions reckoned from that origin.
  if (board.position().x != skin.board_origin().x) return;
  shade_cells(kFirstMove);
  step = 1;
}

void TutorialFirstScreen::Impl::fade_in_first() {
  if (!fade.fade_in(dt)) return;
  // The dagger's callback has to be set first, because the balloon gets it when it is built.
  move_with_dagger(kFirstMove);
  show_balloon("root/tutorial/@rotate_1", balloon_dagger, cell_point({5, 7}), false, cell_boxes(kFirstMove));
  // The first move is allowed with the left button only; the empty second list refuses the right
  // one.
  input->set_moves(kFirstMove, PositionList());
  set_highlight(kFirstHighlightAt);
  step = 2;
}

void TutorialFirstScreen::Impl::wait_for_first_move() {
  // After one or two cell events the step waits on; the third completes the move. The count is
  // then cleared so that the second move starts from zero.
  if (moved != kMovedCells) return;
  highlight = nullptr;
  moved = 0;
  // The game stands still: the chain the move made stays on the board while it is explained.
  game.set_in_tutorial(true);
  // The old selection goes and moves are stopped before the click is awaited, so the press that
  // closes the balloon cannot also turn cells.
  board.selection().reset();
  stop_moves();
  step = 3;
  shade_cells(kChain);
  // The anchor (4, 8) is the middle cell of the chain, and no callback is given for the dagger:
  // the input handler hears the click.
  show_balloon("root/tutorial/@show_chain", Callback(), cell_point({4, 8}), false, cell_boxes(kChain));
  listen_for_balloon_click();
}

void TutorialFirstScreen::Impl::wait_for_board_to_settle() {
  // Cells being removed, falling or arriving would still change the board; the next explanation
  // waits until none of the three is left.
  if (controller.removing_count() != 0 || controller.falling_count() != 0 || controller.arriving_count() != 0) return;
  shade_image(shade);
  cut_shade_hole(shade, kGatherPanelHoleAt, *kite::Skin::instance()->image(kGatherPanelHole));
  step = 6;
}

void TutorialFirstScreen::Impl::fade_in_gather_panel() {
  if (!fade.fade_in(dt)) return;
  const Kite::Image& panel = *kite::Skin::instance()->image(kGatherPanelHole);
  // Mirrored left-right, the balloon opens to the right of an anchor that lies only 40 from the
  // window's left edge.
  show_balloon("root/tutorial/@show_gather_ctrl", Callback(), kGatherBalloonAt, true,
               {{kGatherPanelHoleAt.x, kGatherPanelHoleAt.y, kGatherPanelHoleAt.x + panel.mWidth,
                 kGatherPanelHoleAt.y + panel.mHeight}});
  listen_for_balloon_click();
  step = 7;
}

void TutorialFirstScreen::Impl::wait_for_second_move() {
  if (moved != kMovedCells) return;
  highlight = nullptr;
  // The first move's balloon was replaced by the next one, but nothing follows this one, so it is
  // removed here.
  balloon.reset();
  moved = 0;
  stop_moves();
  step = 9;
}

void TutorialFirstScreen::Impl::finish() {
  if (!fade.fade_out(dt)) return;
  // The tutorial is recorded only after the last fade has ended; a level that ends earlier goes
  // through give_up(), which records nothing.
  note_tutorial_seen(context, "first_screen");
  screen.screen_system().request_pop_screen();
  step = kLastStep;
}

void TutorialFirstScreen::Impl::give_up() {
  highlight = nullptr;
  balloon.reset();
  stop_moves();
  // Without this a later press or dismiss_balloon() would still run on_balloon_clicked() and move
  // the finished tutorial back to an earlier step.
  input->set_click(Callback());
  fade.set_alpha(0);
  // The level may end while step 3 holds the game, so the hold is lifted here as well.
  game.clear_in_tutorial();
  screen.screen_system().request_pop_screen();
  step = kLastStep;
}

void TutorialFirstScreen::Impl::on_balloon_clicked() {
  if (step == 3) {
    game.set_in_tutorial(false);
    input->set_click(Callback());
    balloon.reset();
    // The chain's hole is closed before the fade-out, so the shade leaves evenly over the whole
    // window.
    shade_image(shade);
    step = 4;
    return;
  }
  // Only step 7 gets here, since a click callback is set in steps 3 and 7 alone. The shade is
  // already up, so it is just cut anew, without another fade.
  shade_cells({{0, 6}, {1, 6}, {0, 7}});
  move_with_dagger(kSecondMove);
  show_balloon("root/tutorial/@rotate_2", balloon_dagger, cell_point({1, 6}), true, cell_boxes(kSecondMove));
  input->set_forwarding(true);
  // This move needs the right button, and its cells are those of kSecondMove in another order,
  // which the comparison as sets ignores.
  input->set_moves(PositionList(), {{0, 6}, {1, 6}, {0, 7}});
  input->set_click(Callback());
  step = 8;
  set_highlight(kSecondHighlightAt);
}

TutorialFirstScreen::TutorialFirstScreen(GameContext& context, const Board& board) : BasicScreen(context.app().screens(), "") {
  // The window is covered before Impl is built, because Impl creates its shade in the screen's
  // size.
  cover_window(*this, context.app());
  impl_.reset(new Impl(*this, context));
  impl_->take_board(board);
  impl_->game.set_saving_allowed(false);
}

// Saving was switched off for the prepared board by the constructor. It is allowed again here,
// while impl_ and its reference to the game still exist.
TutorialFirstScreen::~TutorialFirstScreen() { impl_->game.set_saving_allowed(true); }

void TutorialFirstScreen::update() {
  BasicScreen::update();
  impl_->update();
}

void TutorialFirstScreen::dismiss_balloon() {
  // The check keeps a call at another step from jumping straight to the second move.
  if (impl_->input->waits_for_click()) impl_->on_balloon_clicked();
}

void TutorialFirstScreen::draw(Kite::Graphics* g) {
  if (impl_->highlight) {
    // The highlight is drawn before the shade and so lies under it, showing fully only where the
    // shade has a hole.
    draw_faded(g, impl_->highlight, impl_->highlight_at.x, impl_->highlight_at.y, alpha_of(impl_->highlight_alpha));
  }
  impl_->fade.draw(g, &impl_->shade);
}

int32_t TutorialFirstScreen::step() const { return impl_->step; }
float TutorialFirstScreen::shade_alpha() const { return impl_->fade.alpha(); }
TutorialBalloon* TutorialFirstScreen::balloon() const { return impl_->balloon.get(); }
const Kite::Image* TutorialFirstScreen::highlight() const { return impl_->highlight; }
math::Point2<int> TutorialFirstScreen::highlight_position() const {
  return math::Point2<int>(impl_->highlight_at.x, impl_->highlight_at.y);
}
float TutorialFirstScreen::highlight_alpha() const { return impl_->highlight_alpha; }

}  // namespace vindels
}  // namespace dravo
