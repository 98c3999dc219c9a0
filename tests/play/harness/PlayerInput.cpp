#include "PlayerInput.h"

#include <algorithm>

#include "framework/app/KiteAppBase.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlVideo.h"
#include "support/SdlEvents.h"

#include <utility>

namespace play {
uint32_t PlayerInput::window_id() const { return plat::SdlWindowIdOf(app_.mMainWindow); }

SDL_Point PlayerInput::window_point(int x, int y) const {
  app_.mWidgetManager->AppToWindowCoords(&x, &y);
  // A window that shows the picture scaled (full screen) takes the pointer's window points
  // back to the picture before the game sees them: through its renderer's logical size (SDL,
  // before the events queue) or through the video's own scaling. The point pushed is the window
  // point that goes back to the picture point.
  SDL_Window* window = plat::SdlWindowOf(app_.mMainWindow);
  SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
  int logical_w = 0, logical_h = 0;
  if (renderer) SDL_RenderGetLogicalSize(renderer, &logical_w, &logical_h);
  const bool by_renderer = renderer && logical_w != 0 && logical_h != 0;
  int probe_x = 0, probe_y = 0;
  if (!by_renderer && !plat::WindowPointToPicture(window, &probe_x, &probe_y)) return {x, y};
  const auto back = [&](int window_x, int window_y) {
    if (!by_renderer) {
      plat::WindowPointToPicture(window, &window_x, &window_y);
      return std::make_pair(window_x, window_y);
    }
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer, window_x, window_y, &lx, &ly);
    return std::make_pair(static_cast<int>(lx), static_cast<int>(ly));
  };
  int wx = x, wy = y;
  if (by_renderer) SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  // The first window point (at or after the estimate) that goes back to the picture point.
  while (wx > 0 && back(wx - 1, wy).first >= x) --wx;
  while (back(wx, wy).first < x) ++wx;
  while (wy > 0 && back(wx, wy - 1).second >= y) --wy;
  while (back(wx, wy).second < y) ++wy;
  return {wx, wy};
}

void PlayerInput::move_to(int x, int y) {
  const SDL_Point at = window_point(x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window_id();
  e.motion.x = at.x;
  e.motion.y = at.y;
  const SDL_Point before = window_point(x_, y_);
  e.motion.xrel = at.x - before.x;
  e.motion.yrel = at.y - before.y;
  SDL_PushEvent(&e);
  x_ = x;
  y_ = y;
}

void PlayerInput::button(uint32_t type, int which) {
  const SDL_Point at = window_point(x_, y_);
  kite_test::PushButton(window_id(), type == SDL_MOUSEBUTTONDOWN, static_cast<uint8_t>(which), at.x, at.y);
}

void PlayerInput::click(int x, int y, int which) {
  move_to(x, y);
  button(SDL_MOUSEBUTTONDOWN, which);
  button(SDL_MOUSEBUTTONUP, which);
}

void PlayerInput::key_down(SDL_Scancode code, uint16_t modifiers) {
  kite_test::PushKey(window_id(), true, SDL_GetKeyFromScancode(code), code, modifiers);
}

void PlayerInput::key_up(SDL_Scancode code, uint16_t modifiers) {
  kite_test::PushKey(window_id(), false, SDL_GetKeyFromScancode(code), code, modifiers);
}

void PlayerInput::key(SDL_Scancode code, uint16_t modifiers) {
  key_down(code, modifiers);
  key_up(code, modifiers);
}

void PlayerInput::type(const std::string& text) {
  // An event holds at most 31 bytes: a longer text goes in pieces, each ending between whole
  // UTF-8 characters.
  constexpr size_t kPiece = 31;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.size(), at + kPiece);
    while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    kite_test::PushText(window_id(), text.substr(at, end - at).c_str());
    at = end;
  }
}

}  // namespace play
