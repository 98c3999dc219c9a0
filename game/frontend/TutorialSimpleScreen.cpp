/*
 * Runs a one-balloon tutorial as a small state machine that update steps through. Once the shade
 * is up the balloon is shown, and then either the balloon's own callback or the BalloonDismisser
 * sets close_. The callbacks only raise that flag; the next update destroys both objects, so
 * neither is deleted from inside its own call.
 */
#include "game/frontend/TutorialSimpleScreen.h"

#include <stdexcept>

#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/rules/Level.h"
#include "game/view/BalloonDismisser.h"
#include "game/view/BalloonPlacement.h"
#include "game/view/BoardControl.h"

namespace dravo {
namespace vindels {

TutorialSimpleScreen::TutorialSimpleScreen(GameContext& context, boost::shared_ptr<Kite::MemoryImage> shade,
                                           const std::string& text, ScreenPoint anchor, const std::string& identifier,
                                           bool mirror_left_right, bool mirror_top_bottom)
    : BasicScreen(context.app().screens(), ""),
      context_(context),
      dt_(step_seconds(context.app())),
      level_(context.current_level()),
      text_(text),
      anchor_(anchor),
      mirror_left_right_(mirror_left_right),
      mirror_top_bottom_(mirror_top_bottom),
      identifier_(identifier),
      shade_(std::move(shade)) {
  cover_window(*this, context.app());
  if (BoardControl* board = game_board_control(level_)) board->selection().reset();
  if (Game* game = context.game()) game->set_in_tutorial(true);
}

TutorialSimpleScreen::~TutorialSimpleScreen() {
  // After a normal end the flag is cleared only here, so the game waits until the screen is
  // destroyed and not just until the pop is requested.
  if (Game* game = context_.game()) game->clear_in_tutorial();
  dismisser_.reset();
  balloon_.reset();
}

void TutorialSimpleScreen::update() {
  BasicScreen::update();
  // The shade is drawn again only while it fades: a balloon waiting for its click changes
  // nothing on the screen.
  const auto mode = mode_;
  const float alpha = fade_.alpha();
  // Comes before the step, so that give_up leaves mode_ at kDone and the switch then records
  // nothing. Leaving out kDone keeps a second pop from being requested.
  if (mode_ != kDone && tutorial_level_over(context_, level_)) give_up();
  switch (mode_) {
    case 0:
      if (!fade_.fade_in(dt_)) break;
      show_balloon();
      mode_ = 1;
      break;
    case 1:
      if (!close_) break;
      dismisser_.reset();
      balloon_.reset();
      mode_ = 2;
      // Skips the redraw check: alpha is still 1, so the shade looks the same until the next
      // update starts the fade.
      return;
    case 2:
      if (!fade_.fade_out(dt_)) break;
      note_tutorial_seen(context_, identifier_);
      screen_system().request_pop_screen();
      mode_ = kDone;
      break;
    case kDone:
      break;
    default:
      throw std::runtime_error("Unknown mode in tutorial ill vindel");
  }
  if (mode_ != mode || fade_.alpha() != alpha) control().request_redraw();
}

void TutorialSimpleScreen::give_up() {
  dismisser_.reset();
  balloon_.reset();
  // With alpha at 0 draw paints nothing, even if the screen is drawn again before it is popped.
  fade_.set_alpha(0);
  if (Game* game = context_.game()) game->clear_in_tutorial();
  screen_system().request_pop_screen();
  mode_ = kDone;
}

void TutorialSimpleScreen::show_balloon() {
  balloon_.reset(new TutorialBalloon(context_.app().mWidgetManager.get(), text_, mirror_left_right_,
                                     mirror_top_bottom_, Callback(), [this] { close_ = true; }));
  kite::Tooltip& tooltip = balloon_->tooltip();
  if (!mirror_left_right_ && !mirror_top_bottom_) {
    const math::Dimensions2<int> size = tooltip.size();
    // The tooltip reaches left and up from the anchor by its own size. An anchor at x 100 with a
    // width of 150 gives -50 and flips; a result of exactly 0 flips too.
    if (anchor_.x - size.width <= 0) tooltip.flip_horizontally();
    if (anchor_.y - size.height <= 0) tooltip.flip_vertically();
  }
  const App& app = context_.app();
  // Placed after the flips, because the position is worked out from the tooltip as it then stands.
  tooltip.set_position(
      place_beside(tutorial_balloon_position(tooltip, anchor_), tooltip.size(), clear_of_, {app.mWidth, app.mHeight}));
  balloon_->show();
  dismisser_.reset(new BalloonDismisser(control(), [this] { close_ = true; }));
}

void TutorialSimpleScreen::draw(Kite::Graphics* g) { fade_.draw(g, shade_.get()); }

}  // namespace vindels
}  // namespace dravo
