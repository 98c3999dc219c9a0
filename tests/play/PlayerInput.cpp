/*
 * Simulates a player's mouse and keyboard by building SDL events and pushing them onto SDL's
 * queue, where they wait until the event loop takes them. Callers give positions in the app's
 * coordinates, which are converted to window coordinates for each event. The last position is kept
 * in app coordinates, and button events are sent there, so a move has to come before a press.
 */
#include "PlayerInput.h"

#include "framework/app/KiteAppBase.h"
#include "platform/sdl/Sdl.h"

namespace play {
uint32_t PlayerInput::window_id() const { return plat::SdlWindowIdOf(app_.mMainWindow); }

SDL_Point PlayerInput::window_point(int x, int y) const {
  app_.mWidgetManager->AppToWindowCoords(&x, &y);
  return {x, y};
}

void PlayerInput::move_to(int x, int y) {
  const SDL_Point at = window_point(x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window_id();
  e.motion.x = at.x;
  e.motion.y = at.y;
  // Converted before x_ and y_ are overwritten, so the relative motion is in window units: at a
  // scale of 2, going from 10 to 15 gives xrel 10.
  const SDL_Point before = window_point(x_, y_);
  e.motion.xrel = at.x - before.x;
  e.motion.yrel = at.y - before.y;
  SDL_PushEvent(&e);
  x_ = x;
  y_ = y;
}

void PlayerInput::button(uint32_t type, int which) {
  const SDL_Point at = window_point(x_, y_);
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window_id();
  e.button.button = static_cast<uint8_t>(which);
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = at.x;
  e.button.y = at.y;
  SDL_PushEvent(&e);
}

void PlayerInput::click(int x, int y, int which) {
  move_to(x, y);
  button(SDL_MOUSEBUTTONDOWN, which);
  button(SDL_MOUSEBUTTONUP, which);
}

// The modifiers travel only in this event; pushing it leaves SDL's own keyboard state unchanged.
void PlayerInput::key_down(SDL_Scancode code, uint16_t modifiers) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window_id();
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  e.key.keysym.mod = modifiers;
  SDL_PushEvent(&e);
}

void PlayerInput::key_up(SDL_Scancode code, uint16_t modifiers) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.windowID = window_id();
  e.key.state = SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  e.key.keysym.mod = modifiers;
  SDL_PushEvent(&e);
}

void PlayerInput::key(SDL_Scancode code, uint16_t modifiers) {
  key_down(code, modifiers);
  key_up(code, modifiers);
}

void PlayerInput::type(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window_id();
  // The event holds a fixed array, so longer text is cut to fit with its terminating zero.
  SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
  SDL_PushEvent(&e);
}

}  // namespace play
