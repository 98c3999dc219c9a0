// The find-pairs rules: what clicks do, failed tries closing after their delay, found pairs,
// and the saved grid and logic.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/stream.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/FindPairsLogic.h"
#include "support/StreamBytes.h"

namespace {

using namespace dravo::vindels;
using dravo::io::IStream;
using dravo::io::OStream;
using kite_test::StreamBytes;

// Keeps what follows the last slash of a sound name. A name without a slash is kept whole, since
// npos + 1 wraps to 0.
struct Sounds : SoundPlayer {
  void play_sound(const std::string& name) override { played.push_back(name.substr(name.rfind('/') + 1)); }
  std::vector<std::string> played;
};

// The grid goes first because the logic's record names its spots by column and row, which a reader
// can only resolve on a grid of the right size. Reading has to follow the same order.
std::string written(const FindPairsSpotGrid& grid, const FindPairsLogic& logic) {
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  OStream out(&bytes);
  write_spot_grid(out, grid);
  write_find_pairs_logic(out, logic);
  EXPECT_TRUE(out.good());
  return bytes.str();
}

// A 4 x 4 grid dealt as pictures 0, 0, 1, 1, ... row by row, with the board control's part
// played by the test: it records what the logic asks for.
class FindPairsTest : public ::testing::Test {
 protected:
  FindPairsTest() : logic(grid, &sounds) {
    grid.reset(4, 4);
    // Halving the index gives each two neighbours one picture: spots 4 and 5, at (0, 1) and (1,
    // 1), both get 4 / 2 = 5 / 2 = 2.
    for (int32_t i = 0; i < 16; ++i) grid.spots()[static_cast<size_t>(i)]->set_picture(i / 2);
    logic.set_open_handler([this](const FindPairsSpotPtr& s) { log.push_back("open " + name(s)); });
    logic.set_close_handler([this](const FindPairsSpotPtr& s) { log.push_back("close " + name(s)); });
    logic.set_submit_handler([this](const FindPairsSpotPtr& s) { log.push_back("submit " + name(s)); });
  }
  std::string name(const FindPairsSpotPtr& s) const {
    int32_t column = -1, row = -1;
    grid.position_of(s.get(), column, row);
    return std::to_string(column) + "," + std::to_string(row);
  }
  FindPairsSpotPtr at(int32_t column, int32_t row) { return grid.spot_at(column, row); }
  // Click, then the opening animation ends.
  void open(int32_t column, int32_t row) {
    // The click only makes the logic ask for the opening. The try is judged once spot_opened
    // reports the second spot, so a test that leaves that call out stays in the middle of an
    // animation.
    logic.click_spot(at(column, row));
    logic.spot_opened(at(column, row));
  }

  FindPairsSpotGrid grid;
  Sounds sounds;
  FindPairsLogic logic;
  std::vector<std::string> log;
};

// Follows one failed try through its stages: opening, waiting, closing, free again. Clicks on (3,
// 0) are tried in each stage, and only the one after both spots have closed gets through.
TEST_F(FindPairsTest, AFailedTryClosesAfterHalfASecondAndBlocksClicksMeanwhile) {
  open(0, 0);
  logic.click_spot(at(2, 0));  // picture 1
  logic.click_spot(at(3, 0)) /* ignored while (2, 0) opens */;
  logic.spot_opened(at(2, 0));
  EXPECT_EQ(logic.streak(), 0);
  EXPECT_EQ(at(2, 0)->open(), 1);
  // Both spots are open but differ, so this click falls into the wait and must leave no trace in
  // the log.
  logic.click_spot(at(3, 0));
  logic.update(0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"open 0,0", "open 2,0"}));
  // 0.3 + 0.25 = 0.55 s passes the half second, while 0.3 s alone did not. Both closings are asked
  // for in the same update, in the order the spots were clicked.
  logic.update(0.25f);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "close 0,0");
  EXPECT_EQ(log[3], "close 2,0");
  logic.spot_closed(at(0, 0));
  logic.click_spot(at(3, 0));
  EXPECT_EQ(log.size(), 4u) << "clicks wait until both have closed";
  logic.spot_closed(at(2, 0));
  EXPECT_EQ(at(2, 0)->open(), 0);
  EXPECT_FALSE(logic.first());
  open(3, 0);
  EXPECT_EQ(log.back(), "open 3,0");
  // The ignored clicks made no sound: three openings and two closings are all that was played.
  EXPECT_EQ(sounds.played,
            (std::vector<std::string>{"open_spot", "open_spot", "close_spot", "close_spot", "open_spot"}));
}

// Taking back the first choice needs no delay. The closing is asked for within the click, and
// first() is empty before any spot_closed call arrives.
TEST_F(FindPairsTest, ClickingTheOpenSpotAgainClosesIt) {
  open(0, 0);
  logic.click_spot(at(0, 0));
  EXPECT_EQ(log.back(), "close 0,0");
  EXPECT_FALSE(logic.first());
}

TEST_F(FindPairsTest, APairIsSubmittedOnceAndAllAreFoundAtTheSixteenth) {
  for (int32_t pair = 0; pair < 8; ++pair) {
    EXPECT_FALSE(logic.all_found());
    // pair * 2 is the index of the pair's left spot. Pair 3 gives 6, so column 6 % 4 = 2 and row 6
    // / 4 = 1, with its partner at (3, 1). The column is 0 or 2, so adding 1 stays within the row.
    open(pair * 2 % 4, pair * 2 / 4);
    open(pair * 2 % 4 + 1, pair * 2 / 4);
    EXPECT_EQ(logic.streak(), pair + 1);
  }
  EXPECT_TRUE(logic.all_found());
  // The sound comes once a pair, but the submit handler is called for each spot, as the next two
  // checks show.
  EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "submit_spots"), 8);
  EXPECT_EQ(log[2], "submit 0,0");
  EXPECT_EQ(log[3], "submit 1,0");
  log.clear();
  logic.click_spot(at(0, 0));
  EXPECT_TRUE(log.empty()) << "a found spot takes no clicks";
}

// Both spots carry picture 0, the pair that counts as found in the fixture's own logic. With no
// handlers set, the clicks still choose spots but even a matching pair is not submitted.
TEST_F(FindPairsTest, WithoutHandlersClicksOnlyChooseSpots) {
  FindPairsLogic bare(grid);
  bare.click_spot(at(0, 0));
  EXPECT_EQ(bare.first(), at(0, 0));
  bare.spot_opened(at(0, 0));
  bare.click_spot(at(1, 0));
  bare.spot_opened(at(1, 0));
  EXPECT_FALSE(bare.is_submitted(at(0, 0)));
}

TEST_F(FindPairsTest, ASaveDuringAFailedTryLoadsItFaceDownAndKeepsFoundPairs) {
  open(0, 0);
  open(1, 0);  // found
  open(2, 0);
  open(0, 1);  // picture 2: a failed try, both face up
  const std::string bytes = written(grid, logic);

  FindPairsSpotGrid grid_back;
  FindPairsLogic logic_back(grid_back);
  std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
  IStream in(&buffer);
  // The grid must be filled before the logic is read, because the logic's record points at spots
  // by position.
  read_spot_grid(in, grid_back);
  read_find_pairs_logic(in, logic_back);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(grid_back.width(), 4);
  EXPECT_EQ(grid_back.spot_at(0, 1)->picture(), 2);
  EXPECT_EQ(grid_back.spot_at(2, 0)->open(), 0);
  EXPECT_EQ(grid_back.spot_at(0, 1)->open(), 0);
  EXPECT_EQ(grid_back.spot_at(0, 0)->open(), 1);
  EXPECT_TRUE(logic_back.is_submitted(grid_back.spot_at(1, 0)));
  EXPECT_EQ(logic_back.streak(), 0);
  // 17 values of 4 bytes make the 68. Each spot is written as a 0, its column and its row, so (2,
  // 0) is 0, 2, 0 and (0, 1) is 0, 0, 1. The failed try is thus still in the bytes as open, and it
  // is the reading that turns it face down.
  EXPECT_FALSE(logic_back.first());
  // The logic's part: version, streak, 0, the two open spots, the two found ones.
  EXPECT_EQ(bytes.substr(bytes.size() - 68), StreamBytes()
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(2)
                                                 .i32(0)
                                                 .i32(2)
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(1)
                                                 .i32(2)
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(0)
                                                 .i32(1)
                                                 .i32(0)
                                                 .bytes());
}

TEST(FindPairsGrid, SpotsOutsideTheGridThrowAndDamagedRecordsAreRefused) {
  FindPairsSpotGrid grid;
  grid.reset(2, 3);
  EXPECT_EQ(grid.spot_at(1, 2)->picture(), FindPairsSpot::kNoPicture);
  EXPECT_THROW(grid.spot_at(0, 3), std::out_of_range);

  struct Case {
    const char* name;
    std::string bytes;
  };
  // A grid record is a 0, the width, the height, the spot count, then three values a spot. Several
  // cases pass the width x height test on purpose: -1 x -1 is 1, 0 x 100000000 is 0 and 1000 x
  // 1000 is 1000000, so other checks have to refuse them.
  const Case cases[] = {
      {"count not width x height", StreamBytes().i32(0).i32(2).i32(2).i32(3).bytes()},
      {"negative size", StreamBytes().i32(0).i32(-1).i32(-1).i32(1).bytes()},
      // Sizes no board is dealt on: every frame would walk their empty rows or columns.
      {"0 x N", StreamBytes().i32(0).i32(0).i32(100000000).i32(0).bytes()},
      {"N x 0", StreamBytes().i32(0).i32(100000000).i32(0).i32(0).bytes()},
      {"0 x 0", StreamBytes().i32(0).i32(0).i32(0).i32(0).bytes()},
      {"odd count", StreamBytes().i32(0).i32(1).i32(1).i32(1).i32(0).i32(3).i32(0).bytes()},
      {"count beyond the bytes", StreamBytes().i32(0).i32(1000).i32(1000).i32(1000000).bytes()},
      {"cut short", StreamBytes().i32(0).i32(1).i32(1).i32(1).i32(0).i32(3).bytes()},
  };
  for (const Case& c : cases) {
    std::stringbuf buffer(c.bytes, std::ios_base::in | std::ios_base::binary);
    IStream in(&buffer);
    // With no exceptions set, a refused record shows in good() instead of ending the test with a
    // throw.
    in.set_exceptions(0);
    read_spot_grid(in, grid);
    EXPECT_FALSE(in.good()) << c.name;
    // One grid serves all the cases, so each failed read must leave its 2 x 3 = 6 spots untouched,
    // or the later cases and the logic check below would start from a different grid.
    EXPECT_EQ(grid.width(), 2) << c.name << ": the grid stays";
    EXPECT_EQ(grid.spots().size(), 6u) << c.name;
  }

  FindPairsLogic logic(grid);
  // The record holds one open spot, at column 2 and row 0, and no found ones. Valid columns are 0
  // and 1.
  std::stringbuf buffer(StreamBytes().i32(0).i32(0).i32(0).i32(1).i32(0).i32(2).i32(0).i32(0).bytes(),
                        std::ios_base::in | std::ios_base::binary);
  IStream in(&buffer);
  in.set_exceptions(0);
  read_find_pairs_logic(in, logic);
  EXPECT_FALSE(in.good()) << "column 2 of a 2-wide grid";
}

}  // namespace
