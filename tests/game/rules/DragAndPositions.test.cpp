// The layout tool for find-pairs boards: selecting and moving spots with the mouse, and the
// positions file the moved spots are kept in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/LogStream.h"
#include "dravo/stream.h"
#include "framework/common/DataFolders.h"
#include "game/rules/DragManager.h"
#include "game/rules/FindPairsSkin.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/PassingReadErrors.h"
#include "support/StreamBytes.h"

namespace {

using namespace dravo::vindels;
using kite_test::StreamBytes;

// Spots 10 x 10 without skin images.
class Spots : public FindPairsSpotPositions {
 public:
  explicit Spots(const std::string& path) : FindPairsSpotPositions(path) {}
};

// A 10 x 10 spot in row 0 that keeps no position of its own: it reads and writes the shared table,
// so a drag is seen there at once.
class TestSpot : public DragObject {
 public:
  TestSpot(Spots& spots, int32_t column) : spots_(spots), column_(column) {}
  void move_by(int32_t dx, int32_t dy) override {
    SpotPoint p = spots_.spot_position(column_, 0);
    spots_.set_position(column_, 0, {p.x + dx, p.y + dy});
  }
  // The right and bottom edges are outside: a spot at x 20 is hit from 20 to 29.
  bool hit(int32_t x, int32_t y) const override {
    const SpotPoint p = spots_.spot_position(column_, 0);
    return p.x <= x && x < p.x + 10 && p.y <= y && y < p.y + 10;
  }
  // Unlike hit, edges count here, so a band that merely touches a spot selects it. A spot at x 20
  // is inside a band whose left is 25, as 30 >= 25; one at x 0 is not, as 10 < 25.
  bool inside(const DragRect& r) const override {
    const SpotPoint p = spots_.spot_position(column_, 0);
    return p.x + 10 >= r.left && p.x <= r.right && p.y + 10 >= r.top && p.y <= r.bottom;
  }

 private:
  Spots& spots_;
  int32_t column_;
};

class DragTest : public ::testing::Test {
 protected:
  DragTest() : spots_("") {
    for (int32_t i = 0; i < 3; ++i) {
      spots_.set_default_position(i, 0, {i * 20, 0});  // at x 0, 20, 40
      // The spots are never handed to the manager here; constructing them is enough, and the order
      // of construction decides which of two overlapping spots is grabbed.
      objects_.push_back(std::make_unique<TestSpot>(spots_, i));
    }
  }
  // A press and release without a move between them, which toggles a spot instead of dragging it.
  void click(int32_t x, int32_t y) {
    drag().press(x, y);
    drag().release();
  }
  // One manager serves all tests, so spots have to leave it when they are destroyed.
  static DragManager& drag() { return DragManager::instance(); }
  SpotPoint at(int32_t i) const { return spots_.spot_position(i, 0); }

  // Declared before the objects, which hold a reference to it, so that it is destroyed after them.
  Spots spots_;
  std::vector<std::unique_ptr<TestSpot>> objects_;
};

TEST_F(DragTest, AClickTogglesASpotAndAGroupMovesTogether) {
  click(5, 5);
  EXPECT_TRUE(objects_[0]->selected);
  click(5, 5);
  EXPECT_FALSE(objects_[0]->selected);

  click(25, 5);
  click(45, 5);
  EXPECT_EQ(drag().selection(), (std::vector<DragObject*>{objects_[2].get()})) << "a click starts a new selection";
  // Pressed on empty space, this draws a band from (-5, -5) to (60, 5) that reaches all three
  // spots.
  drag().press(-5, -5);
  drag().move(60, 5);
  drag().release();
  ASSERT_EQ(drag().selection().size(), 3u);
  // Grabbing one selected spot moves the whole selection by (35 - 25, 10 - 5) = (10, 5).
  drag().press(25, 5);
  drag().move(35, 10);
  drag().release();
  EXPECT_EQ(at(0), (SpotPoint{10, 5}));
  EXPECT_EQ(at(2), (SpotPoint{50, 5}));

  // An unselected spot moves alone and is then the only one selected.
  click(200, 200);  // empty space: nothing selected
  EXPECT_TRUE(drag().selection().empty());
  // Spot 2 now covers x 50 to 59 and y 5 to 14, so the press hits it; the move shifts it by (0,
  // -10) while spot 1 stays.
  drag().press(55, 10);
  drag().move(55, 0);
  drag().release();
  EXPECT_EQ(at(2), (SpotPoint{50, -5}));
  EXPECT_EQ(at(1), (SpotPoint{30, 5}));
  EXPECT_EQ(drag().selection(), (std::vector<DragObject*>{objects_[2].get()}));
}

TEST_F(DragTest, ARubberBandSelectsTheSpotsItTouchesAndTheLaterSpotIsGrabbed) {
  // Dragged up and to the left: the band's corners must be put in order, which makes the end point
  // (25, -5) its left and top.
  drag().press(100, 100);
  drag().move(25, -5);
  DragRect band;
  ASSERT_TRUE(drag().drag_rectangle(band));
  EXPECT_EQ(band.left, 25);
  EXPECT_EQ(band.top, -5);
  EXPECT_EQ(drag().selection(), (std::vector<DragObject*>{objects_[1].get(), objects_[2].get()}));
  drag().release();
  EXPECT_FALSE(drag().drag_rectangle(band));
  EXPECT_EQ(drag().selection().size(), 2u) << "the selection stays";

  spots_.set_position(1, 0, {0, 0});  // over spot 0
  // The point lies in spots 0 and 1. Spot 1 was selected by the band, so grabbing it switches it
  // off; the empty selection at the end also shows that spot 0 was not picked up.
  click(5, 5);
  EXPECT_FALSE(objects_[1]->selected) << "the later registered spot was grabbed";

  // The selection holds plain pointers, so a destroyed spot left in it would dangle.
  objects_[2].reset();
  EXPECT_TRUE(drag().selection().empty()) << "a destroyed spot leaves the selection";
}

TEST(SpotPositions, LocationNamesThatLeaveTheFolderMakeNoFile) {
  // The path is the boards folder, the name, an underscore and the number. Names with a slash, a
  // backslash or two dots are refused, as they could lead out of that folder.
  EXPECT_EQ(FindPairsSpotPositions::file_path("fairy_wood", 2), "data/find_pairs/boards/fairy_wood_2");
  for (const char* bad : {"../x", "a/b", "a\\b", ".."}) EXPECT_EQ(FindPairsSpotPositions::file_path(bad, 0), "") << bad;
}

class PositionsFileTest : public ::testing::Test {
 protected:
  // The writable folder is a setting of the whole process; the destructor puts it back so that
  // later tests do not write into a deleted folder.
  PositionsFileTest() { Kite::SetWritableDataFolder(folder_.path() + "/user/"); }
  ~PositionsFileTest() override { Kite::SetWritableDataFolder(""); }
  // Builds a header, a count and entries of column, row, x and y, with spot i at (100 + i, 7).
  // Cutting removes 6 of the last entry's 16 bytes, so the count promises more than the file
  // holds.
  static std::string file(int32_t entries, bool cut = false) {
    StreamBytes b;
    b.header().i32(entries);
    for (int32_t i = 0; i < entries; ++i) b.i32(i).i32(0).i32(100 + i).i32(7);
    std::string bytes = b.bytes();
    if (cut) bytes.resize(bytes.size() - 6);
    return bytes;
  }

  kite_test::InTempFolder folder_;
  const std::string path_ = "data/find_pairs/boards/fairy_wood_1";
};

TEST_F(PositionsFileTest, DefaultsHoldWithoutAFileAndAFileWins) {
  {
    Spots spots(path_);
    spots.set_default_position(0, 0, {1, 2});
    EXPECT_EQ(spots.spot_position(0, 0), (SpotPoint{1, 2}));
    EXPECT_FALSE(spots.loaded());
  }
  EXPECT_FALSE(dravo::file_exists(("user/" + path_).c_str())) << "nothing dragged, nothing written";

  ASSERT_TRUE(kite_test::WriteFile(path_, file(2)));  // the installation's copy
  Spots spots(path_);
  EXPECT_TRUE(spots.loaded());
  // A default set after loading must not displace the position from the file.
  spots.set_default_position(0, 0, {1, 2});
  EXPECT_EQ(spots.spot_position(0, 0), (SpotPoint{100, 7}));
  EXPECT_EQ(spots.spot_position(5, 5), (SpotPoint{0, 0})) << "a spot missing from the file";
}

TEST_F(PositionsFileTest, ADragWritesEverySpotToTheUsersCopyWhichIsReadFirst) {
  ASSERT_TRUE(kite_test::WriteFile(path_, file(1)));
  {
    // The inner scope matters: positions are saved when the object is destroyed.
    Spots spots(path_);
    spots.set_position(1, 0, {40, 41});
  }
  std::ifstream in("user/" + path_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, StreamBytes().header().i32(2).i32(0).i32(0).i32(100).i32(7).i32(1).i32(0).i32(40).i32(41).bytes());
  // The installation's copy has no spot 1, so (40, 41) can only come from the user's copy.
  Spots again(path_);
  EXPECT_EQ(again.spot_position(1, 0), (SpotPoint{40, 41}));
}

TEST_F(PositionsFileTest, ADamagedFileIsKeptAsideAndTheLayoutFillsTheRest) {
  ASSERT_TRUE(kite_test::WriteFile("user/" + path_, file(3, true)));
  Spots spots(path_);
  EXPECT_FALSE(spots.loaded());
  // The first two entries are whole in the cut file, yet none is kept: spot 0 takes this default
  // and not (100, 7).
  spots.set_default_position(0, 0, {-1, -1});
  spots.set_default_position(2, 0, {-2, -2});
  EXPECT_EQ(spots.spot_position(0, 0), (SpotPoint{-1, -1}));
  EXPECT_EQ(spots.spot_position(2, 0), (SpotPoint{-2, -2}));
  EXPECT_TRUE(dravo::file_exists(("user/" + path_ + ".damaged").c_str()));
  EXPECT_FALSE(dravo::file_exists(("user/" + path_).c_str()));

  // A count beyond the bytes reads nothing.
  dravo::io::IStream in(nullptr);
  std::stringbuf buffer(StreamBytes().i32(1 << 28).i32(0).bytes(), std::ios_base::in | std::ios_base::binary);
  in.init(&buffer);
  // No exceptions, so the failure shows in the stream's state.
  in.set_exceptions(0);
  // Filled beforehand to show that a failed reading also empties the map.
  SpotPositionMap map{{{0, 0}, {1, 1}}};
  read_spot_positions(in, map);
  EXPECT_FALSE(in.good());
  EXPECT_TRUE(map.empty());
}

// Only what never can be read as the user's file goes aside: a folder (every save would fail
// against it), a FIFO (the next save would replace it unseen), damaged content. A file kept from
// us for now stays as it is: the installation's positions place the spots, the log says so, a
// drag of the run saves nothing over it, and the next reading after the error has passed
// finds it.
TEST_F(PositionsFileTest, OnlyWhatIsNoFileOrIsDamagedIsKeptAside) {
  const std::string user = "user/" + path_;
  // Spot 0 at (55, 66) tells the user's file from the installation's, which has it at (100, 7).
  const std::string sound = StreamBytes().header().i32(1).i32(0).i32(0).i32(55).i32(66).bytes();
  ASSERT_TRUE(kite_test::WriteFile(path_, file(1)));  // the installation's copy
  using Row = kite_test::UnreadRow;
  for (const Row& c : kite_test::UnreadRows()) {
    SCOPED_TRACE(c.name);
    // A failed assertion ends its own row alone.
    [&] {
      kite_test::MakeDirs(user.substr(0, user.rfind('/')));
      // Clears what the previous row left, or its entry would stand in for this one.
      for (const std::string& name : {user + ".damaged", user}) std::remove(name.c_str());
      ASSERT_TRUE(kite_test::PlantRow(c, user, sound, file(3, true)));
      // lstat looks at the entry itself and does not follow a link.
      struct stat before {};
      ASSERT_EQ(lstat(user.c_str(), &before), 0);
      const auto lasting = [&] { return kite_test::LastingFor(c, {folder_.path()}); };
      if (c.kind == Row::kPassing) {
        const std::string log = kite_test::CaptureLog([&] {
          // The log file opens now, not where the error would keep it from opening.
          if (dravo::LogStatement s = dravo::error_channel().open_statement()) s << "opening" << std::endl;
          const auto lasts = lasting();
          Spots spots(path_);
        });
        EXPECT_NE(log.find(user + " cannot be read now"), std::string::npos) << log;
        EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
      }
      {
        // Held by pointer because the object has to be built while the error lasts but destroyed,
        // and so tempted to save, after that scope has ended.
        std::unique_ptr<Spots> spots;
        {
          const auto lasts = lasting();
          spots.reset(new Spots(path_));
        }
        EXPECT_FALSE(spots->spot_position(0, 0) == (SpotPoint{55, 66})) << "not the user's file";
        spots->set_position(1, 0, {40, 41});  // dragged; saved as the skin goes
      }
      struct stat after {};
      if (c.kind != Row::kPassing) {
        // The entry put aside keeps its file type, and the drag has meanwhile been saved to a new
        // file under the old name.
        ASSERT_EQ(lstat((user + ".damaged").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(Spots(path_).spot_position(1, 0), (SpotPoint{40, 41})) << "a file once more";
        return;
      }
      kite_test::ExpectLeftInPlace(user, before);
      if (!kite_test::EndPassingError(c.error, user)) return;  // its error never passes
      EXPECT_EQ(kite_test::ReadFileBytes(user), sound) << "untouched";
      // The position now comes from the user's file, so the drag made during the error has
      // replaced nothing.
      Spots again(path_);
      EXPECT_EQ(again.spot_position(0, 0), (SpotPoint{55, 66})) << "read once the error has passed";
    }();
  }
}

}  // namespace
