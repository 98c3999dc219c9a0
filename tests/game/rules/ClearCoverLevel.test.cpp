#include "game/rules/ClearCoverLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "KindGame.h"
#include "LevelFakes.h"
#include "game/rules/GameStat.h"
#include "platform/base/Rand.h"
#include "support/StreamReader.h"

namespace {

using namespace dravo::vindels;

// Lays out a board drawn as text, covered where the mask has an 'x'.
class FixedIniter : public BoardIniter {
 public:
  FixedIniter(const LevelRecord& record, CellGenerator& generator, Board board)
      : BoardIniter(record, generator), board_(std::move(board)) {}
  void init(Board& board) override { board = board_; }

 private:
  Board board_;
};

Board covered_board(const std::vector<std::string>& rows, const std::vector<std::string>& covers, int32_t cover) {
  Board board = rules_test::make_board(rows);
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (covers[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'x') board.at(c, r).cover = cover;
    }
  }
  return board;
}

template <class Kind>
class Fixed : public Kind {
 public:
  Fixed(Game& game, const LevelRecord& record, Board board) : Kind(game, record) {
    this->set_initer(std::make_unique<FixedIniter>(record, this->cell_generator(), std::move(board)));
  }
};

template <class Kind>
struct CoverFixture : rules_test::LevelFixture {
  static constexpr int32_t kCover = std::is_same<Kind, ClearWebLevel>::value ? cover_web : cover_weed;

  // A started level on the play screen, made the game's current level.
  Kind& make(const std::vector<std::string>& rows, const std::vector<std::string>& covers, bool attach = true) {
    record.vindels_count = 8;
    crt::srand(1);
    auto owned = std::make_unique<Fixed<Kind>>(game, record, covered_board(rows, covers, kCover));
    Kind& level = *owned;
    game.set_current_level(std::move(owned));
    level.start();
    if (attach) {
      level.attach_controls();
      level.attach_visualizers();
    }
    return level;
  }
  long played(const std::string& sound) const {
    return std::count(presentation.played.begin(), presentation.played.end(), sound);
  }
};

// The board's covers, row by row: 'x' for a covered cell, '.' for a bare one.
std::vector<std::string> cover_rows(const Level& level) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < level.board().height(); ++r) {
    rows.emplace_back();
    for (int32_t c = 0; c < level.board().width(); ++c)
      rows.back() += level.board().at(c, r).cover == cover_none ? '.' : 'x';
  }
  return rows;
}

// The level of the game's first location made right after srand(seed), standing at its place
// with its flying pieces, and its generator's kinds; null when it could not start.
template <class Kind>
Kind* start_cover_game(rules_test::KindGame& play, uint32_t seed, std::vector<int32_t>& kinds) {
  if (!play.start("meadow", 0, seed)) return nullptr;
  auto& level = static_cast<Kind&>(play.level());
  level.disable_slide_in();
  level.attach_visualizers();
  play.step();
  level.cell_generator().get_kinds(kinds);
  return &level;
}

std::string cover_levels(const std::string& mode) {
  return R"(<root><boards><small width="4" height="3" cells="1;1;1;1;1;1;1;1;1;1;1;1"/></boards>
    <adventure board="small" vindels_count="4" turns_to_ill="30" dead_limit="5"><meadow>
      <level mode=")" +
         mode + R"(" percent="0.25"/></meadow></adventure></root>)";
}

// A cover game over the top-left triangle: turning (0, 0) to (1, 0), (1, 0) to (0, 1) and
// (0, 1) to (0, 0), each move run to rest with the pieces landing as they fly. The strip sound
// is counted after each move. The triangle holds a covered cell, so only web, which lets its
// cell turn, plays it.
template <class Kind>
void play_cover_game(const std::string& mode, const char* strip_sound, const std::vector<long>& sounds) {
  rules_test::KindGame play(cover_levels(mode));
  std::vector<int32_t> kinds;
  Kind* started = start_cover_game<Kind>(play, 1, kinds);
  ASSERT_TRUE(started);
  Kind& level = *started;
  // srand(1): the butterfly's turns take 41, the generator keeps kinds 0 1 2 4 as in the gather
  // game, and a quarter of the twelve cells, three, are picked for the cover from the rand that
  // follows.
  ASSERT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 4}));
  EXPECT_EQ(cover_rows(level), (std::vector<std::string>{"x...", ".x..", "x..."}));
  EXPECT_EQ(level.covers_at_start(), 3);
  EXPECT_EQ(play.view().progress->total, 3);

  struct Move {
    std::vector<std::string> rows;  // laid before the turn, 'a' for kinds[0] and so on
    int32_t points;                 // the game's and the level's
    int32_t covers_left;
    size_t pieces;  // flown so far
    bool won;
  };
  // First move: no line; the covered cell (0, 0) goes round to (1, 0), so the covers stand at
  // (1, 0), (1, 1) and (0, 2). Second: (1, 0) comes to (0, 1), lining up the second row's first
  // three cells, two of them covered: the first chain of three of the move scores
  // (5 x 1 - 5) / 3 + 0.5 = 0.5, truncated 0, + 5 x 3 - 10 = 5 a covered cell and one point an
  // uncovered one, 5 + 5 + 1 = 11; two pieces fly. Third: a top-row chain of three and the one its
  // arrivals make, no cover in either: 3 + 3 one-point cells. The cover at (0, 2) is never reached.
  const std::vector<Move> moves{
      {{"abcd", "cdab", "bdca"}, 0, 3, 0, false},
      {{"cbad", "cbbd", "dacd"}, 11, 1, 2, false},
      {{"acad", "abcd", "dbcd"}, 17, 1, 2, false},
  };
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    play.lay_kinds(kinds, m.rows);
    ASSERT_TRUE(play.turn({{0, 0}, {1, 0}, {0, 1}})) << "move " << i;
    EXPECT_EQ(play.game.game_stat().points(), m.points) << "move " << i;
    EXPECT_EQ(level.statistics().points, m.points) << "move " << i;
    EXPECT_EQ(level.statistics().moves, static_cast<int32_t>(i + 1)) << "move " << i;
    EXPECT_EQ(level.covers_left(), m.covers_left) << "move " << i;
    EXPECT_EQ(play.view().progress->count, 3 - m.covers_left) << "move " << i;
    EXPECT_EQ(play.view().pieces->flights.size(), m.pieces) << "move " << i;
    EXPECT_EQ(std::count(play.presentation.played.begin(), play.presentation.played.end(), strip_sound), sounds[i])
        << "move " << i;
    EXPECT_EQ(level.is_goal_reached(), m.won) << "move " << i;
    EXPECT_FALSE(level.is_lost()) << "move " << i;
  }
}

TEST(ScriptedGame, ClearWeb) {
  play_cover_game<ClearWebLevel>("clear_web", "/board/web_submit", {0, 1, 1});
}  // one a chain

// Two covers over a board of two rows of five, a fifth of its ten cells.
std::string two_cover_levels(const std::string& mode) {
  return R"(<root><boards><two_rows width="5" height="2" cells="1;1;1;1;1;1;1;1;1;1"/></boards>
    <adventure board="two_rows" vindels_count="4" turns_to_ill="30" dead_limit="5"><meadow>
      <level mode=")" +
         mode + R"(" percent="0.2"/></meadow></adventure></root>)";
}

// One move wins: it completes the top row, a chain of five holding both covers. The turned
// triangle holds no cover, since weed keeps its cell still.
template <class Kind>
void play_winning_cover_game(const std::string& mode, const char* strip_sound, long sounds) {
  rules_test::KindGame play(two_cover_levels(mode));
  std::vector<int32_t> kinds;
  Kind* started = start_cover_game<Kind>(play, 21, kinds);
  ASSERT_TRUE(started);
  Kind& level = *started;
  ASSERT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 7}));
  ASSERT_EQ(cover_rows(level), (std::vector<std::string>{"x..x.", "....."}));
  EXPECT_EQ(level.covers_at_start(), 2);
  EXPECT_FALSE(level.is_goal_reached());

  // (1, 0) goes to (2, 0), (2, 0) to (1, 1) and (1, 1) to (1, 0): the top row becomes five a.
  // The first chain of the move, five cells: (5 x 1 - 5) / 5 + 0.5 = 0.5, truncated 0,
  // + 5 x 5 - 10 = 15 for each covered cell, (0, 0) and (3, 0); one point for each of the three
  // others: 15 + 15 + 1 + 1 + 1 = 33. The five vindels that arrive, d c d b b, line up nothing.
  play.lay_kinds(kinds, {"aabaa", "cacdc"});
  ASSERT_TRUE(play.turn({{1, 0}, {2, 0}, {1, 1}}));
  EXPECT_EQ(play.game.game_stat().points(), 33);
  EXPECT_EQ(level.statistics().points, 33);
  EXPECT_EQ(level.statistics().moves, 1);
  EXPECT_EQ(play.view().pieces->flights.size(), 2u);
  EXPECT_EQ(std::count(play.presentation.played.begin(), play.presentation.played.end(), strip_sound), sounds);
  EXPECT_EQ(cover_rows(level), (std::vector<std::string>{".....", "....."}));
  EXPECT_EQ(level.covers_left(), 0);
  EXPECT_EQ(play.view().progress->count, 2);
  EXPECT_FALSE(level.is_lost());
  int won = 0;
  EXPECT_TRUE(level.poll_end([&] { ++won; }, [] { ADD_FAILURE() << "lost"; }));
}

TEST(ScriptedGame, ClearWebWonByAChainOfFive) {
  play_winning_cover_game<ClearWebLevel>("clear_web", "/board/web_submit", 1);
}

TEST(ScriptedGame, ClearWeedWonByAChainOfFive) {
  play_winning_cover_game<ClearWeedLevel>("clear_weed", "/board/weed_submit", 2);
}

using WebTest = CoverFixture<ClearWebLevel>;
using WeedTest = CoverFixture<ClearWeedLevel>;

// A first chain of five along the top row, two of its cells covered; one more cover below.
const std::vector<std::string> kRows{"AAAAA", "BCDEB", "CDEBC"};
const std::vector<std::string> kCovers{"x.x..", ".....", "x...."};

TEST_F(WebTest, AChainStripsTwoCoversWithOneSoundAndScoresThemInFull) {
  ClearWebLevel& level = make(kRows, kCovers);
  EXPECT_EQ(level.covers_at_start(), 3);
  EXPECT_EQ(view().progress->total, 3);
  EXPECT_EQ(view().progress->count, 0);
  EXPECT_EQ(view().progress->picture, cover_web);
  const int32_t before = game.game_stat().points();
  game.update(0.1f);  // the submit step finds the chain
  // First chain of five: 15 per covered cell, one point for each of the three others.
  EXPECT_EQ(game.game_stat().points() - before, 15 + 15 + 1 + 1 + 1);
  EXPECT_EQ(played("/board/web_submit"), 1);
  EXPECT_EQ(played("/board/weed_submit"), 0);
  ASSERT_EQ(view().pieces->flights.size(), 2u);
  // From the board origin plus the cell, to the panel (0, 132) plus its target (30, 40) less
  // half the piece (20 x 10).
  EXPECT_EQ(view().pieces->flights[0], "cover 2 100,50 to 20,167");
  EXPECT_EQ(level.board().at(0, 0).cover, cover_none);
  EXPECT_EQ(level.covers_left(), 3);  // pieces count when they land
  view().pieces->land_all();
  EXPECT_EQ(level.covers_left(), 1);
  EXPECT_EQ(view().progress->count, 2);
  EXPECT_EQ(view().stars.at("root/main_menu/cursor_menu_star/t")->bursts.size(), 2u);
  EXPECT_EQ(played("/board/gather_vindels_detonate"), 2);

  // The chain's cells are removed afterwards: not stripped again.
  settle();
  EXPECT_EQ(view().pieces->flights.size(), 2u);
  // A cell removed otherwise (a bonus) loses its cover.
  level.board_controller()->remove(0, 2, remove_at_once);
  settle();
  ASSERT_EQ(view().pieces->flights.size(), 3u);
  view().pieces->land_all();
  EXPECT_EQ(level.covers_left(), 0);
  EXPECT_TRUE(level.is_goal_reached());
}

TEST_F(WebTest, WithoutFlyingPiecesEachCoverCountsAtOnceAndTheLevelIsWon) {
  ClearWebLevel& level = make(kRows, kCovers, false);
  level.attach_controls();  // no effect layer
  game.update(0.1f);
  EXPECT_EQ(level.covers_left(), 1);
  EXPECT_EQ(view().progress->count, 2);
  settle();
  level.board_controller()->remove(0, 2, remove_at_once);
  settle();
  EXPECT_EQ(level.covers_left(), 0);
  EXPECT_TRUE(level.is_goal_reached());
}

TEST_F(WeedTest, WeedSoundsPerCoverAndADeadVindelLosesItsWeed) {
  ClearWeedLevel& level = make(kRows, kCovers);
  game.update(0.1f);
  EXPECT_EQ(played("/board/weed_submit"), 2);
  EXPECT_EQ(played("/board/web_submit"), 0);
  level.on_cell_died(*level.board_controller(), {0, 2});
  EXPECT_EQ(level.board().at(0, 2).cover, cover_none);
  EXPECT_EQ(view().pieces->flights.size(), 3u);
  EXPECT_FALSE(level.clear_weed_at({0, 2}));  // nothing left to strip
}

TEST_F(WeedTest, TheHighlightStartsAtFourteenLeft) {
  // Fifteen covers: none of the top row's chain.
  const std::vector<std::string> rows{"AAABCD", "BCDEAB", "CDEABC", "DEABCD"};
  const std::vector<std::string> covers{"......", ".xxxxx", "xxxxx.", "xxxxx."};
  ClearWeedLevel& level = make(rows, covers);
  EXPECT_EQ(level.covers_left(), 15);
  EXPECT_FALSE(view().highlight->is_running());
  level.clear_weed_at({1, 1});
  view().pieces->land_all();
  EXPECT_EQ(level.covers_left(), 14);
  EXPECT_FLOAT_EQ(view().highlight->started, 3.0f);
  EXPECT_EQ(view().progress->hint, "[root/tooltips/@clear_weed_hint]");
}

TEST_F(WeedTest, AWonEndBurstsAndHoldsTheActionWhileLatePiecesAreIgnored) {
  ClearWeedLevel& level = make(kRows, kCovers);
  level.clear_weed_at({0, 2});
  int won = 0;
  level.finish([&] { ++won; }, false);
  EXPECT_TRUE(view().pieces->pending.empty());  // the end drops the pieces in flight
  level.clear_weed_at({0, 0});
  view().pieces->land_all();  // the panel is gone: nothing counts
  EXPECT_EQ(level.covers_left(), 3);
  EXPECT_EQ(played("/board/gather_vindels_level_complete"), 1);
  ASSERT_EQ(view().stars.count("root/explosion/t"), 1u);
  EXPECT_EQ(view().stars.at("root/explosion/t")->bursts, std::vector<std::string>{"100 at 30,172"});
  game.update(0.1f);  // the burst runs: the action waits
  EXPECT_EQ(won, 0);
  game.update(0.1f);
  EXPECT_EQ(won, 1);
}

TEST_F(WebTest, ALostEndHasNoBurstAndHoldsNothing) {
  ClearWebLevel& level = make(kRows, kCovers);
  int lost = 0;
  level.finish([&] { ++lost; }, true);
  EXPECT_EQ(view().stars.count("root/explosion/t"), 0u);
  EXPECT_EQ(played("/board/gather_vindels_level_complete"), 0);
  game.update(0.1f);
  EXPECT_EQ(lost, 1);
}

TEST_F(WeedTest, ABoardWithoutCoversIsWonAtTheFirstPoll) {
  ClearWeedLevel& level = make({"ABC", "BCA", "CAB"}, {"...", "...", "..."});
  EXPECT_EQ(level.covers_at_start(), 0);
  int won = 0;
  EXPECT_TRUE(level.poll_end([&] { ++won; }, [] {}));
}

TEST_F(WebTest, TheSpotlightComesOnceTheBoardStandsAtItsPlaceAndOnlyOnce) {
  ClearWebLevel& level = make({"ABC", "BCA", "CAB"}, {"x..", "...", "..."});
  TutorialRequest t;
  level.play_board_arrive();
  game.update(0.1f);
  EXPECT_FALSE(level.tutorial_to_show(t));  // still sliding in
  for (int i = 0; i < 10; ++i) game.update(0.1f);
  ASSERT_FALSE(level.slide_in_running());
  ASSERT_TRUE(level.tutorial_to_show(t));
  EXPECT_EQ(t.identifier, "clear_web");
  EXPECT_EQ(t.text, "[root/tutorial/@clear_web]");
  EXPECT_EQ(t.hole_image, "root/tutorial/remove_spec_cell_ctrl_fader");
  ASSERT_EQ(t.hole_controls.size(), 1u);
  EXPECT_EQ(t.hole_controls[0], level.sliding_board());
  EXPECT_FALSE(level.tutorial_to_show(t));
}

TEST_F(WeedTest, ASeenSpotlightIsCheckedOnceAndNeverBuilt) {
  presentation.shown_tutorials.insert("clear_weed");
  ClearWeedLevel& level = make({"ABC", "BCA", "CAB"}, {"x..", "...", "..x"});
  level.disable_slide_in();
  level.play_board_arrive();
  game.update(0.1f);
  TutorialRequest t;
  EXPECT_FALSE(level.tutorial_to_show(t));
  presentation.shown_tutorials.clear();  // checked already: not looked at again
  EXPECT_FALSE(level.tutorial_to_show(t));
}

TEST_F(WeedTest, TheWeedSpotlightOpensTheCoveredCells) {
  ClearWeedLevel& level = make({"ABC", "BCA", "CAB"}, {"x..", "...", "..x"});
  level.disable_slide_in();
  level.play_board_arrive();
  game.update(0.1f);
  TutorialRequest t;
  ASSERT_TRUE(level.tutorial_to_show(t));
  EXPECT_EQ(t.identifier, "clear_weed");
  EXPECT_EQ(t.hole_cells, (PositionList{{0, 0}, {2, 2}}));
  EXPECT_TRUE(t.hole_controls.empty());
}

TEST_F(WebTest, CoversInFlightWhenSavedCountAsFreedAfterLoad) {
  ClearWebLevel& level = make(kRows, kCovers);
  game.update(0.1f);  // two covers in flight
  ASSERT_EQ(view().pieces->pending.size(), 2u);
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  out.write_header();
  level.save_data(out);

  auto loaded = std::make_unique<ClearWebLevel>(game, record);
  ClearWebLevel& back = *loaded;
  game.set_current_level(std::move(loaded));
  kite_test::StreamReader reader(bytes.str());
  back.load_data(reader.in);
  ASSERT_TRUE(reader.in.good());
  EXPECT_EQ(back.covers_left(), 3);
  EXPECT_EQ(back.covers_at_start(), 3);
  back.attach_controls();
  EXPECT_EQ(back.covers_left(), 1);  // recounted from the board
  EXPECT_EQ(view().progress->count, 2);
}

}  // namespace
