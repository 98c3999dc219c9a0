#pragma once
// The tutorial screens over the game's own skin (skipped without main.pak) on the real play
// screen and the program's presentation of levels: a game of the context on a fixture levels
// file. The first tutorial reads a fixture board written by the test.
//
// Steps run the application's fixed step on the manual clock and draw a frame after it, as the
// run loop would; the mouse reaches the screens as window messages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravo/fstream.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/GameSlot.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialScreens.h"
#include "game/frontend/User.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/Level.h"
#include "game/rules/RulesFactories.h"
#include "game/view/BoardControl.h"
#include "game/view/BouquetsControl.h"
#include "game/view/SlidingBoardControls.h"
#include "platform/base/Paths.h"
#include "platform/base/Rand.h"
#include "platform/sdl/Messages.h"
#include "support/GoldenImage.h"
#include "tests/game/frontend/FrontEndFixture.h"
#include "tests/game/frontend/PackSkin.h"

namespace frontend_test {

using namespace dravo::vindels;

// 6 x 9 boards at the game's place; "fairy_wood" starts the first tutorial, "polyana_06" the
// bouquets tutorial (three combs to form), "meadow" has two combs, "glade" none.
const char kTutorialLevels[] = R"(<root>
  <boards><six width="6" height="9" position="150, 55" dimensions="425, 500"
    cells="5;5;5;5;5;5;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"/>
  </boards>
  <comb_prob small="1"/><comb_price small="100"/>
  <adventure vindels_set="classic" skin_size_set="simple" board="six" vindels_count="5" turns_to_ill="15"
             dead_limit="5" background="meadow">
    <fairy_wood><level mode="gather_vindels" count="50"/></fairy_wood>
    <polyana_06><level mode="gather_vindels" count="50" combs="3"/></polyana_06>
    <meadow><level mode="gather_vindels" count="50" combs="2"/></meadow>
    <glade><level mode="gather_vindels" count="50"/></glade>
  </adventure>
</root>)";

// The first tutorial's board: the game's own, cut to 6 x 9. The left turn of (4, 7), (5, 7),
// (5, 8) makes the chain (3, 8), (4, 8), (5, 8); no chain stands before.
const std::vector<std::string> kTutorialBoard = {"353255", "232112", "541434", "132312", "324422",
                                                 "253342", "324232", "545211", "524113"};

inline Board tutorial_board(const std::vector<std::string>& rows = kTutorialBoard) {
  std::vector<Cell> cells;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const char kind : rows[r]) {
      Cell cell(kind == '.' ? kind_none : kind - '1');
      cell.flags = kind == '.' ? 0 : r == 0 ? 5 : 1;
      cells.push_back(cell);
    }
  }
  Board board;
  board.assign(cells, static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()));
  return board;
}

inline void write_board_file(const std::string& path, const Board& board) {
  dravo::io::OFStream out(path.c_str());
  write_board(out, board);
  out.close();
}

struct TutorialFixture : AppFixture {
  void SetUp() override {
    if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
    register_rules_factories();
    ASSERT_TRUE(kite_test::WriteFile(folder.path() + "/levels.xml", kTutorialLevels));
    board_path = folder.path() + "/board.dat";
    write_board_file(board_path, tutorial_board());
    app->mStartFolder = plat::ModuleFolder();
    start();
    create_pack_skin(&app->resource_manager()).load_resources("Common");
    app->property_manager().load("xml/en/properties_en.xml");
    canvas.Create(800, 600);
    front_end.levels_path = folder.path() + "/levels.xml";
    front_end.profiles_folder = folder.path() + "/profiles";
    front_end.make_map_screen = [this](GameContext&) {
      return std::unique_ptr<MapScreen>(new FakeMapScreen(app->screens(), log));
    };
    front_end.make_game_presentation = make_play_presentation;
    front_end.make_tutorial_screen = [this](GameContext& c, const TutorialRequest& request) {
      requests.push_back(request.identifier);
      if (request.identifier == "first_screen") return make_first_tutorial(c, board_path);
      return make_tutorial_screen(c, request);
    };
    context = std::make_unique<GameContext>(*app, front_end);
    context->set_current_user(context->user_list().create_user("Ann"));
    crt::srand(1);
  }
  void TearDown() override {
    screen.reset();
    context.reset();
  }

  // A new adventure with the location's level current and the play screen pushed over the map.
  void play(const std::string& location, int32_t index = 0) {
    context->start_adventure(true);
    ASSERT_TRUE(context->game()->make_level_current(location, index));
    screen = std::make_unique<GameScreen>(*context);
    screen->disable_push_effect();
    app->screens().request_push_screen(*screen);
    step();
  }
  void step() {
    clock.clock().AdvanceMillis(app->update_step_ms());
    app->StepUntilUpdated();
    draw();
  }
  // The widget tree over opaque black.
  void draw() {
    canvas.FillRect(Kite::Rect(0, 0, canvas.mWidth, canvas.mHeight), Kite::Color(0, 0, 0), 0);
    Kite::Graphics g(&canvas);
    app->mWidgetManager->DrawWidgetsTo(&g);
  }
  ::testing::AssertionResult matches(const std::string& golden) {
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", golden, canvas.GetPixels(), canvas.mWidth,
                                    canvas.mHeight);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // Steps until the condition holds; false after `limit`.
  bool step_until(const std::function<bool()>& condition, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      step();
    }
    return condition();
  }
  void mouse(unsigned message, int x, int y) {
    const auto at = static_cast<w32::LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
    app->screens().on_window_message(message, 0, at);
  }
  void move_to(int x, int y) { mouse(w32::WM_MOUSEMOVE, x, y); }
  void left_click(int x, int y) {
    move_to(x, y);
    mouse(w32::WM_LBUTTONDOWN, x, y);
    mouse(w32::WM_LBUTTONUP, x, y);
  }
  void right_click(int x, int y) {
    move_to(x, y);
    mouse(w32::WM_RBUTTONDOWN, x, y);
    mouse(w32::WM_RBUTTONUP, x, y);
  }
  template <class Screen>
  Screen* top_as() {
    return dynamic_cast<Screen*>(app->screens().top_screen());
  }
  Level& level() { return *context->current_level(); }
  BoardController& engine() { return *level().board_controller(); }
  const CellGeometry& geometry() { return level().presentation().geometry(); }
  BoardControl& board_control() { return dynamic_cast<SlidingBoardControls&>(*level().sliding_board()).board_control(); }
  BouquetsControl& panel() { return dynamic_cast<BouquetsControl&>(*level().bouquets_control()); }
  bool shown(const std::string& identifier) { return context->current_user()->tutorial_shown(identifier); }

  FrontEnd front_end;
  std::unique_ptr<GameContext> context;
  std::unique_ptr<GameScreen> screen;
  std::string board_path;
  std::vector<std::string> requests;
  std::vector<std::string> log;
  Kite::MemoryImage canvas;
};

}  // namespace frontend_test
