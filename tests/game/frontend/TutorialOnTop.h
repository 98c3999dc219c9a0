#pragma once
// What a tutorial screen shows at the top of the screen stack.
#include "dravo/screens/ScreenSystem.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialBouquetsScreen.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/TutorialSimpleScreen.h"

namespace frontend_test {

// The balloon of the tutorial screen on top (the first, the simple or the bouquets tutorial);
// null when none shows.
inline dravo::vindels::TutorialBalloon* tutorial_balloon_on_top(const dravo::screens::ScreenSystem& screens) {
  dravo::screens::Screen* top = screens.top_screen();
  if (auto* first = dynamic_cast<dravo::vindels::TutorialFirstScreen*>(top)) return first->balloon();
  if (auto* simple = dynamic_cast<dravo::vindels::TutorialSimpleScreen*>(top)) return simple->balloon();
  if (auto* bouquets = dynamic_cast<dravo::vindels::TutorialBouquetsScreen*>(top)) return bouquets->balloon();
  return nullptr;
}

}  // namespace frontend_test
