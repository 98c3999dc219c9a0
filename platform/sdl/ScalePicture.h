#pragma once
// The picture scaled into a part of the window's surface, the way the screen shows full screen
// without a renderer: nearest pixels, each taken from the middle of the place it covers.
#include <SDL.h>

namespace plat {

// The part `area` of `picture` into `view` of `screen`, black where the picture leaves the
// screen uncovered (bars beside it, or past the picture's edges). False when SDL refuses.
bool ScalePicture(SDL_Surface* picture, SDL_Rect area, SDL_Surface* screen, SDL_Rect view);

// Of what ScalePicture shows, only the screen pixels taken from the part `changed` of the
// picture (within `area`), pixel for pixel the same; `shown` receives the screen rectangle
// written (empty when the part shows nowhere). False, nothing written, where ScalePicture
// would leave the scaling to SDL.
bool ScalePicturePart(SDL_Surface* picture, SDL_Rect area, SDL_Surface* screen, SDL_Rect view, SDL_Rect changed,
                      SDL_Rect* shown);

}  // namespace plat
