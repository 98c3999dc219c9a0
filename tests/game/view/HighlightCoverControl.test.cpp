// Sparkles over the web- and weed-covered cells: the wait, the pass, the press, the sound.
#include "game/view/HighlightCoverControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "game/rules/Cell.h"
#include "game/view/CellSkin.h"
#include "platform/base/Rand.h"
#include "tests/game/view/ViewLevel.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Point2;

// Web sparkles of two 10 x 10 frames over 0.1 s; weed sparkles that loop.
class HighlightTest : public view_test::CellPanelTest {
 protected:
  // Both skin entries give their four variants the same 0.1 s play time. The web ones play once
  // and end, which lets the tests see a pass finish; the weed ones loop, so a pass stays open
  // until something else drops it.
  HighlightTest()
      : view_test::CellPanelTest(
            R"(<web_highlight><t0 play_time="0.1"/><t1 play_time="0.1"/><t2 play_time="0.1"/><t3 play_time="0.1"/></web_highlight>)"
            R"(<weed_highlight><t0 play_time="0.1" loop="true"/><t1 play_time="0.1" loop="true"/>)"
            R"(<t2 play_time="0.1" loop="true"/><t3 play_time="0.1" loop="true"/></weed_highlight>)"),
        skin("test", "simple", {150, 55}, {425, 500}),
        level(game, view_test::make_board({"ABCD", "BCDA", "CDAB"}), skin) {
    // One sheet serves the web and the weed variant of the same index, so a test can tell which
    // variant was picked by comparing a spot's animation with sheets[i]. A 20 x 10 sheet in two
    // columns gives the 10 x 10 frames.
    for (int i = 0; i < 4; ++i) {
      sheets.push_back(kite_test::BandedImage(20, 10, 0xFF000000u | (0x40u * (i + 1)), 0xFFFFFFFFu));
      sheets.back()->mNumCols = 2;
      add_late_image("root/web_highlight/t" + std::to_string(i), sheets.back().get());
      add_late_image("root/weed_highlight/t" + std::to_string(i), sheets.back().get());
    }
    load_late();
    level.attach();
  }
  void cover(std::initializer_list<Position> cells, int32_t kind) {
    for (const Position& p : cells) level.board().at(p).set_cover(kind);
  }
  // The comparison yields 0 or 1, so the sum counts this one sound and leaves out the other sounds
  // the game played.
  int played() const {
    int n = 0;
    for (const std::string& s : game.played) n += s == "/board/highlight_cells";
    return n;
  }

  // The level is built from the game and the skin, so both stand before it and are destroyed after
  // it.
  CellSkin skin;
  rules_test::TestGame game;
  view_test::ViewLevel level;
  view_test::Control screen;
  std::vector<std::unique_ptr<Kite::MemoryImage>> sheets;
};

TEST_F(HighlightTest, EveryPeriodASparkleCentredOnEachCoveredCell) {
  cover({{1, 0}, {2, 1}}, cover_web);
  cover({{3, 2}}, cover_weed);
  HighlightWebControl web(&screen, level);
  EXPECT_EQ(web.position(), Point2<int>(150, 55)) << "over the board area";
  web.update(10.0f);
  EXPECT_EQ(web.sparkles(), 0u) << "nothing before start";
  EXPECT_FALSE(web.is_running());

  // A period of 3 s against updates of 1 s: the first two leave the wait unfinished and the third
  // starts the pass.
  web.start(3.0f);
  EXPECT_TRUE(web.is_running());
  web.update(1.0f);
  web.update(1.0f);
  EXPECT_EQ(web.sparkles(), 0u);
  // The generator is seeded twice with the same number. The first run tells the test which
  // variants will come, the second lets the control draw the same two. This holds only while the
  // control takes one rand() per covered cell and nothing else before them.
  crt::srand(7);
  const int variants[] = {crt::rand() % 4, crt::rand() % 4};  // drawn cell by cell, row by row
  crt::srand(7);
  web.update(1.0f);
  ASSERT_EQ(web.sparkles(), 2u) << "the web cells only";
  EXPECT_EQ(played(), 1) << "one sound for the pass";
  auto spot = web.highlights().begin();
  const Position cells[] = {{1, 0}, {2, 1}};
  for (int i = 0; i < 2; ++i, ++spot) {
    // The cell's view position is its top left corner. Half the 40-pixel picture, 20, leads to the
    // middle, and half the 10-pixel frame, 5, leads back to the sparkle's own corner.
    const ScreenPoint at = level.board_controller()->board_view().view_position(cells[i]);
    EXPECT_EQ((*spot)->position(), Point2<int>(at.x + 20 - 5, at.y + 20 - 5)) << "centred on the 40 x 40 picture";
    EXPECT_EQ((*spot)->animation(), sheets[static_cast<size_t>(variants[i])].get()) << "its own variant";
    EXPECT_TRUE((*spot)->is_playing());
  }

  // A sparkle that ends during one update is removed at the next, and the 3 s are counted from
  // there. So 2 s more bring nothing and the third second brings the next pass.
  web.update(1.0f);  // the sparkles end
  web.update(1.0f);  // and go; the countdown has not moved
  EXPECT_EQ(web.sparkles(), 0u);
  web.update(2.0f);
  EXPECT_EQ(web.sparkles(), 0u);
  web.update(1.0f);
  EXPECT_EQ(web.sparkles(), 2u) << "a full period after the pass ended";
}

TEST_F(HighlightTest, NothingCoveredStaysSilent) {
  // The one covered cell has weed, which the web control must pass over.
  cover({{0, 0}}, cover_weed);
  HighlightWebControl web(&screen, level);
  web.start(3.0f);
  // Seven seconds hold two full periods of 3 s, so the pass comes due and still makes neither a
  // sparkle nor a sound.
  for (int i = 0; i < 7; ++i) web.update(1.0f);
  EXPECT_EQ(web.sparkles(), 0u);
  EXPECT_EQ(played(), 0);
}

TEST_F(HighlightTest, APressDropsTheSparklesAndRestartsTheWait) {
  cover({{0, 0}, {1, 1}}, cover_weed);
  HighlightWeedControl weed(&screen, level);
  weed.start(3.0f);
  weed.update(3.0f);
  ASSERT_EQ(weed.sparkles(), 2u);
  // Ten seconds would hold three more periods, but the wait does not run while sparkles are
  // playing.
  for (int i = 0; i < 10; ++i) weed.update(1.0f);
  EXPECT_EQ(weed.sparkles(), 2u) << "looping sparkles play on, and no new pass starts";

  EXPECT_FALSE(send<kite::SelectReleaseEvent>(weed, 200, 100)) << "a release is not wanted";
  EXPECT_EQ(weed.sparkles(), 2u);
  EXPECT_FALSE(send<kite::ContextPressEvent>(weed, 200, 100)) << "the press goes on to the board";
  EXPECT_EQ(weed.sparkles(), 0u);
  // 2.9 s and then 0.1 s put the checks just before and right at the end of the 3 s period.
  weed.update(2.9f);
  EXPECT_EQ(weed.sparkles(), 0u);
  weed.update(0.1f);
  EXPECT_EQ(weed.sparkles(), 2u) << "a full period after the press";
  // This press also starts the wait that the steps below measure.
  EXPECT_FALSE(send<kite::SelectPressEvent>(weed, 200, 100));
  EXPECT_EQ(weed.sparkles(), 0u);

  // Two seconds, a press and two more seconds make 4 s in all, yet only 2 s since the last press.
  // One further second completes the period.
  weed.update(2.0f);
  send<kite::SelectPressEvent>(weed, 200, 100);
  weed.update(2.0f);
  EXPECT_EQ(weed.sparkles(), 0u) << "a press while waiting restarts the wait";
  weed.update(1.0f);
  EXPECT_EQ(weed.sparkles(), 2u);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
