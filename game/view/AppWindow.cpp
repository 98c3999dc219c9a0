/*
 * Takes the window size from the running application and falls back to the skin's when gApp is
 * null.
 */
#include "game/view/AppWindow.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"

namespace dravo {
namespace vindels {

math::Dimensions2<int> app_window_size() {
  if (Kite::gApp) return math::Dimensions2<int>(Kite::gApp->mWidth, Kite::gApp->mHeight);
  return kite::Skin::screen_size();
}

}  // namespace vindels
}  // namespace dravo
