/*
 * Keeps ranked score lists in memory and mirrors each to its own file. `score_table` builds a
 * table on the first request for its name and loads it from the player's file, or from the XML
 * defaults if that read does not succeed. Scores entered and defaults loaded both go through
 * `insert_`, which does the ranking and cutting, while `read_entries` takes a file's entries in
 * the order they stand. Loading is what gives a table its path, and until then saves do nothing.
 */
#include "game/frontend/ScoreTable.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "dravo/kite/XmlDocument.h"
#include "dravo/stream.h"
#include "game/frontend/Paths.h"
#include "game/frontend/PlayerFiles.h"

namespace dravo {
namespace vindels {
namespace {

const char kKind[] = "high-score table";
// The count field that announces the count in the next int32.
constexpr int32_t kLongCountMark = -2;
// The fewest bytes an entry takes: the ignored int32, an empty name's length, the points and
// the in-game byte.
constexpr std::streamoff kEntryBytes = 4 + 4 + 4 + 1;

// The fields must be read in the order `write_entries` puts them out; the chain stops at the first
// one that fails.
bool read_entry(io::IStream& in, ScoreEntry& entry) {
  int32_t ignored = 0;
  return in.read_int32(ignored) && in.read_string(entry.name) && in.read_int32(entry.points) &&
         io::read_byte(in, entry.in_game);
}

// An empty folder or defaults path means the standard location. The tables are held by pointer, so
// references handed out stay good while the map grows.
struct Registry {
  std::map<std::string, std::unique_ptr<ScoreTable>> tables;
  std::string folder;
  std::string defaults_path;
};

Registry& registry() {
  // Never destroyed: a static destructor would save through streams and paths already gone.
  static Registry* const instance = new Registry;
  return *instance;
}

}  // namespace

bool operator==(const ScoreEntry& a, const ScoreEntry& b) {
  return a.name == b.name && a.points == b.points && a.in_game == b.in_game;
}

ScoreTable::~ScoreTable() { save(); }

int32_t ScoreTable::enter(const ScoreEntry& entry) {
  const int32_t index = insert_(entry);
  // Needed even when the new entry fell off, since `insert_` may have removed in-game entries.
  save();
  return index;
}

int32_t ScoreTable::insert_(const ScoreEntry& entry) {
  // The old running scores go first, so a game in progress is not ranked against its own earlier
  // score. Finished entries of the same name stay.
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->in_game && it->name == entry.name ? entries_.erase(it) : it + 1;
  }
  // Passing equal points puts the newcomer behind them: entering 300 into 500, 300, 300, 100 gives
  // index 3.
  int32_t index = 0;
  while (index < size() && entries_[index].points >= entry.points) ++index;
  entries_.insert(entries_.begin() + index, entry);
  // Inserting before cutting lets the new entry itself be the one dropped: in a full table of 10,
  // a score below all others gets index 10, is cut off and is answered with -1. A longer list read
  // from a file is also cut here.
  if (size() > capacity_) entries_.resize(static_cast<size_t>(capacity_));
  return index < capacity_ ? index : -1;
}

void ScoreTable::release_in_game(const std::string& name) {
  for (ScoreEntry& entry : entries_) {
    if (entry.name == name) entry.in_game = false;
  }
  save();
}

const ScoreEntry& ScoreTable::entry(int32_t index) const {
  if (index < 0 || index >= size()) throw std::out_of_range("vector");
  return entries_[static_cast<size_t>(index)];
}

void ScoreTable::load(const std::string& table_name) {
  load(table_name, score_file_path(table_name), default_scores_file_path());
}

void ScoreTable::load(const std::string& table_name, const std::string& path, const std::string& defaults_path) {
  // The paths are set before reading, because the defaults and later saves need them even when the
  // read fails.
  path_ = path;
  defaults_path_ = defaults_path;
  const ReadOutcome outcome = read_player_file(path_, kKind, [this](io::IStream& in) { return read_entries(in); });
  if (outcome != ReadOutcome::kRead) load_defaults(table_name);
}

void ScoreTable::load_defaults(const std::string& table_name) {
  entries_.clear();
  const kite::xml::Document document(defaults_path_);
  const kite::xml::NodePtr scores = kite::xml::find_node(document, "root/scores/" + table_name);
  if (!scores) return;
  bool entered = false;
  for (const kite::xml::NodePtr& child : scores->children) {
    const kite::xml::Attribute* name = child->attribute("name");
    const kite::xml::Attribute* points = child->attribute("points");
    if (!name || !points) continue;
    // Ranks by points whatever the document's order, and leaves the saving to one write after the
    // loop.
    insert_(ScoreEntry{name->value, points->to_int(), false});
    entered = true;
  }
  // Written at once: whatever the file held before is gone.
  if (entered) save();
}

void ScoreTable::save() const {
  if (path_.empty()) return;
  (void)write_player_file(path_, kKind, [this](io::OStream& out) { write_entries(out); });
}

bool ScoreTable::read_entries(io::IStream& in) {
  int32_t count = 0;
  if (!in.read_int32(count)) return false;
  if (count == kLongCountMark && !in.read_int32(count)) return false;
  // Checked before memory is reserved, so a damaged count can't ask for a huge block. An entry
  // takes at least 13 bytes, so 130 bytes left allow at most 10 entries.
  if (!in.check_count(count, kEntryBytes)) return false;
  std::vector<ScoreEntry> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    ScoreEntry entry;
    if (!read_entry(in, entry)) return false;
    read.push_back(std::move(entry));
  }
  // The entries are gathered aside and swapped in once all were read, so a failure halfway leaves
  // the table unchanged.
  entries_.swap(read);
  return true;
}

void ScoreTable::write_entries(io::OStream& out) const {
  out.write_int32(size());
  for (const ScoreEntry& entry : entries_) {
    // The leading 0 fills the field that `read_entry` skips.
    const bool written = out.write_int32(0) && out.write_string(entry.name) && out.write_int32(entry.points) &&
                         io::write_byte(out, entry.in_game);
    if (!written) return;
  }
}

ScoreTable& score_table(const std::string& table_name) {
  Registry& r = registry();
  // Indexing makes an empty slot for a new name, and the reference lets the table be put straight
  // into it.
  std::unique_ptr<ScoreTable>& table = r.tables[table_name];
  if (!table) {
    table.reset(new ScoreTable);
    const std::string path = r.folder.empty() ? score_file_path(table_name) : r.folder + "/" + table_name + ".hs";
    table->load(table_name, path, r.defaults_path.empty() ? default_scores_file_path() : r.defaults_path);
  }
  return *table;
}

void save_score_tables() {
  for (const auto& named : registry().tables) named.second->save();
}

void reset_score_tables(const std::string& folder, const std::string& defaults_path) {
  Registry& r = registry();
  // Each table saves to the path it was loaded with, not to the new folder. References obtained
  // earlier from `score_table` dangle after this.
  r.tables.clear();
  r.folder = folder;
  r.defaults_path = defaults_path;
}

}  // namespace vindels
}  // namespace dravo
