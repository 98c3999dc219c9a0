#pragma once
// What the tutorial screens share: they lie over the whole window without dimming what is
// below (their shade darkens it), reach the game's own board control under the level, fade
// their shade in and out at 2 per second (half a second each way), and close at once, shade,
// balloon and all, once the level they were made over is no longer played.
namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class BasicScreen;
}  // namespace kite

namespace vindels {

class App;
class BoardControl;
class GameContext;
class Level;

// The screen's root at (0, 0) with the application's size; the screens below undimmed.
void cover_window(kite::BasicScreen& screen, const App& app);
// The board control of the level's sliding board when that is the game's own; null without a
// level or on another board.
BoardControl* game_board_control(Level* level);
// Whether the level a tutorial was made over is no longer played: it has ended, won or lost
// (the play screen goes on to its prompt or its question), or another level has taken its
// place. The tutorial has nothing left to explain there.
bool tutorial_level_over(GameContext& context, const Level* level);

class ShadeFade {
 public:
  static constexpr float kSpeed = 2.0f;

  // Up by 2 x dt; true once it has reached 1 (it stays there).
  bool fade_in(float dt);
  // Down by 2 x dt; true once it has reached 0 (it stays there).
  bool fade_out(float dt);
  void set_alpha(float alpha) { alpha_ = alpha; }
  float alpha() const { return alpha_; }
  // The shade at (0, 0): unchanged at 1, modulated by white of alpha x 255 (rounded) below,
  // nothing at 0 or without a shade.
  void draw(Kite::Graphics* g, Kite::Image* shade) const;

 private:
  float alpha_ = 0;
};

}  // namespace vindels
}  // namespace dravo
