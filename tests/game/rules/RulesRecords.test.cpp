// The saved forms of combs, bonuses, the comb manager, the bonus stock and catalogue: shared
// objects written once through counted references, byte-exact, and damaged input refused.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <sstream>
#include <string>

#include "dravo/Exception.h"
#include "dravo/stream.h"
#include "game/rules/BonusStock.h"
#include "game/rules/CombsManager.h"
#include "game/rules/GameEvents.h"
#include "game/rules/RulesFactories.h"
#include "support/PropertyFixture.h"
#include "support/StreamBytes.h"
#include "support/StreamReader.h"

namespace {

using namespace dravo::vindels;
using dravo::io::IStream;
using dravo::io::OStream;
using kite_test::StreamBytes;

// Class names as they stand in the written bytes. The tests use them to spell out an expected
// record or to count how often a class is named.
const char kSmall[] = "class dravo::vindels::SmallComb";
const char kLarge[] = "class dravo::vindels::LargeComb";
const char kHolder[] = "class dravo::vindels::GameHolder";

// The fixture is built anew for each test, so the registration runs again each time and has to
// bear being repeated within one process.
struct RecordsTest : kite_test::PropertyTest {
  RecordsTest() { register_rules_factories(); }
};

TEST_F(RecordsTest, ACombWithoutGameIsItsVersionKindsAndAnEmptyReference) {
  const auto comb = boost::make_shared<SmallComb>(3);
  const std::string bytes = kite_test::Written([&](OStream& out) { write_comb_ref(out, comb); });
  // Spelled out by hand instead of being read back, so a change made to writer and reader alike
  // still fails here. A difference in the order or width of the fields breaks the comparison.
  const std::string expected = StreamBytes()
                                   .header()
                                   .i32(2)
                                   .new_factory(kSmall)
                                   .i32(16)
                                   .i32(0)
                                   .i32(3)
                                   .i32(0)
                                   .i32(0)  // no game holder
                                   .i32(3)
                                   .new_factory("long")
                                   .i32(4)
                                   .i32(0);
  EXPECT_EQ(bytes, expected);
}

TEST_F(RecordsTest, SharedCombsAndTheirHolderAreWrittenOnceAndReadBackShared) {
  const auto holder = boost::make_shared<GameHolder>();
  const auto large = boost::make_shared<LargeComb>(1, 2, 3);
  const auto small = boost::make_shared<SmallComb>(5);
  large->set_game(holder);
  small->set_game(holder);
  // All three writes go to one stream, which is what lets the third refer back to the first comb
  // and the small comb refer back to the holder written with the large one.
  const std::string bytes = kite_test::Written([&](OStream& out) {
    write_comb_ref(out, large);
    write_comb_ref(out, small);
    write_comb_ref(out, large);
  });
  // Counts how often a text occurs in the bytes. One occurrence of a class name shows that its
  // object was not written a second time.
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(kLarge), 1u);
  EXPECT_EQ(count(kHolder), 1u);

  kite_test::StreamReader reader(bytes, 0);
  boost::shared_ptr<Comb> a, b, c;
  read_comb_ref(reader.in, a);
  read_comb_ref(reader.in, b);
  read_comb_ref(reader.in, c);
  ASSERT_TRUE(reader.in.good());
  ASSERT_TRUE(a && b);
  // Compares pointers, not kinds: two equal but separate combs would fail.
  EXPECT_EQ(a, c) << "one comb, read back as one";
  EXPECT_TRUE(a->equals(LargeComb(1, 2, 3)));
  EXPECT_TRUE(b->equals(SmallComb(5)));
  // A comb holds its game only weakly, so the holder read back needs another owner. Here that is
  // the stream, and the reader must outlive these checks.
  ASSERT_FALSE(a->game().expired()) << "the stream keeps the holder alive";
  EXPECT_EQ(a->game().lock(), b->game().lock());
  EXPECT_EQ(a->width(), 0) << "no picture until it is built";
}

TEST_F(RecordsTest, TheCombManagerRoundTripsAndRefusesEmptyOrRepeatedCombs) {
  GameEvents events;
  CombsManager manager(events, 4);
  const auto a = boost::make_shared<QuadroComb>(1, 2);
  const auto b = boost::make_shared<PentaComb>(3, 4);
  manager.add_comb(a);
  manager.add_comb(b);
  const std::string bytes = kite_test::Written([&](OStream& out) { write_combs_manager(out, manager); });
  {
    // Starts with 0 remaining, so the 4 checked below can only have come from the stream.
    CombsManager back(events, 0);
    kite_test::StreamReader reader(bytes, 0);
    read_combs_manager(reader.in, back);
    ASSERT_TRUE(reader.in.good());
    ASSERT_EQ(back.active().size(), 2u);
    EXPECT_TRUE(back.active()[0]->equals(*a));
    EXPECT_TRUE(back.active()[1]->equals(*b));
    EXPECT_EQ(back.remaining(), 4);
    // Writing the copy again also catches a difference in fields that the checks above do not look
    // at.
    EXPECT_EQ(kite_test::Written([&](OStream& out) { write_combs_manager(out, back); }), bytes);
  }

  // Well formed except that its one comb reference is empty.
  const std::string empty_ref = StreamBytes().header().i32(0).i32(1).i32(0).i32(0).i32(3);
  // Follows the manager's layout by hand, since the same comb has to be listed twice: a zero, the
  // count 2, both references, then the remaining number.
  const std::string twice = kite_test::Written([&](OStream& out) {
    out.write_int32(0);
    out.write_int32(2);
    write_comb_ref(out, a);
    write_comb_ref(out, a);
    out.write_int32(2);
  });
  // The third input loses its last six bytes, which is the closing int32 and two bytes before it.
  for (const std::string& damaged : {empty_ref, twice, bytes.substr(0, bytes.size() - 6)}) {
    CombsManager back(events, 7);
    kite_test::StreamReader reader(damaged, 0);
    read_combs_manager(reader.in, back);
    EXPECT_FALSE(reader.in.good());
    // A failed read may leave a comb that was read before the damage, so callers have to check the
    // stream and not the list.
    EXPECT_LE(back.active().size(), 1u);
  }
  // A count far beyond the bytes is refused before anything is read.
  CombsManager back(events, 7);
  // The count claims 1,073,741,824 combs while a single int32 follows it.
  kite_test::StreamReader huge(StreamBytes().header().i32(0).i32(1 << 30).i32(0), 0);
  read_combs_manager(huge.in, back);
  EXPECT_FALSE(huge.in.good());
}

TEST_F(RecordsTest, TheStockAndCatalogueRoundTripWithSharedPrototypes) {
  BonusStock stock;
  BonusCatalog catalog;
  const CutBonus cut;
  stock.set_progress(cut, 0.5f);
  // Adding pieces leaves the progress alone: the entry is expected back with count 2 and progress
  // 0.5.
  stock.add(cut, 2);
  stock.add_step(WhirlBonus());
  catalog.enable("cut");
  catalog.enable("whirl");
  const std::string bytes = kite_test::Written([&](OStream& out) {
    write_bonus_stock(out, stock);
    write_bonus_catalog(out, catalog);
  });
  // The catalogue is the tail of the bytes: four int32 (a zero, the count 2 and a length before
  // each name) plus 3 and 5 letters, 24 bytes in all. Only the enabled names are stored.
  EXPECT_EQ(bytes.substr(bytes.size() - 4 * 4 - 3 - 5), StreamBytes().i32(0).i32(2).str("cut").str("whirl").bytes());

  BonusStock stock_back;
  BonusCatalog catalog_back;
  kite_test::StreamReader reader(bytes, 0);
  // Stock and catalogue share one stream, so they must be read in the order they were written.
  read_bonus_stock(reader.in, stock_back);
  read_bonus_catalog(reader.in, catalog_back);
  ASSERT_TRUE(reader.in.good());
  ASSERT_EQ(stock_back.entries().size(), stock.entries().size());
  const BonusStock::Entry& entry = stock_back.entries().at("cut");
  EXPECT_EQ(entry.count, 2);
  EXPECT_FLOAT_EQ(entry.progress, 0.5f);
  ASSERT_TRUE(entry.prototype);
  EXPECT_EQ(entry.prototype->name(), "cut");
  // The name alone would not prove the type; the prototype has to come back as the derived class.
  EXPECT_NE(dynamic_cast<CutBonus*>(entry.prototype.get()), nullptr);
  EXPECT_EQ(stock_back.step_counters(), stock.step_counters());
  EXPECT_EQ(catalog_back.enabled(), catalog.enabled());
  EXPECT_EQ(kite_test::Written([&](OStream& out) {
              write_bonus_stock(out, stock_back);
              write_bonus_catalog(out, catalog_back);
            }),
            bytes);
}

TEST_F(RecordsTest, AStockEntryWithoutPrototypeIsRefusedAndAStoredNameWins) {
  // One entry, "cut", whose prototype reference is empty. The read must fail and must not leave
  // the half-read entry in the stock.
  const std::string no_prototype =
      StreamBytes().header().i32(0).i32(1).str("cut").i32(0).i32(1).i32(0).i32(0).i32(0).i32(0);
  BonusStock stock;
  kite_test::StreamReader reader(no_prototype, 0);
  read_bonus_stock(reader.in, stock);
  EXPECT_FALSE(reader.in.good());
  EXPECT_TRUE(stock.entries().empty());

  const auto renamed = boost::make_shared<CutBonus>();
  // A new CutBonus is called "cut", so reading "sharp" back shows that the stored name replaces
  // the one set on construction.
  renamed->set_name("sharp");
  kite_test::StreamReader back(kite_test::Written([&](OStream& out) { write_bonus_ref(out, renamed); }), 0);
  boost::shared_ptr<Bonus> read;
  read_bonus_ref(back.in, read);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name(), "sharp");
}

}  // namespace
