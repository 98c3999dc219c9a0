#pragma once
// The player's hands in a play-through: SDL events pushed into SDL's own queue, so that they
// pass the platform's translation into window messages as a player's input does. Points are
// in the game's 800 x 600 coordinates and turned into the window's, whatever the screen mode.
#include <SDL.h>

#include <string>

namespace Kite {
class KiteAppBase;
}  // namespace Kite

namespace play {

class PlayerInput {
 public:
  explicit PlayerInput(Kite::KiteAppBase& app) : app_(app) {}

  void move_to(int x, int y);
  // A press and release where the pointer is, after a move there. Button: SDL_BUTTON_LEFT or
  // SDL_BUTTON_RIGHT.
  void click(int x, int y, int button = SDL_BUTTON_LEFT);
  // A press or release where the pointer is.
  void button_down(int button = SDL_BUTTON_LEFT) { this->button(SDL_MOUSEBUTTONDOWN, button); }
  void button_up(int button = SDL_BUTTON_LEFT) { this->button(SDL_MOUSEBUTTONUP, button); }
  void key(SDL_Scancode code, uint16_t modifiers = KMOD_NONE);
  void key_down(SDL_Scancode code, uint16_t modifiers = KMOD_NONE);
  void key_up(SDL_Scancode code, uint16_t modifiers = KMOD_NONE);
  // Characters as a keyboard's text input gives them (UTF-8).
  void type(const std::string& text);
  // The window point the game maps to the game point (the smallest one).
  SDL_Point window_point(int x, int y) const;

  int x() const { return x_; }
  int y() const { return y_; }

 private:
  uint32_t window_id() const;
  void button(uint32_t type, int button);

  Kite::KiteAppBase& app_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace play
