// The fairy: its flight and binds as fairy cells go, and its record in the saved game.
#include "game/view/FairyControl.h"

#include <gtest/gtest.h>

#include <sstream>

#include "PanelFixture.h"
#include "dravo/stream.h"
#include "game/rules/BoardController.h"
#include "game/rules/Cell.h"
#include "support/StreamBytes.h"
#include "tests/game/rules/EngineFakes.h"

namespace dravo {
namespace vindels {
namespace {

using kite_test::StreamBytes;
using view_test::Point2;

// The tests report removed cells straight to the fairy and then look at its two animations, its
// bind flags and the bytes of its record. Records pass through in-memory streams, so what the
// fairy writes can be compared with bytes put together by hand, and damaged bytes can be fed back
// to it. Whether a removal counts depends on the flags of the level's board, which the tests set
// themselves.
std::string written(const FairyControl& fairy) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  io::OStream out(&bytes);
  fairy.write(out);
  return bytes.str();
}

// Reads the bytes into the fairy; whether the stream is still good.
bool read_into(FairyControl& fairy, const std::string& bytes) {
  std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
  io::IStream in(&buffer);
  // With the exception mask at zero a failed read shows in the stream's state instead of throwing,
  // which is what the result below relies on.
  in.set_exceptions(0);
  fairy.read(in);
  return in.good();
}

// The record of the six fixed cells with the given bind flags.
StreamBytes record(const std::vector<int> flags, int32_t bad_index = -1) {
  StreamBytes b;
  // The layout is a zero, the cell count, then column, row and bind index for a cell, then the
  // flag count and one byte a flag.
  b.i32(0).i32(6);
  const int32_t cells[][3] = {{2, 3, 0}, {5, 3, 1}, {2, 5, 5}, {5, 5, 2}, {3, 7, 4}, {4, 7, 3}};
  // A bad index replaces the one of cell (3, 7), whose own is 4. As -1 means no replacement, a
  // negative index has to be tested with another value, such as -5.
  for (const auto& c : cells) b.i32(c[0]).i32(c[1]).i32(bad_index != -1 && c[2] == 4 ? bad_index : c[2]);
  b.i32(static_cast<int32_t>(flags.size()));
  for (int f : flags) b.raw(std::string(1, static_cast<char>(f)));
  return b;
}

// Stand and fly of two 10 x 10 frames (the flight 0.1 s), six 8 x 8 binds.
class FairyTest : public view_test::PanelTest {
 protected:
  FairyTest() : sheet(kite_test::BandedImage(20, 10, 0xFFFFFFFFu, 0xFFFF00FFu)), bind(kite_test::SolidImage(8, 8, 0xFF00FFFFu)),
                level(game, fairy_board()) {
    sheet->mNumCols = 2;
    add_image("root/fairy/stand/red", sheet.get());
    add_image("root/fairy/fly/red", sheet.get());
    for (int n = 1; n <= 6; ++n) add_image("root/fairy/bind_" + std::to_string(n), bind.get());
    load(R"(<root><fairy position="605, 380"><stand position="50, 0"><red play_time="0.4" loop="true"/></stand>)"
         R"(<fly position="50, 0"><red play_time="0.1"/></fly><bind_1 position="0, 40"/><bind_6 position="30, 60"/></fairy></root>)");
    level.attach();
  }
  // 8 x 8 of kind A; the six fixed fairy cells and (0, 0) carry the fairy flag.
  static Board fairy_board() {
    Board board = view_test::make_board(std::vector<std::string>(8, "AAAAAAAA"));
    for (const Position& p : {Position(2, 3), Position(5, 3), Position(5, 5), Position(4, 7), Position(3, 7),
                              Position(2, 5), Position(0, 0)})
      board.at(p).flags |= flag_fairy;
    return board;
  }
  // Calls the handler directly instead of having the engine remove the cell, so the flags it sees
  // are those the test has just set.
  void remove(FairyControl& fairy, Position p) { fairy.on_cell_removed(*level.board_controller(), p); }

  std::unique_ptr<Kite::MemoryImage> sheet, bind;
  // Declared before the level, which is built from it and so is also destroyed first.
  rules_test::TestGame game;
  rules_test::TestLevel level;
};

TEST_F(FairyTest, RemovedFairyCellsFlyTheFairyAndReleaseTheirBinds) {
  FairyControl fairy("root/fairy", "red");
  EXPECT_EQ(fairy.anchor().x, 605);
  EXPECT_EQ(fairy.anchor().y, 380);
  EXPECT_TRUE(fairy.stand().is_playing());
  // The width comes from the stand at x 50 plus its frame of 10, the height from bind_6 at y 60
  // plus its 8.
  EXPECT_EQ(fairy.size(), view_test::Dimensions2<int>(60, 68)) << "around its parts without skin dimensions";

  level.board().at(2, 3).flags &= ~flag_fairy;
  remove(fairy, {2, 3});
  EXPECT_FALSE(fairy.fly().is_playing()) << "no fairy flag, even at a fairy position";
  EXPECT_TRUE(fairy.is_bound(0));
  level.board().at(2, 3).flags |= flag_fairy;

  // Two fairy cells of one cascade: one flight, both binds.
  remove(fairy, {2, 3});
  EXPECT_TRUE(fairy.fly().is_playing());
  EXPECT_FALSE(fairy.stand().is_playing());
  // Half of the 0.1 s flight, so a restart by the next removal would show as a smaller elapsed
  // time.
  fairy.update_animation(0.05f);
  const int32_t flown = fairy.fly().elapsed_ms();
  remove(fairy, {4, 7});
  EXPECT_EQ(fairy.fly().elapsed_ms(), flown) << "the flight is not started again";
  EXPECT_FALSE(fairy.is_bound(0));
  EXPECT_FALSE(fairy.is_bound(3));
  for (int32_t i : {1, 2, 4, 5}) EXPECT_TRUE(fairy.is_bound(i)) << i;

  // Brings the flight to 0.15 s, past its end; the 0.05 s left over is not passed on to the stand.
  fairy.update_animation(0.1f);
  EXPECT_FALSE(fairy.fly().is_playing());
  EXPECT_TRUE(fairy.stand().is_playing()) << "standing again after the flight";
  EXPECT_EQ(fairy.stand().elapsed_ms(), 0) << "from its beginning";

  remove(fairy, {0, 0});
  EXPECT_TRUE(fairy.fly().is_playing()) << "a fairy cell elsewhere flies the fairy";
  for (int32_t i : {1, 2, 4, 5}) EXPECT_TRUE(fairy.is_bound(i)) << "but releases no bind " << i;
}

TEST_F(FairyTest, TheRecordRoundTrips) {
  FairyControl fairy("root/fairy", "red");
  EXPECT_EQ(written(fairy), std::string(record({1, 1, 1, 1, 1, 1})));
  remove(fairy, {2, 3});
  remove(fairy, {4, 7});
  // A flag of 1 means still bound. Cell (2, 3) has bind index 0 and cell (4, 7) index 3, hence the
  // two zeros.
  const std::string saved = record({0, 1, 1, 0, 1, 1});
  EXPECT_EQ(written(fairy), saved) << "binds 0 and 3 released";

  FairyControl loaded("root/fairy", "red");
  ASSERT_TRUE(read_into(loaded, saved));
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(loaded.is_bound(i), i != 0 && i != 3) << i;
  EXPECT_EQ(written(loaded), saved) << "and writes the same flags again";

  FairyControl extra("root/fairy", "red");
  EXPECT_TRUE(read_into(extra, record({1, 1, 1, 1, 1, 1, 0})));
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(extra.is_bound(i)) << "flags past the sixth are ignored";
}

TEST_F(FairyTest, ADamagedRecordFailsAndLeavesTheFairy) {
  // Bind 0 is released in this record and in the first two rows below, so a fairy that took over
  // flags before the read failed would show bind 0 as gone.
  const std::string good = record({0, 1, 1, 1, 1, 1});
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"bind index 6", record({0, 1, 1, 1, 1, 1}, 6)},
      {"negative bind index", record({0, 1, 1, 1, 1, 1}, -5)},
      {"cell count past the bytes", StreamBytes().i32(0).i32(0x7FFFFFFF).i32(2).i32(3).i32(0)},
      {"negative cell count", StreamBytes().i32(0).i32(-1)},
      {"flag count past the bytes", StreamBytes().i32(0).i32(0).i32(1000).raw(std::string(3, '\0'))},
  };
  for (const Row& row : rows) {
    // A fresh fairy for a row, with its six binds in place, so one damaged record cannot hide the
    // effect of another.
    FairyControl fairy("root/fairy", "red");
    EXPECT_FALSE(read_into(fairy, row.bytes)) << row.name;
    for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(fairy.is_bound(i)) << row.name << ": untouched";
    EXPECT_EQ(written(fairy), std::string(record({1, 1, 1, 1, 1, 1}))) << row.name;
  }
  // The whole record has 90 bytes: 8 for the head, 72 for six cells, 4 for the flag count and 6
  // flags. The cuts run from 0 to 89, so even a record short of its last flag must leave the fairy
  // as it was.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    FairyControl fairy("root/fairy", "red");
    EXPECT_FALSE(read_into(fairy, good.substr(0, cut))) << "cut at " << cut;
    EXPECT_TRUE(fairy.is_bound(0)) << "cut at " << cut;
  }
}

TEST_F(FairyTest, AttachesUnderItsHome) {
  // Declared before the fairy so that the parent outlives it.
  view_test::Control screen;
  FairyControl fairy("root/fairy", "red", &screen);
  EXPECT_EQ(fairy.parent(), nullptr);
  fairy.attach(true);
  EXPECT_EQ(fairy.parent(), &screen);
  fairy.move_to({10, 20});
  EXPECT_EQ(fairy.kite::Control::position(), Point2<int>(10, 20));
  fairy.attach(false);
  EXPECT_EQ(fairy.parent(), nullptr);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
