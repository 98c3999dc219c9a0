#include "game/rules/LocalBonusTutorial.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelFakes.h"

namespace {

using namespace dravo::vindels;
using rules_test::TestKind;

struct FakeBalloonHost : BalloonHost {
  // Noted with the centre of what it explains.
  void show_balloon(const std::string& text, ScreenBox about, boost::function<void()> closed) override {
    shown.push_back(text + " " + rules_test::point_text({(about.left + about.right) / 2, (about.top + about.bottom) / 2}));
    close = closed;
  }
  void drop_balloon() override { close.clear(); }
  void enable_selection(bool on) override { selection = on; }
  void enable_menu_button(bool on) override { menu = on; }
  bool tutorial_shown(const std::string& id) const override { return seen.count(id) != 0; }
  void mark_tutorial_shown(const std::string& id) override { seen.insert(id); }
  std::string text(const std::string& key) const override { return key; }
  bool may_show_balloon() const override { return allowed; }

  std::vector<std::string> shown;
  std::set<std::string> seen;
  boost::function<void()> close;
  bool selection = true;
  bool menu = true;
  bool allowed = true;
};

struct BalloonTest : rules_test::LevelFixture {
  // The bonus enabled, with n of it in the player's stock.
  void stock(const std::string& name, int32_t n) {
    game.bonus_catalog().enable(name);
    game.bonus_stock().add(*game.bonus_catalog().prototype(name), n);
  }
  void close_and_update() {
    ASSERT_FALSE(host.close.empty());
    host.close();
    tutorial.update();
  }
  FakeBalloonHost host;
  LocalBonusTutorial tutorial{game, host};
};

TEST_F(BalloonTest, ButtonsFirstThenTheBoardRowByRowOneAtATime) {
  stock("cut", 1);
  TestKind& level = make_level({"ABC", "BCA", "CAB"});
  level.board().at(0, 0).cover = cover_ice;
  level.board().at(1, 0).bonus_name = "bomb";
  level.board().at(2, 1).bonus_name = "bomb";
  tutorial.look_for_balloon();
  EXPECT_TRUE(tutorial.is_showing());
  EXPECT_FALSE(host.selection);
  EXPECT_FALSE(host.menu);
  close_and_update();  // the next one shows at once
  close_and_update();
  close_and_update();
  EXPECT_FALSE(tutorial.is_showing());
  EXPECT_TRUE(host.selection);
  EXPECT_TRUE(host.menu);
  // Cells: origin (100, 50), 40 x 30; the second bomb was already explained.
  EXPECT_EQ(host.shown, (std::vector<std::string>{"root/tutorial/@select_bonus_cut 10,20", "root/tutorial/@snow 120,65",
                                                  "root/tutorial/@bomb 160,65"}));
  EXPECT_EQ(host.seen, (std::set<std::string>{"cut_bonus", "snow", "bonus_hint_bomb"}));
}

TEST_F(BalloonTest, MissingButtonsScanTheBoardOnlyForCut) {
  stock("heal_all", 1);  // no such button on the fake panel
  TestKind& level = make_level();
  level.board().at(0, 0).cover = cover_born_ice;
  tutorial.look_for_balloon();
  EXPECT_TRUE(host.shown.empty());
  host.seen.insert("heal_all_bonus");
  tutorial.look_for_balloon();
  EXPECT_EQ(host.shown, std::vector<std::string>{"root/tutorial/@born_ice 120,65"});
}

// "Pick the scissors" is asked only of a player who has scissors: at none in stock the board's
// balloons come first, and the button's waits, unseen, for the first look after one arrives.
TEST_F(BalloonTest, AButtonsBalloonWaitsUntilTheStockHoldsTheBonus) {
  stock("cut", 0);
  TestKind& level = make_level();
  level.board().at(0, 0).cover = cover_ice;
  tutorial.on_board_ready(*level.board_controller());
  close_and_update();
  tutorial.on_board_idle(*level.board_controller());
  EXPECT_EQ(host.shown, std::vector<std::string>{"root/tutorial/@snow 120,65"});
  EXPECT_FALSE(host.seen.count("cut_bonus"));
  stock("cut", 1);
  tutorial.on_board_idle(*level.board_controller());
  EXPECT_EQ(host.shown,
            (std::vector<std::string>{"root/tutorial/@snow 120,65", "root/tutorial/@select_bonus_cut 10,20"}));
  EXPECT_TRUE(host.seen.count("cut_bonus"));
}

TEST_F(BalloonTest, ASeenBonusOnIceShowsTheSnowBalloon) {
  TestKind& level = make_level();
  level.board().at(0, 0).cover = cover_ice;
  level.board().at(0, 0).bonus_name = "x2";
  host.seen.insert("bonus_hint_x2");
  tutorial.look_for_balloon();
  EXPECT_EQ(host.shown, std::vector<std::string>{"root/tutorial/@snow 120,65"});
}

// The board reports itself ready and idle in one step, and idle again after each cascade: the
// balloons come one after another, each once the one before has closed, and none while the
// host has another balloon or a tutorial screen up.
TEST_F(BalloonTest, EachBoardEventWaitsForTheBalloonShownAndForTheHost) {
  stock("cut", 1);
  TestKind& level = make_level();
  level.board().at(1, 0).bonus_name = "bomb";
  level.board().at(0, 1).cover = cover_ice;
  host.allowed = false;
  tutorial.on_board_ready(*level.board_controller());
  tutorial.update();
  EXPECT_TRUE(host.shown.empty()) << "not while the host has the player's attention";
  host.allowed = true;
  tutorial.update();
  tutorial.on_board_idle(*level.board_controller());
  tutorial.on_board_idle(*level.board_controller());
  EXPECT_EQ(host.shown, std::vector<std::string>{"root/tutorial/@select_bonus_cut 10,20"});
  close_and_update();
  tutorial.on_board_idle(*level.board_controller());
  EXPECT_EQ(host.shown.size(), 2u);
  close_and_update();
  EXPECT_EQ(host.shown, (std::vector<std::string>{"root/tutorial/@select_bonus_cut 10,20", "root/tutorial/@bomb 160,65",
                                                  "root/tutorial/@snow 140,95"}));
}

}  // namespace
