#pragma once
// The first tutorial, over the first level of "fairy_wood": it puts a fixed board in place of
// the level's, darkens the window except for the cells it talks about, explains them in a
// balloon beside a pulsing selection frame, and lets only the one move it asks for through to
// the board. Steps:
//   0 the board slides in;  1 shade fades in, "rotate_1" balloon;  2 the left move of (4, 7),
//   (5, 7), (5, 8);  3 "show_chain": the game stands still until a click anywhere, Enter or
//   Escape;  4 fade out;  5 the board settles;  6 fade in, "show_gather_ctrl" beside the
//   gathered panel;  7 a click anywhere, Enter or Escape;  8 "rotate_2": the right move of (0, 6), (1, 6), (0, 7);  9 fade out,
//   "first_screen" recorded, the screen pops;  10 done.
// Once the level has ended (the developer keys end it whatever the tutorial shows) it closes at
// once, unrecorded, and the game runs on.
// Saving is off while the screen exists, so the fixed board is never written as the player's.
//
// Ownership: the context, its game, the level with its board control and views are borrowed
// and outlive the screen (the play screen under it owns them). The screen owns its balloon and
// its input handler.
//
//   Board board = ...;  // same size and holes as the level's
//   auto tutorial = std::make_unique<TutorialFirstScreen>(context, board);
//   screens.request_push_modal_screen(*tutorial);
#include <cstdint>
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/math/Point2.h"

namespace dravo {
namespace vindels {

class Board;
class GameContext;
class TutorialBalloon;

class TutorialFirstScreen : public kite::BasicScreen {
 public:
  static constexpr int32_t kLastStep = 10;

  // The current level's board takes the cells of `board` (which has the level board's size);
  // its views show them at once. Throws std::logic_error when the context has no level with
  // the game's board control and views.
  TutorialFirstScreen(GameContext& context, const Board& board);
  // Saving is on again; the balloon goes.
  ~TutorialFirstScreen() override;

  // The base update, the highlight's pulse, then the step. A step outside 0..10 throws
  // std::runtime_error("Unknown tutorial mode").
  void update() override;
  // The highlight, then the shade.
  void draw(Kite::Graphics* g) override;
  // Close the balloon that waits for a click; nothing while a move is asked for.
  void on_enter_key() override { dismiss_balloon(); }
  void on_escape_key() override { dismiss_balloon(); }

  int32_t step() const;
  float shade_alpha() const;
  // Null while none shows.
  TutorialBalloon* balloon() const;
  // Null while no highlight shows.
  const Kite::Image* highlight() const;
  // Where the highlight's top left stands in the window.
  math::Point2<int> highlight_position() const;
  float highlight_alpha() const;

  struct Impl;

 private:
  void dismiss_balloon();

  std::unique_ptr<Impl> impl_;
};

}  // namespace vindels
}  // namespace dravo
