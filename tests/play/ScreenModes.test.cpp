// Full screen switched off and on again through the options screen, as a player does it, once
// with 3-D acceleration and once without: the switch re-creates the window and the display,
// and every picture (the images, and in 3-D their textures) must come back with it. After each
// switch the main menu is kept beside its golden (KITE_UPDATE_GOLDEN=1 writes them) and must
// look as it did before any switch; the options screen opened in the window keeps its panel.
// Skipped without main.pak beside the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/App.h"
#include "play/harness/Driver.h"
#include "play/harness/PlayRun.h"
#include "play/harness/ScreenPaths.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

namespace play {
namespace {

// Where the pointer rests for every shot: off the menu's buttons, so that none is lit.
constexpr int kRestX = 40, kRestY = 560;

// Waits for the main menu at rest, then keeps it with the pointer out of the way.
void main_menu_shot(Driver& d, const std::string& name) {
  d.on_screen(kMainMenu, [](Driver& driver) { driver.input().move_to(kRestX, kRestY); });
  d.pause(60);
  d.shot(name);
}

// The options screen opened, its full-screen box pressed and the choice taken with OK; the
// run fails unless the program is then in the mode asked for.
void switch_full_screen(Driver& d, bool windowed, const std::string& options_shot = "") {
  d.press(kMainMenu, "options");
  d.on_screen(kOptions, [](Driver& driver) { driver.input().move_to(kRestX, kRestY); });
  if (!options_shot.empty()) {
    d.pause(20);
    d.shot(options_shot);
  }
  d.press(kOptions, "fullscreen");
  d.press(kOptions, "ok");
  d.on_screen(kMainMenu, [windowed](Driver& driver) {
    if (driver.app().mWindowed != windowed)
      driver.fail(std::string("the program is not ") + (windowed ? "windowed" : "full screen"));
  });
}

// The program starts full screen (the options' default); the names of the shots begin with
// the mode's prefix.
void screen_modes(Driver& d, const std::string& mode, bool is_3d) {
  d.on_screen(kNewUser, [](Driver& driver) {
    driver.input().type("Ann");
    driver.input().key(SDL_SCANCODE_RETURN);
  });
  d.on_screen(kMainMenu, [is_3d](Driver& driver) {
    if (driver.app().Is3DAccelerated() != is_3d)
      driver.fail(std::string("the program does not draw ") + (is_3d ? "in 3-D" : "without 3-D"));
    if (driver.app().mWindowed) driver.fail("the program does not start full screen");
  });
  // The first entry with a player fades in from black.
  d.pause(150);
  main_menu_shot(d, mode + "_main_menu");
  switch_full_screen(d, true);
  main_menu_shot(d, mode + "_main_menu_windowed");
  switch_full_screen(d, false, mode + "_options_windowed");
  main_menu_shot(d, mode + "_main_menu_full_screen");
  d.press(kMainMenu, "exit");
  d.press(kMenuExit, "exit");
}

const bool registered =
    (register_scenario("screen modes 3d", [](Driver& d) { screen_modes(d, "modes_3d", true); }),
     register_scenario("screen modes 2d", [](Driver& d) { screen_modes(d, "modes_2d", false); }), true);

class ScreenModes : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
    folders.write_run_config();
  }

  // Plays the scenario with the player's options as the program keeps them (full screen, 3-D
  // as asked); each switched main menu must equal the one before the switches.
  void play(const std::string& scenario, const std::string& prefix, bool acceleration) {
    kite_test::WriteFile(folders.user_config(), std::string("<root><options full_screen=\"true\" acceleration=\"") +
                                                    (acceleration ? "true" : "false") + "\"/></root>");
    const child::Result result = run_scenario(scenario, folders, prefix, "");
    ASSERT_EQ(result.status, 0) << result.output << folders.journal(prefix);
    EXPECT_EQ(folders.failures(prefix), "");
    const std::vector<uint32_t> before = screen(prefix, prefix + "_main_menu");
    screen(prefix, prefix + "_options_windowed");
    for (const char* after : {"_main_menu_windowed", "_main_menu_full_screen"})
      expect_like(screen(prefix, prefix + after), before, prefix + after);
  }

  // The switched main menu differs from the one before only where the menu animates (the
  // star in its corner): a picture lost blanks far more of it.
  static void expect_like(const std::vector<uint32_t>& after, const std::vector<uint32_t>& before,
                          const std::string& name) {
    ASSERT_EQ(after.size(), before.size()) << name;
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
    EXPECT_LT(differing, after.size() / 100)
        << name << " differs from the main menu before in " << differing << " of " << after.size() << " pixels";
  }

  // The shot of the run, held to its golden; empty when the run kept none.
  std::vector<uint32_t> screen(const std::string& run, const std::string& name) {
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    if (!kite_test::ReadArgbPng(folders.screen(run, name), argb, width, height)) {
      ADD_FAILURE() << "the run kept no screen \"" << name << "\"";
      return {};
    }
    EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, argb.data(), width, height));
    return argb;
  }

  const kite_test::TempDir root;
  const PlayFolders folders{root.path()};
};

TEST_F(ScreenModes, With3DSwitchingFullScreenOffAndOnKeepsEveryPicture) { play("screen modes 3d", "modes_3d", true); }

TEST_F(ScreenModes, Without3DSwitchingFullScreenOffAndOnKeepsEveryPicture) {
  play("screen modes 2d", "modes_2d", false);
}

}  // namespace
}  // namespace play
