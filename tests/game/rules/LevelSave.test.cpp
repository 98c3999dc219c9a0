// The level's part of the saved game: the base part every kind writes, the buyers it carries
// and the current-level record that names the level.
#include "game/rules/LevelSave.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "LevelFakes.h"
#include "dravo/stream.h"
#include "game/rules/BuyerRecord.h"
#include "game/rules/SurvivalLevel.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"
#include "support/StreamBytes.h"
#include "support/StreamReader.h"

namespace {

using namespace dravo::vindels;
using dravo::io::OStream;
using kite_test::StreamBytes;
using kite_test::StreamReader;
using rules_test::LevelFixture;
using rules_test::TestKind;

// "dravo::io::Stream" and the flags word.
constexpr std::size_t kHeaderSize = 17 + 4;

// Turning these three neighbouring cells is one move that shifts three vindels, which is why the
// tests see one move counted and three turns taken off the threshold.
const PositionList kTriangle{{0, 0}, {1, 0}, {0, 1}};

// Pairs a writer with a reader: played_level_bytes() plays and saves one level, load_level() fills
// a second one from those bytes. Both use the fixture's record, so a test can change it in between
// to tell saved values from described ones.
struct LevelSaveTest : LevelFixture {
  // A level that was played: lowered threshold, counters, a comb set, two buyers (one of them
  // delivered by a comb still in flight when the game is saved).
  std::string played_level_bytes() {
    crt::srand(1);  // the butterflies' turns are drawn: the same bytes in every run
    record.dec_turns = 1;
    // Without combs to order the level has no buyers' panel, and view().bouquets, used below,
    // would be null.
    record.combs = 2;
    TestKind& level = make_level({"ABC", "DEF", "GAB"});
    level.attach_visualizers();
    level.board_controller()->rotate(kTriangle);
    settle();
    EXPECT_EQ(level.turns_to_ill(), 7);  // three moved vindels at dec_turns 1
    level.statistics().points = 120;
    level.comb_set()["penta"] = 2;
    view().bouquets->buyers_present = true;
    // The two floats are the order wait and then the arrival wait, so the girl arrives after 2.5
    // and the boy below after 3.
    view().bouquets->buyers = {{"girl", nullptr, "gold", 50, 1.5f, 2.5f}};
    // The second buyer joins the panel only when this callback runs. save_data() must therefore
    // finish the pending flights before it writes the buyers, or the boy would be lost from the
    // saved game.
    view().flights->pending.push_back([this] {
      view().bouquets->buyers.push_back({"boy", nullptr, "", 0, 0.0f, 3.0f});
    });
    const std::string bytes = kite_test::Written([&](OStream& out) { level.save_data(out); });
    EXPECT_TRUE(view().flights->pending.empty());
    return bytes;
  }

  // A fresh level of the same record, loaded from the bytes and made current (not started).
  TestKind& load_level(const std::string& bytes, bool* readable = nullptr) {
    auto loaded = std::make_unique<TestKind>(game, record);
    // Taken before the move below empties the pointer; the level itself stays where it is, so the
    // reference remains good for as long as the game keeps that level.
    TestKind& level = *loaded;
    game.set_current_level(std::move(loaded));
    // The 0 turns the stream's exceptions off, so damaged bytes show up in readable() instead of
    // throwing out of the helper.
    StreamReader reader(bytes, 0);
    level.load_data(reader.in);
    if (readable) *readable = reader.in.readable();
    return level;
  }
};

TEST_F(LevelSaveTest, TheBasePartRoundTripsByteExactThroughTheBuyersRestoredAfterTheSlideIn) {
  const std::string saved = played_level_bytes();
  rules_test::ExpectFuzzSeed("level_record", "with_buyers", saved);  // the level reader's fuzz seed
  // Changed after the save and before the load, so that a 7 read back can only come from the
  // bytes.
  record.turns_to_ill = 10;
  TestKind& level = load_level(saved);
  EXPECT_EQ(level.turns_to_ill(), 7);  // as lowered in play, not the description's 10
  EXPECT_EQ(level.statistics().points, 120);
  EXPECT_EQ(level.statistics().moves, 1);
  EXPECT_EQ(level.comb_set().at("penta"), 2);
  EXPECT_EQ(level.board().at(2, 2).kind, 1);  // "GAB": B
  ASSERT_NE(level.saved_buyers(), nullptr);
  ASSERT_EQ(level.saved_buyers()->size(), 2u);
  EXPECT_EQ((*level.saved_buyers())[0].reward, "gold");
  EXPECT_FLOAT_EQ((*level.saved_buyers())[0].arrival_wait, 2.5f);
  EXPECT_FLOAT_EQ((*level.saved_buyers())[1].arrival_wait, 3.0f);
  EXPECT_FLOAT_EQ((*level.saved_buyers())[1].order_wait, 0.0f);

  // The loaded buyers wait in saved_buyers() until the board has arrived. With the slide-in
  // disabled a single step is enough to hand both to the panel and clear the list.
  level.attach_controls();
  level.disable_slide_in();
  level.play_board_arrive();
  step();
  EXPECT_TRUE(presentation.log.has("restored 2"));
  EXPECT_EQ(level.saved_buyers(), nullptr);
  // The buyers now come from the panel and no longer from the loaded list, yet the second save
  // must match the first to the byte.
  EXPECT_EQ(kite_test::Written([&](OStream& out) { level.save_data(out); }), saved);
}

TEST_F(LevelSaveTest, WithoutAPanelNoBuyersAreWrittenAndALongCountReadsItsFollowingWord) {
  TestKind& level = make_level();
  ASSERT_EQ(view().bouquets, nullptr);  // no combs to order
  const std::string plain = kite_test::Written([&](OStream& out) { level.save(out); });
  ASSERT_EQ(plain.back(), '\0');  // has buyers: 0, and nothing after it

  std::vector<BuyerRecord> buyers{
      {"a", nullptr, "", 1, 0.0f, 0.0f}, {"b", nullptr, "gold", 2, 0.0f, 0.0f}, {"c", nullptr, "", 3, 0.0f, 0.0f}};
  // Turns the plain save into one with buyers: its last byte, the flag 0, becomes 1 and the list
  // follows. The -2 announces a count held in the next word. Written() puts a header before the
  // list, which is cut off since the save already has one. Three buyers are written whatever the
  // count says, so a count of 4 promises one too many.
  const auto with_count = [&](int32_t words) {
    const std::string list = kite_test::Written([&](OStream& out) {
      out.write_int32(-2);
      out.write_int32(words);
      for (const BuyerRecord& b : buyers) write_buyer(out, b);
    });
    return plain.substr(0, plain.size() - 1) + '\1' + list.substr(kHeaderSize);
  };
  const std::string three = with_count(3);
  auto fresh = std::make_unique<TestKind>(game, record);
  StreamReader reader(three, 0);
  fresh->load(reader.in);
  EXPECT_TRUE(reader.in.readable());
  ASSERT_NE(fresh->saved_buyers(), nullptr);
  ASSERT_EQ(fresh->saved_buyers()->size(), 3u);
  EXPECT_EQ((*fresh->saved_buyers())[1].reward, "gold");
  EXPECT_EQ((*fresh->saved_buyers())[2].price, 3);

  // A count past the bytes left is refused before anything is read for it.
  StreamReader four(with_count(4), 0);
  auto other = std::make_unique<TestKind>(game, record);
  other->load(four.in);
  EXPECT_FALSE(four.in.readable());
}

// The members run picture, comb, reward, price, order wait, arrival wait. The stream runs comb,
// reward, price, picture, arrival wait, order wait, so a reader that follows the struct would swap
// fields, and the two waits would swap without any error.
TEST(BuyerRecord, StreamOrderIsNotMemberOrder) {
  const BuyerRecord buyer{"girl", nullptr, "gold", 50, 1.5f, 2.5f};
  // Writing straight into a buffer leaves out the header that Written() adds, so the expected
  // bytes start at the record's version.
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  OStream out(&bytes);
  write_buyer(out, buyer);
  // Version, an empty comb reference (tag and counter block), reward, price, picture.
  std::string expected = StreamBytes().i32(0).i32(0).i32(0).str("gold").i32(50).str("girl");
  const float waits[2] = {buyer.arrival_wait, buyer.order_wait};
  expected.append(reinterpret_cast<const char*>(waits), sizeof waits);
  EXPECT_EQ(bytes.str(), expected);
  EXPECT_FLOAT_EQ(buyer.arrival_wait, 2.5f);
}

TEST(BuyerRecord, ReadingFillsEveryMemberAndAWaitThatIsNoNumberFailsTheStream) {
  const BuyerRecord buyer{"girl", nullptr, "points", 50, 1.5f, 2.5f};
  const std::string bytes = kite_test::Written([&](OStream& out) { write_buyer(out, buyer); });
  {
    StreamReader reader(bytes);
    BuyerRecord read;
    read_buyer(reader.in, read);
    EXPECT_TRUE(reader.in.good());
    EXPECT_EQ(read.picture, "girl");
    EXPECT_EQ(read.reward, "points");
    EXPECT_EQ(read.price, 50);
    EXPECT_FLOAT_EQ(read.order_wait, 1.5f);
    EXPECT_FLOAT_EQ(read.arrival_wait, 2.5f);
  }
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    // Each wait is damaged on its own, so a check on just one of the two would be noticed.
    for (const bool arrival : {true, false}) {
      BuyerRecord damaged = buyer;
      (arrival ? damaged.arrival_wait : damaged.order_wait) = bad;
      StreamReader reader(kite_test::Written([&](OStream& out) { write_buyer(out, damaged); }), 0);
      BuyerRecord read;
      read_buyer(reader.in, read);
      EXPECT_FALSE(reader.in.readable()) << bad << (arrival ? " arrival" : " order");
      // The bad number must not reach the record either: after the failure both waits are still
      // finite.
      EXPECT_TRUE(std::isfinite(read.arrival_wait) && std::isfinite(read.order_wait));
    }
  }
}

// A survival game: the one kind of its game file, over a small levels file that also names a
// level of an unknown mode.
struct CurrentLevelTest : testing::Test {
  CurrentLevelTest() {
    EXPECT_TRUE(kite_test::WriteFile("levels.xml", R"(<root>
      <boards><small width="4" height="3" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
      <survival_time time="2" enable_min="1"/>
      <survival board="small" vindels_count="4" turns_to_ill="30" dead_limit="5">
        <survival><level mode="survival"/></survival>
        <odd><level mode="bogus"/></odd>
      </survival></root>)"));
    crt::srand(1);
    EXPECT_TRUE(game.make_level_current("survival", 0));
  }
  // Drops the level while the game and the presentation are still whole, before the members are
  // destroyed.
  ~CurrentLevelTest() override { game.clear_current_level(); }

  std::string saved() {
    return kite_test::Written([&](OStream& out) { write_current_level(out, game.level()); });
  }

  kite_test::InTempFolder folder;
  rules_test::FakeGamePresentation presentation;
  // Member initialisers run before the constructor's body, so this game is built before levels.xml
  // is written. The tests thus depend on the file being read later, by make_level_current() at the
  // latest.
  Game game{"survival", presentation, "levels.xml"};
};

// A null result has two meanings: here the stream stays good and the save simply had no level,
// whereas damaged bytes give null with a failed stream. A caller has to look at the stream to tell
// them apart.
TEST_F(CurrentLevelTest, NoLevelIsAVersionAndAZeroByte) {
  game.clear_current_level();
  const std::string bytes = saved();
  EXPECT_EQ(bytes, StreamBytes().header().i32(0).raw(std::string(1, '\0')).bytes());
  StreamReader reader(bytes);
  EXPECT_EQ(read_current_level(reader.in, game), nullptr);
  EXPECT_TRUE(reader.in.good());
}

TEST_F(CurrentLevelTest, ALevelRoundTripsByteExactAndEveryCutIsRefused) {
  game.level()->attach_controls();
  rules_test::place_board(game);
  // Five updates of 0.1 take 0.5 off the survival time of 2, which leaves the 1.5 expected from
  // the loaded level.
  for (int i = 0; i < 5; ++i) game.update(0.1f);
  const std::string bytes = saved();
  {
    StreamReader reader(bytes);
    std::unique_ptr<Level> level = read_current_level(reader.in, game);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->location_name(), "survival");
    EXPECT_NEAR(static_cast<SurvivalLevel&>(*level).time_left(), 1.5f, 1e-5f);
    // saved() writes the game's current level, so the loaded one has to take that place before the
    // bytes can be compared.
    game.set_current_level(std::move(level));
    EXPECT_EQ(saved(), bytes);
  }
  // Cuts begin right after the header and stop one byte short of the whole, so a prefix that
  // happens to end between two fields must be refused as well.
  for (std::size_t cut = kHeaderSize; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    StreamReader reader(bytes.substr(0, cut), 0);
    EXPECT_EQ(read_current_level(reader.in, game), nullptr);
    EXPECT_FALSE(reader.in.readable());
  }
}

TEST_F(CurrentLevelTest, AVanishedLocationIndexOrModeFailsTheStream) {
  struct Case {
    const char* location;
    int32_t index;
  };
  // One case for each way the levels file can stop matching a save: no such location, an index
  // equal to the count, a negative index, and a level that exists but has the unknown mode bogus.
  const Case cases[] = {{"nowhere", 0}, {"survival", 1}, {"survival", -1}, {"odd", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " " + std::to_string(c.index));
    const std::string bytes =
        StreamBytes().header().i32(0).raw(std::string(1, '\1')).str(c.location).i32(c.index).i32(0).bytes();
    StreamReader quiet(bytes, 0);
    EXPECT_EQ(read_current_level(quiet.in, game), nullptr);
    EXPECT_FALSE(quiet.in.readable());
    // The same bytes again with exceptions left on: the failure is then thrown instead of being
    // returned as null.
    StreamReader raising(bytes);
    EXPECT_THROW(read_current_level(raising.in, game), std::exception);
  }
}

// One bad clock value refuses the whole level; no level with a repaired clock is handed back.
TEST_F(CurrentLevelTest, ANonFiniteClockIsDamage) {
  const std::string bytes = saved();
  // The time factor is the last word.
  std::string damaged = bytes;
  const float infinite = std::numeric_limits<float>::infinity();
  damaged.replace(damaged.size() - 4, 4, reinterpret_cast<const char*>(&infinite), 4);
  StreamReader reader(damaged, 0);
  EXPECT_EQ(read_current_level(reader.in, game), nullptr);
  EXPECT_FALSE(reader.in.readable());
}

TEST_F(CurrentLevelTest, TheHolderOfASavedGameReplacesTheGamesOwnAndPointsBack) {
  // This extra reference keeps the old holder alive after the game lets go of it, so that its
  // cleared pointer can be checked.
  const boost::shared_ptr<GameHolder> own = game.holder();
  EXPECT_EQ(own->game(), &game);
  const auto read = boost::make_shared<GameHolder>();
  game.set_holder(read);
  EXPECT_EQ(game.holder(), read);
  EXPECT_EQ(read->game(), &game);
  EXPECT_EQ(own->game(), nullptr);  // combs still holding it no longer reach the game
}

}  // namespace
