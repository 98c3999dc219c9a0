/*
 * Helpers that tutorial screens use to cover the window, reach the board and notice that their
 * level is gone, plus the shade they fade. ShadeFade keeps one number that is both the progress of
 * the animation and the opacity drawn.
 */
#include "game/frontend/TutorialScreenParts.h"

#include "dravo/kite/gui/BasicScreen.h"
#include "framework/graphics/Graphics.h"
#include "game/frontend/App.h"
#include "game/frontend/FadedDrawing.h"
#include "game/frontend/GameContext.h"
#include "game/rules/Level.h"
#include "game/view/SlidingBoardControls.h"

namespace dravo {
namespace vindels {

void cover_window(kite::BasicScreen& screen, const App& app) {
  screen.control().set_position(math::Point2<int>(0, 0));
  screen.control().set_size(math::Dimensions2<int>(app.mWidth, app.mHeight));
  screen.set_dim(0);
}

BoardControl* game_board_control(Level* level) {
  auto* board = level ? dynamic_cast<SlidingBoardControls*>(level->sliding_board()) : nullptr;
  return board ? &board->board_control() : nullptr;
}

bool tutorial_level_over(GameContext& context, const Level* level) {
  // A level that has been replaced is only compared by address: is_finished is reached only when
  // it is still the current one.
  return !level || context.current_level() != level || level->is_finished();
}

bool ShadeFade::fade_in(float dt) {
  // With dt 0.2 alpha goes 0.4, 0.8, then 1.2, which is cut to 1 and returns true.
  alpha_ += kSpeed * dt;
  if (alpha_ < 1.0f) return false;
  alpha_ = 1.0f;
  return true;
}

bool ShadeFade::fade_out(float dt) {
  alpha_ -= kSpeed * dt;
  if (alpha_ > 0.0f) return false;
  alpha_ = 0.0f;
  return true;
}

void ShadeFade::draw(Kite::Graphics* g, Kite::Image* shade) const {
  if (!shade || alpha_ <= 0.0f) return;
  if (alpha_ >= 1.0f) {
    g->DrawImage(shade, 0, 0);
  } else {
    draw_faded(g, shade, 0, 0, alpha_of(alpha_));
  }
}

}  // namespace vindels
}  // namespace dravo
