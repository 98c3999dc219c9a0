// The board in the running GUI application, headless, with a manual clock: the first level of
// "fairy_wood" from main.pak over the first tutorial's board, its board control and back board
// on a test screen (the other panels are the rules' fakes). After the slide-in a mouse move and
// a left click, sent as window messages, turn (4, 7), (5, 7), (5, 8); the chain (3, 8), (4, 8),
// (5, 8) is submitted once (the board's cascades may bring more), fades, the cells above fall,
// new ones arrive, and the board comes to rest once. Frames of the board on the way are kept as
// goldens.
//
// The scenario runs in a child process beside main.pak (the application is process-wide); it
// writes its frames into its folder, where the test compares them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dravo/fstream.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Skin.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/view/BackBoardControl.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/CellView.h"
#include "game/view/SlidingBoardControls.h"
#include "framework/graphics/Graphics.h"
#include "platform/base/Clock.h"
#include "platform/base/Rand.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/ChildProcess.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "tests/dravo/kite/gui/TestApp.h"
#include "tests/game/rules/LevelFakes.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

using namespace dravo::vindels;

// The frames kept, by name; the board's area of the screen, from the board control's place.
const char* const kFrames[] = {"selection", "mid_swap", "half_faded", "falling", "arriving", "idle"};
const Kite::Rect kBoardArea(-10, -10, 450, 520);

// A level view whose board is the real one, on the screen's root; all else is the fakes'.
class BoardLevelView : public rules_test::FakeLevelView {
 public:
  BoardLevelView(const LevelRecord& record, dravo::kite::Control& root, rules_test::ControlLog& log,
                 std::set<std::string>& shown, const std::map<std::string, dravo::kite::PositionsPath>& paths)
      : FakeLevelView(log, shown, paths),
        skin(cell_image_set(record), record.skin_size_set, {record.board.position_x, record.board.position_y},
             {record.board.dimensions_width, record.board.dimensions_height}),
        real(skin),
        root_(root) {}
  BoardPresentation& board_presentation() override { return real; }
  std::unique_ptr<SlidingBoard> make_board(BoardController& controller, bool large, bool back_board) override {
    auto made = std::make_unique<SlidingBoardControls>(root_, controller, skin, large, back_board);
    sliding = made.get();
    return made;
  }

  CellSkin skin;
  ViewPresentation real;
  SlidingBoardControls* sliding = nullptr;

 private:
  dravo::kite::Control& root_;
};

class BoardGamePresentation : public rules_test::FakeGamePresentation {
 public:
  explicit BoardGamePresentation(dravo::kite::Control& root) : root_(root) {}
  std::unique_ptr<LevelView> make_level_view(Level& level) override {
    auto made = std::make_unique<BoardLevelView>(level.record(), root_, log, shown_tutorials, paths);
    board_view = made.get();
    return made;
  }
  BoardLevelView* board_view = nullptr;

 private:
  dravo::kite::Control& root_;
};

// The play screen's part: each step updates the game.
class BoardScreen : public dravo::kite::BasicScreen {
 public:
  BoardScreen(dravo::kite::ScreenSystem& system, Game*& game) : BasicScreen(system, ""), game_(game) {
    control().set_size({800, 600});
  }
  void update() override {
    BasicScreen::update();
    if (game_) game_->update(0.032f);
    ++steps;
  }
  int steps = 0;

 private:
  Game*& game_;
};

w32::LPARAM at(int x, int y) { return static_cast<w32::LPARAM>((y << 16) | x); }

// The back board and the board control as the screen shows them, the board's area only.
void save_frame(SlidingBoardControls& board, const std::string& path) {
  Kite::MemoryImage frame;
  frame.Create(kBoardArea.mWidth, kBoardArea.mHeight);
  const std::vector<uint32_t> ground(static_cast<std::size_t>(kBoardArea.mWidth) * kBoardArea.mHeight, 0xFF1C3024u);
  frame.SetPixels(ground.data(), kBoardArea.mWidth, kBoardArea.mHeight, true);
  Kite::Graphics g(&frame);
  const dravo::math::Point2<int> origin = board.board_control().position();
  for (dravo::kite::Control* control :
       {static_cast<dravo::kite::Control*>(board.back_board()), static_cast<dravo::kite::Control*>(&board.board_control())}) {
    if (!control) continue;
    const dravo::math::Point2<int> p = control->position();
    control->draw_to(&g, p.x - origin.x - kBoardArea.mX, p.y - origin.y - kBoardArea.mY);
  }
  kite_test::WriteArgbPng(path, frame.GetPixels(), frame.mWidth, frame.mHeight);
}

// The smallest alpha of a view that is fading out; 1 when none is.
float faintest(BoardView& view) {
  float least = 1.0f;
  for (int32_t r = 0; r < view.height(); ++r) {
    for (int32_t c = 0; c < view.width(); ++c) {
      const CellView& v = *view.cell_view(c, r);
      if (v.is_removing()) least = std::min(least, v.alpha());
    }
  }
  return least;
}

int board_turns_in_app(const std::string& folder) {
  alarm(120);  // a loop that never ends fails the test instead of hanging it
  int failures = 0;
  plat::ScopedManualClock clock;
  plat::SetSdlWindowsEnabled(false);
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  dravo::kite::PathManager::reset();
  dravo::kite::Skin::set_screen_size(800, 600);
  {
    dravo::kite::TestApp app;
    app.Initialize();
    app.open_property_file("xml/en/properties_en.xml");
    dravo::kite::Skin::set_language("en");
    dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
    dravo::kite::Skin::set_text_file("xml/en/en.xml");
    dravo::kite::Skin::set_resources_file("xml/resource.xml");
    dravo::kite::Skin* skin = dravo::kite::Skin::create(&app.resource_manager());
    skin->load_resources("Loading");
    skin->load_resources("Common");

    Game* running = nullptr;
    BoardScreen screen(*app.screens, running);
    BoardGamePresentation presentation(screen.control());
    crt::srand(1);
    Game game("adventure", presentation);
    failures += child::check(game.make_level_current("fairy_wood", 0), "fairy_wood level 0 made");
    Level& level = *game.level();
    rules_test::EngineJournal journal;
    game.events().add_listener(&journal);
    level.attach_controls();
    {
      // The first tutorial's board as its file holds it (the tutorial also renames its kinds).
      dravo::io::IFStream in("data/tutorial/board.dat");
      read_board(in, level.board());
      failures += child::check(in.good(), "the tutorial board read");
    }
    BoardLevelView& view = *presentation.board_view;
    BoardView& cells = *view.real.real_view;
    for (int32_t r = 0; r < cells.height(); ++r) {
      for (int32_t c = 0; c < cells.width(); ++c) cells.cell_view(c, r)->update_image();
    }
    level.play_board_arrive();
    running = &game;
    app.screens->request_push_screen(screen);
    const auto step = [&] {
      clock.clock().AdvanceMillis(app.update_step_ms());
      app.fixed_update();
    };
    for (int i = 0; i < 100 && (level.slide_in_running() || screen.steps == 0); ++i) step();
    SlidingBoardControls& board = *view.sliding;
    failures += child::check(board.position().x == view.skin.board_origin().x, "the board slid in");
    BoardController& engine = *level.board_controller();
    for (int i = 0; i < 200 && !engine.is_idle(); ++i) step();
    const int idle_before = journal.idle;
    journal.chains.clear();

    // The point of the down triangle over (4, 7), (5, 7), (5, 8).
    ScreenPoint point;
    for (const Candidate& c : build_candidates(view.skin, level.board().width(), level.board().height())) {
      if (c.type == selection_down && c.first == Position(4, 7)) point = c.point;
    }
    w32::SendMessageA(app.mMainWindow, w32::WM_MOUSEMOVE, 0, at(point.x, point.y));
    step();
    PositionList selected;
    board.board_control().selection().current_cells(selected);
    failures += child::check(selected == PositionList{{4, 7}, {5, 7}, {5, 8}}, "the mouse chose the triangle");
    save_frame(board, folder + "/selection.png");
    w32::SendMessageA(app.mMainWindow, w32::WM_LBUTTONDOWN, 0, at(point.x, point.y));
    w32::SendMessageA(app.mMainWindow, w32::WM_LBUTTONUP, 0, at(point.x, point.y));
    step();
    failures += child::check(engine.rotating_count() == 3, "the click turned the three");
    step();
    step();
    save_frame(board, folder + "/mid_swap.png");

    std::set<std::string> saved = {"selection", "mid_swap"};
    bool faded = false, fell = false, arrived = false;
    int falls_seen = 0, arrivals_seen = 0;
    for (int i = 0; i < 400 && journal.idle == idle_before; ++i) {
      step();
      const float least = faintest(cells);
      faded = faded || least < 1.0f;
      if (least <= 0.55f && saved.insert("half_faded").second) save_frame(board, folder + "/half_faded.png");
      if (engine.falling_count() > 0 && ++falls_seen == 2 && saved.insert("falling").second) {
        save_frame(board, folder + "/falling.png");
      }
      fell = fell || engine.falling_count() > 0;
      if (engine.arriving_count() > 0 && ++arrivals_seen == 4 && saved.insert("arriving").second) {
        save_frame(board, folder + "/arriving.png");
      }
      arrived = arrived || engine.arriving_count() > 0;
    }
    save_frame(board, folder + "/idle.png");
    failures += child::check(journal.idle == idle_before + 1, "the board came to rest once");
    failures += child::check(faded && fell && arrived, "the chain faded, cells fell and new ones arrived");
    const PositionSet chain = {{3, 8}, {4, 8}, {5, 8}};
    std::string chains;
    for (const PositionSet& cells_of_chain : journal.chains) {
      chains += " {";
      for (const Position& p : cells_of_chain) chains += " " + std::to_string(p.column) + "," + std::to_string(p.row);
      chains += " }";
    }
    failures += child::check(std::count(journal.chains.begin(), journal.chains.end(), chain) == 1,
                             "the tutorial's chain once:" + chains);
    failures += child::check(saved.size() == 5, "every frame on the way was seen");
    for (int i = 0; i < 5; ++i) step();
    failures += child::check(journal.idle == idle_before + 1, "and stays at rest");

    game.events().remove_listener(&journal);
    running = nullptr;
    game.clear_current_level();
    app.screens->request_pop_all_screens();
    step();
    dravo::kite::Skin::destroy();
  }
  plat::InstallVideo(nullptr);
  plat::ResetWindowSystem();
  dravo::kite::PathManager::reset();
  return failures;
}

const int served = child::serve({{"board_turns_in_app", &board_turns_in_app}});

TEST(BoardInApp, AClickTurnsTheTutorialsTriangleAndTheChainGoes) {
#ifndef KITE_VIEW_DATA
  GTEST_SKIP() << "no game data in this build";
#endif
  const kite_test::TempDir home;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  child::Options options;
  options.environment = child::headless_environment(home.path());
  options.working_folder = here;  // beside main.pak
  const child::Result result = child::run("board_turns_in_app", home.path(), options);
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* name : kFrames) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(kite_test::ReadArgbPng(home.path() + "/" + name + ".png", pixels, width, height)) << name;
    EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", std::string("board_in_app_") + name,
                                         pixels.data(), width, height));
  }
}

}  // namespace
}  // namespace view_test
