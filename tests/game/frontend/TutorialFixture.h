#pragma once
// The tutorial screens over the game's own skin (skipped without main.pak) on the real play
// screen and the program's presentation of levels: a game of the context on a fixture levels
// file. The first tutorial reads a fixture board written by the test.
//
// The mouse reaches the screens as window messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/fstream.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameSlot.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialScreens.h"
#include "game/frontend/User.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/Level.h"
#include "game/rules/Selection.h"
#include "game/view/BoardControl.h"
#include "game/view/BouquetsControl.h"
#include "game/view/SlidingBoardControls.h"
#include "platform/base/Rand.h"
#include "platform/sdl/Keys.h"  // before the play screen's fixture, which uses it
#include "tests/game/frontend/PlayScreenFixture.h"
#include "tests/game/frontend/ScreenInput.h"

namespace frontend_test {

using namespace dravo::vindels;

// 6 x 9 boards at the game's place; "fairy_wood" starts the first tutorial, "polyana_06" the
// bouquets tutorial (three combs to form), "meadow" has two combs, "glade" none; "web" shows the
// web's tutorial once its board has slid in.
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
    <web><level mode="clear_web" percent="0.3"/></web>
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

// A point of the down triangle whose first cell is this; (0, 0) when there is none.
inline ScreenPoint down_triangle(Level& level, const Position& first) {
  for (const Candidate& c :
       build_candidates(level.presentation().geometry(), level.board().width(), level.board().height())) {
    if (c.type == selection_down && c.first == first) return c.point;
  }
  return {};
}

// The play screen's fixture over the tutorials' levels and the program's presentation.
struct TutorialFixture : PlayScreenFixture {
  void SetUp() override {
    PlayScreenFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(kite_test::WriteFile(front_end.levels_path, kTutorialLevels));
    board_path = folder.path() + "/board.dat";
    write_board_file(board_path, tutorial_board());
    front_end.make_game_presentation = make_play_presentation;
    front_end.make_tutorial_screen = [this](GameContext& c, const TutorialRequest& request) {
      requests.push_back(request.identifier);
      if (request.identifier == "first_screen") return make_first_tutorial(c, board_path);
      return make_tutorial_screen(c, request);
    };
    make_context();
    crt::srand(1);
  }

  // A new adventure with the location's level current and the play screen pushed over the map.
  void play(const std::string& location, int32_t index = 0) {
    context->start_adventure(true);
    ASSERT_TRUE(context->game()->make_level_current(location, index));
    open_screen();
  }
  void right_click(int x, int y) { click_at(app->screens(), x, y, MouseButton::right); }
  void left_click(int x, int y) { click_at(app->screens(), x, y); }
  template <class Screen>
  Screen* top_as() {
    return dynamic_cast<Screen*>(app->screens().top_screen());
  }
  Level& played_level() { return *context->current_level(); }
  BoardController& engine() { return *played_level().board_controller(); }
  const CellGeometry& geometry() { return played_level().presentation().geometry(); }
  BoardControl& board_control() {
    return dynamic_cast<SlidingBoardControls&>(*played_level().sliding_board()).board_control();
  }
  BouquetsControl& panel() { return dynamic_cast<BouquetsControl&>(*played_level().bouquets_control()); }
  bool shown(const std::string& identifier) { return context->current_user()->tutorial_shown(identifier); }
  // Whether the widgets' own draw pass, run now, draws the whole window again: what the
  // screens asked for since the last pass.
  bool redraws_whole_window() {
    Kite::MemoryImage scratch(nullptr);
    scratch.Create(800, 600);
    draw_pass_into(scratch);
    for (const Kite::Rect& r : app->mWidgetManager->DrawnRects())
      if (r.mWidth >= 800 && r.mHeight >= 600) return true;
    return false;
  }

  std::string board_path;
  std::vector<std::string> requests;
};

}  // namespace frontend_test
