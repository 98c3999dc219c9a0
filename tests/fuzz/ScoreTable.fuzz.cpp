// A high-score table on arbitrary bytes, taken as a ".hs" file (SCORE_DEFAULTS: as a
// default-scores XML file). Whatever a table read is entered into, saved and read back the
// same; a damaged file is kept aside and the defaults take its place; a table from defaults is
// sorted and cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"
#include "game/frontend/ScoreTable.h"
#include "support/FileFixtures.h"

namespace {

using dravo::vindels::ScoreEntry;
using dravo::vindels::ScoreTable;

// The table's folder, in memory where it can be: every save syncs its file, and an input's
// files (the table, a damaged one kept aside) go before the next input.
const kite_fuzz::ScratchFolder& folder() {
  static const kite_fuzz::ScratchFolder dir;
  return dir;
}

const std::string& table_file() {
  static const std::string path = folder().path() + "/adventure.hs";
  return path;
}

void fresh_folder() { folder().empty(); }

// The tables are made once and loaded again for every input: each table that goes saves once
// more what its last change saved already, and saves are what an input costs most.
ScoreTable& fresh_table() {
  static ScoreTable table;
  return table;
}

// The table's entries, as its last change saved them, survive a reload unchanged.
void check_round_trip(const ScoreTable& table) {
  static ScoreTable again;
  again.load("adventure", table_file(), "");
  if (again.entries() != table.entries()) std::abort();
}

#ifndef SCORE_DEFAULTS
void check_file(const std::string& bytes) {
  fresh_folder();
  kite_test::WriteFile(table_file(), bytes);
  ScoreTable& table = fresh_table();
  table.load("adventure", table_file(), "");
  const int32_t read = table.size();
  const int32_t index = table.enter(ScoreEntry{"fuzz", 1234, true});
  if (table.size() > (read > ScoreTable::kCapacity ? ScoreTable::kCapacity : read + 1)) std::abort();
  if (index >= 0 && !(table.entry(index) == ScoreEntry{"fuzz", 1234, true})) std::abort();
  table.release_in_game("fuzz");
  check_round_trip(table);
}
#else
void check_defaults(const uint8_t* data, size_t size) {
  fresh_folder();
  const std::string defaults = kite_fuzz::WriteInputFile(data, size, ".xml");
  ScoreTable& table = fresh_table();
  table.load("adventure", table_file(), defaults);
  if (table.size() > ScoreTable::kCapacity) std::abort();
  for (int32_t i = 1; i < table.size(); ++i) {
    if (table.entry(i).points > table.entry(i - 1).points) std::abort();
  }
  check_round_trip(table);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing is logged: a log file beside the program would grow with every input.
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
#ifdef SCORE_DEFAULTS
  check_defaults(data, size);
#else
  check_file(std::string(reinterpret_cast<const char*>(data), size));
#endif
  return 0;
}
