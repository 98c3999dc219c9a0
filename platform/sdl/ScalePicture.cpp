#include "platform/sdl/ScalePicture.h"

namespace plat {

bool ScalePicture(SDL_Surface* picture, SDL_Rect area, SDL_Surface* screen, SDL_Rect view) {
  const bool covered = view.x == 0 && view.y == 0 && view.w == screen->w && view.h == screen->h && area.x >= 0 &&
                       area.y >= 0 && area.x + area.w <= picture->w && area.y + area.h <= picture->h;
  if (!covered) SDL_FillRect(screen, nullptr, 0);
  if (view.w == area.w && view.h == area.h) return SDL_BlitSurface(picture, &area, screen, &view) == 0;
  return SDL_BlitScaled(picture, &area, screen, &view) == 0;
}

}  // namespace plat
