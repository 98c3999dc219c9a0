#pragma once
// A game of the "adventure" mode over a levels file the test writes, in a temporary folder of
// its own (the user's data folder inside it), with the headless play screen behind it: the
// level is made right after srand(seed), started and shown, and steps run through the game.
#include <string>

#include "LevelFakes.h"
#include "framework/common/DataFolders.h"
#include "game/rules/LevelFactory.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"

namespace rules_test {

class KindGame {
 public:
  explicit KindGame(const std::string& levels_xml) {
    EXPECT_TRUE(kite_test::WriteFile("levels.xml", levels_xml));
    Kite::SetWritableDataFolder(folder.path() + "/user/");
  }
  ~KindGame() {
    game.clear_current_level();
    Kite::SetWritableDataFolder("");
  }

  // False when the factory made no level.
  bool start(const std::string& location, int32_t index, uint32_t seed) {
    crt::srand(seed);
    if (!game.make_level_current(location, index)) return false;
    game.level()->attach_controls();
    return true;
  }
  Level& level() { return *game.level(); }
  FakeLevelView& view() { return *presentation.view; }
  void step(float dt = 0.1f) { game.update(dt); }

  kite_test::InTempFolder folder;
  FakeGamePresentation presentation;
  Game game{"adventure", presentation, "levels.xml"};
};

}  // namespace rules_test
