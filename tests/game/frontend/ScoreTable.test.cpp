// The high-score tables: ranking and cutting, in-game entries, the defaults file, the ".hs"
// bytes, damaged files kept aside, saves killed half-way, and the registry.
#include "game/frontend/ScoreTable.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "support/FileFixtures.h"
#include "support/ScopedEnv.h"
#include "support/StreamBytes.h"
#include "support/TempDir.h"

namespace dravo {
namespace vindels {

// GoogleTest finds this by argument-dependent lookup, so it must stay in ScoreEntry's own
// namespace; moved into the unnamed namespace below, it would no longer be found and failed
// comparisons would not print through it.
void PrintTo(const ScoreEntry& e, std::ostream* out) {
  *out << "{\"" << e.name << "\", " << e.points << (e.in_game ? ", in game}" : "}");
}

}  // namespace vindels
}  // namespace dravo

namespace {

using dravo::vindels::ScoreEntry;
using dravo::vindels::ScoreTable;
using kite_test::StreamBytes;
using Entries = std::vector<ScoreEntry>;

// Any failure of stat counts as missing, a folder that does not exist included.
bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A folder that cannot be opened gives 0, the same answer as a folder without temporaries. The
// name may hold ".tmp" anywhere, not just at its end.
int count_temporaries(const std::string& folder) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  if (!d) return 0;
  while (dirent* e = readdir(d)) n += std::string(e->d_name).find(".tmp") != std::string::npos;
  closedir(d);
  return n;
}

// One entry of a ".hs" file as the format lays it out.
std::string entry_bytes(const std::string& name, int32_t points, char in_game) {
  // The string built with a count of 1 keeps a zero in-game byte, which text ending at its first
  // zero would lose.
  return StreamBytes().i32(0).str(name).i32(points).raw(std::string(1, in_game));
}

// The tests work on files in a temporary folder of their own: a table file under profiles and a
// defaults file beside that folder. Most write one or both, load a table, change it, and then
// compare its entries with what reread() finds on disk.
struct ScoreTableTest : testing::Test {
  std::string path() const { return folder.path() + "/profiles/t.hs"; }
  std::string defaults() const { return folder.path() + "/defaults.xml"; }
  // A table loaded from its file (or the defaults).
  void load(ScoreTable& table) const { table.load("t", path(), defaults()); }
  // A table whose file held these entries; none of them is in game.
  void fill(ScoreTable& table, const std::vector<int32_t>& points) {
    // The names p0, p1 and so on follow the order of the given points, so callers pass them
    // already ranked, best first.
    std::string body;
    for (size_t i = 0; i < points.size(); ++i) body += entry_bytes("p" + std::to_string(i), points[i], 0);
    // A failed ASSERT here leaves only fill(), not the test that called it; the size check after
    // loading guards against a file that was read differently from how it was laid out.
    ASSERT_TRUE(kite_test::WriteFile(path(), StreamBytes().header().i32(int32_t(points.size())).raw(body)));
    load(table);
    ASSERT_EQ(table.size(), int32_t(points.size()));
  }
  void write_defaults(const std::string& children) {
    ASSERT_TRUE(kite_test::WriteFile(defaults(), "<root><scores><t>" + children + "</t></scores></root>"));
  }
  std::vector<int32_t> points(const ScoreTable& table) const {
    std::vector<int32_t> out;
    for (const ScoreEntry& e : table.entries()) out.push_back(e.points);
    return out;
  }
  // The file as a fresh table reads it.
  Entries reread() const {
    Entries out;
    {
      // The block ends this table's life before the unlink below. A ScoreTable saves when it is
      // destroyed, so one still alive at that point could write the file back and the next check
      // would read stale entries.
      ScoreTable again;
      again.load("t", path(), "");
      out = again.entries();
    }
    unlink(path().c_str());  // the next check sees only what comes after
    return out;
  }

  // Must stay declared before data_home, whose initializer already uses its path; members are
  // built in order of declaration and destroyed in reverse.
  kite_test::TempDir folder;
  // The tables lie in the player's data folder, where killed saves' leftovers are swept.
  kite_test::ScopedEnv data_home{"XDG_DATA_HOME", folder.path()};
};

// Exactly ten entries, best first and without equal points, so one more score always costs an
// entry. The last, 120, is the mark that a new score has to beat.
const std::vector<int32_t> kFull{500, 400, 300, 250, 200, 180, 160, 140, 130, 120};

TEST_F(ScoreTableTest, AScoreGoesBeforeTheFirstWithFewerPointsAndTheTableKeepsTen) {
  struct Case {
    const char* name;
    int32_t points;
    int32_t index;
    std::vector<int32_t> after;
  };
  // With the points compared as unsigned, -5 would become 4294967291 and rank first; the last case
  // expects it off the table. For 300 the earlier 300 stands at index 2, so the new one goes to 3
  // and the old tenth, 120, drops out.
  const Case cases[] = {
      {"equal to the tenth: off the table", 120, -1, kFull},
      {"above the tenth: the tenth goes", 121, 9, {500, 400, 300, 250, 200, 180, 160, 140, 130, 121}},
      {"equal points rank after the earlier", 300, 3, {500, 400, 300, 300, 250, 200, 180, 160, 140, 130}},
      {"best", 900, 0, {900, 500, 400, 300, 250, 200, 180, 160, 140, 130}},
      {"signed comparison", -5, -1, kFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreTable table;
    fill(table, kFull);
    // fill() has just written this file, so it is removed to make its later existence prove that
    // enter() saved.
    ASSERT_EQ(unlink(path().c_str()), 0);
    EXPECT_EQ(table.enter(ScoreEntry{"new", c.points, false}), c.index);
    EXPECT_EQ(points(table), c.after);
    EXPECT_TRUE(exists(path())) << "written whether the score stayed or not";
    // entry() throws on -1, so the name is looked up only for a score that stayed.
    if (c.index >= 0) {
      EXPECT_EQ(table.entry(c.index).name, "new");
    }
  }
}

// The steps build on each other. Ann's 350 pushes out 120, and the 10 of "ann" falls below the
// last, 130, leaving Ann's entry alone. Ann's 5 first removes her 350, which leaves nine entries,
// so even 5 fits at index 9. Her final 260 removes that 5 and lands behind 500, 400 and 300.
TEST_F(ScoreTableTest, APlayersInGameEntryMakesRoomAndIsReplacedByTheNextScore) {
  ScoreTable table;
  fill(table, kFull);
  EXPECT_EQ(table.enter(ScoreEntry{"Ann", 350, true}), 2);
  EXPECT_EQ(table.enter(ScoreEntry{"ann", 10, true}), -1) << "another player: case matters";
  EXPECT_EQ(table.enter(ScoreEntry{"Ann", 5, true}), 9) << "the old in-game entry made room";
  EXPECT_EQ(table.entry(9), (ScoreEntry{"Ann", 5, true}));
  EXPECT_EQ(table.enter(ScoreEntry{"Ann", 260, false}), 3) << "counted after the in-game entry left";
  EXPECT_EQ(points(table), (std::vector<int32_t>{500, 400, 300, 260, 250, 200, 180, 160, 140, 130}));

  // A released entry is finished: later scores of the player never remove it.
  EXPECT_EQ(table.enter(ScoreEntry{"Bob", 450, true}), 1);
  // Clears the in-game mark of Bob's 450, so his 600 is added beside it rather than replacing it:
  // 600, 500, 450 puts the old entry at index 2.
  table.release_in_game("Bob");
  EXPECT_EQ(table.enter(ScoreEntry{"Bob", 600, true}), 0);
  EXPECT_EQ(table.entry(2), (ScoreEntry{"Bob", 450, false}));
  EXPECT_EQ(reread(), table.entries()) << "release_in_game saves too";
}

TEST_F(ScoreTableTest, AnEmptyTableTakesAnyScoreAtTheTopAndEntriesOutsideThrow) {
  ScoreTable table;
  ASSERT_TRUE(kite_test::WriteFile(path(), StreamBytes().header().i32(0)));
  // This default must not turn up: it would mean that a valid file with no entries had been taken
  // for a missing or damaged one.
  write_defaults(R"(<e name="unused" points="1"/>)");
  load(table);
  EXPECT_EQ(table.size(), 0) << "a count of 0 is a table, not a damaged file";
  EXPECT_EQ(table.enter(ScoreEntry{"Ann", -7, false}), 0);
  EXPECT_THROW(table.entry(1), std::out_of_range);
  EXPECT_THROW(table.entry(-1), std::out_of_range);
  // EXPECT_THROW checks only the type, so the call is made again to compare the message. This
  // block alone would pass if nothing were thrown; the checks above cover that.
  try {
    table.entry(1);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "vector");
  }
}

TEST_F(ScoreTableTest, TheDefaultsGiveTheBestTenOfTheEntriesWithNameAndPoints) {
  // Twelve of the fourteen elements have both attributes; c and d are left out. Points are read
  // from their leading number: "abc" gives 0, "  -3x" gives -3, and 99999999999 stops at INT_MAX.
  // Ranked, the 0 and the -3 come last and are cut to leave ten.
  write_defaults(
      R"(<a name="a" points="10"/><b name="b" points="120"/><c name="no points"/><d points="999"/>)"
      R"(<e name="e" points="abc"/><f name="f" points="  -3x"/><g name="g" points="99999999999"/>)"
      R"(<h name="h" points="50"/><i name="i" points="60"/><j name="j" points="70"/><k name="k" points="80"/>)"
      R"(<l name="l" points="90"/><m name="m" points="100"/><n name="n" points="110"/>)");
  ScoreTable table;
  load(table);
  EXPECT_EQ(points(table), (std::vector<int32_t>{INT_MAX, 120, 110, 100, 90, 80, 70, 60, 50, 10}));
  EXPECT_EQ(table.entry(1).name, "b");
  EXPECT_EQ(reread(), table.entries()) << "written at once";

  // The reread() above removed the table file, so this load goes to the new defaults. With just
  // two entries, the 0 and the -3 that were cut before can be seen.
  write_defaults(R"(<e name="e" points="abc"/><f name="f" points="-3"/>)");
  ScoreTable small;
  load(small);
  EXPECT_EQ(small.entries(), (Entries{{"e", 0, false}, {"f", -3, false}}));

  unlink(path().c_str());
  unlink(defaults().c_str());
  ScoreTable none;
  load(none);
  EXPECT_EQ(none.size(), 0);
  EXPECT_FALSE(exists(path())) << "no defaults, nothing written";
  EXPECT_EQ(none.file_path(), path()) << "kept, so that the next save makes the file";
}

TEST_F(ScoreTableTest, TheFileHoldsCountAndEntriesAndReadsBack) {
  {
    // The table goes out of scope before the bytes are compared, so its last save is done and it
    // cannot write the file again after reread() has removed it.
    ScoreTable table;
    load(table);
    table.enter(ScoreEntry{"Bob", 120, false});
    table.enter(ScoreEntry{"Ann", 500, true});
  }
  EXPECT_EQ(kite_test::ReadFileBytes(path()), kite_test::ReadFileBytes(KITE_TEST_SOURCE_DIR "/expected/ann_bob.hs"));
  EXPECT_EQ(reread(), (Entries{{"Ann", 500, true}, {"Bob", 120, false}}));

  // The long count form, any nonzero in-game byte, eleven entries kept as read and trailing
  // bytes ignored.
  std::string eleven;
  // Points run from 100 down to 90, and the first entry carries 7 as its in-game byte, which must
  // read as true.
  for (int i = 0; i < 11; ++i) eleven += entry_bytes("p", 100 - i, i == 0 ? 7 : 0);
  // A count of -2 says that the real count follows as a second number, here 11.
  ASSERT_TRUE(kite_test::WriteFile(path(), StreamBytes().header().i32(-2).i32(11).raw(eleven).raw("tail")));
  ScoreTable table;
  load(table);
  EXPECT_EQ(table.size(), 11);
  EXPECT_TRUE(table.entry(0).in_game);
  // A score of 1 ranks below the last entry, 90, and is not kept; the cut to ten also takes the
  // eleventh entry that loading had let stand.
  EXPECT_EQ(table.enter(ScoreEntry{"q", 1, false}), -1);
  EXPECT_EQ(table.size(), 10) << "the next score cuts the table";
}

TEST_F(ScoreTableTest, ADamagedFileIsKeptAsideAndTheDefaultsReplaceIt) {
  write_defaults(R"(<e name="Def" points="5"/>)");
  // The name's length is stored as a number before its letters, so this entry has 4 + 4 + 1 + 4 +
  // 1 = 14 bytes. Its first 13, used by the short entry case, lack just the in-game byte.
  const std::string one = entry_bytes("a", 1, 0);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"bad header", StreamBytes().raw("dravo::io::Strean").i32(2).i32(0)},
      {"no count", StreamBytes().header()},
      {"short entry", StreamBytes().header().i32(1).raw(one.substr(0, 13))},
      {"count beyond the bytes", StreamBytes().header().i32(3).raw(one + "123456789012")},
      {"count -1", StreamBytes().header().i32(-1).raw(one)},
      {"count -5", StreamBytes().header().i32(-5)},
      {"long count negative", StreamBytes().header().i32(-2).i32(-2)},
      {"long count missing", StreamBytes().header().i32(-2)},
      {"name longer than the file", StreamBytes().header().i32(1).i32(0).i32(1000).raw("abcdefghi")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kite_test::WriteFile(path(), c.bytes));
    ScoreTable table;
    load(table);
    EXPECT_EQ(table.entries(), (Entries{{"Def", 5, false}}));
    EXPECT_EQ(kite_test::ReadFileBytes(path() + ".damaged"), c.bytes);
    EXPECT_EQ(reread(), table.entries()) << "the defaults were saved at once";
    // Without this the next case would find the name taken, its copy would go to another name, and
    // the check would read the bytes of the case before.
    ASSERT_EQ(unlink((path() + ".damaged").c_str()), 0);
  }
  // An earlier damaged copy is never overwritten.
  ASSERT_TRUE(kite_test::WriteFile(path() + ".damaged", "first"));
  ASSERT_TRUE(kite_test::WriteFile(path(), "second"));
  ScoreTable table;
  load(table);
  EXPECT_EQ(kite_test::ReadFileBytes(path() + ".damaged"), "first");
  EXPECT_EQ(kite_test::ReadFileBytes(path() + ".damaged.1"), "second");
}

// Saves killed at random points leave a whole file, the old or the new, and the next save of
// the file sweeps any temporary left (with unnamed temporaries one is named only for the
// instant between its link and its rename).
TEST_F(ScoreTableTest, KilledSavesLeaveAWholeFile) {
  // The whole run is done for both ways of making temporaries, each starting without a table file.
  // Between rounds the file stays, so later children start from what a killed one left.
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
    plat::SetUnnamedTempFilesAllowed(unnamed);
    unlink(path().c_str());
    for (int round = 0; round < 20; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ScoreTable table;
        table.load("t", path(), "");
        // The loop has no end, so the child never returns into the test program and only the
        // signal stops it. Each enter() saves, even for a score off the table, and names of 0 to
        // 3999 letters keep changing the file's size.
        for (int32_t i = 0;; ++i) table.enter(ScoreEntry{std::string(size_t(i % 4000), 'n'), i, i % 2 == 0});
      }
      // Waits between 3000 and 11999 microseconds, spread over the rounds but the same in each
      // run: 3000 in round 0, 10919 in round 1, 9838 in round 2.
      usleep(static_cast<useconds_t>(3000 + (round * 7919) % 9000));
      kill(child, SIGKILL);
      int status = 0;
      // The child must be gone before the file is read, or it could still be writing. WIFSIGNALED
      // then confirms that a signal ended it and not an exit of its own.
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      ScoreTable table;
      table.load("t", path(), "");
      // A half-written file would have been moved aside on loading, so the absence of this copy
      // shows that the file was read whole.
      EXPECT_FALSE(exists(path() + ".damaged"));
      EXPECT_LE(table.size(), ScoreTable::kCapacity);
      table.save();
      EXPECT_EQ(count_temporaries(folder.path() + "/profiles"), 0);
    }
  }
  // The setting outlives the test, so the one that later tests expect is put back.
  plat::SetUnnamedTempFilesAllowed(true);
}

TEST_F(ScoreTableTest, TheRegistryLoadsATableOnceAndSavesThemAll) {
  using dravo::vindels::score_table;
  write_defaults(R"(<e name="Def" points="5"/>)");
  dravo::vindels::reset_score_tables(folder.path() + "/profiles", defaults());
  ScoreTable& t = score_table("t");
  EXPECT_EQ(t.file_path(), path());
  EXPECT_EQ(t.entries(), (Entries{{"Def", 5, false}}));
  // An empty table is put in the file behind the registry's back. Reading it again would give size
  // 0, while the loaded table still has its one default, which the save below then writes over
  // this file.
  ASSERT_TRUE(kite_test::WriteFile(path(), StreamBytes().header().i32(0)));
  EXPECT_EQ(&score_table("t"), &t);
  EXPECT_EQ(t.size(), 1) << "the file is not read again";
  dravo::vindels::save_score_tables();
  EXPECT_EQ(reread(), t.entries());
  EXPECT_NE(&score_table("other"), &t);
  // Destroys the registry's tables, so the reference t must not be used from here on.
  dravo::vindels::reset_score_tables();
  EXPECT_TRUE(exists(folder.path() + "/profiles/other.hs")) << "a table saves when it goes";
}

}  // namespace
