#pragma once
// The high-score tables, one per game mode ("adventure", "survival"): ranked entries of a name,
// points and an in-game flag (the running score of a saved game not finished yet), cut to 10
// whenever a score is entered, each kept in "<profiles>/<name>.hs". A table whose file is
// missing or damaged starts from the language's default scores.
//
// The ".hs" file is an object stream: int32 count, then per entry int32 0, the name (int32
// length and bytes), int32 points and one in-game byte (any nonzero byte is set). The reader
// also takes the count -2 followed by an int32 holding the count; the writer never writes it.
//
// A table is written whole after every `enter` and `release_in_game` (a temporary file, then
// a rename) and once more when it is destroyed. A file that exists but cannot be read (bad
// header, short, a negative count other than -2, a count beyond what the bytes left can hold)
// is kept aside ("<name>.hs.damaged", numbered) and logged before the defaults replace it. One
// that cannot be read for now (its mode, no descriptor left, a failing disk) is left as it is:
// the defaults stand in for it, and no save of the run replaces it (PlayerFiles.h).
// Save failures are logged and dropped: the table in memory stays and the next save tries
// again.
//
// The tables are reached by name through one process-wide registry that is never destroyed;
// the application's shutdown writes them once more, after the game context.
//
//   ScoreTable& table = score_table("survival");
//   const int32_t index = table.enter(ScoreEntry{"Ann", 500, false});   // -1: off the table
//   for (int32_t i = 0; i < table.size(); ++i) draw(table.entry(i));
#include <cstdint>
#include <string>
#include <vector>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

// One line of a high-score table.
struct ScoreEntry {
  std::string name;
  int32_t points = 0;
  // The running score of a game not finished yet.
  bool in_game = false;
};

bool operator==(const ScoreEntry& a, const ScoreEntry& b);

class ScoreTable {
 public:
  static constexpr int32_t kCapacity = 10;

  // The capacity is above 0.
  explicit ScoreTable(int32_t capacity = kCapacity) : capacity_(capacity) {}
  // Saves.
  ~ScoreTable();
  ScoreTable(const ScoreTable&) = delete;
  ScoreTable& operator=(const ScoreTable&) = delete;

  // Removes the in-game entries of the entry's name (same bytes; case matters), then inserts
  // the entry before the first one with strictly fewer points (equal points keep the order of
  // entering) and cuts the table to its capacity. Answers the entry's index, or -1 when it did
  // not stay; saves in every case.
  int32_t enter(const ScoreEntry& entry);
  // The in-game entries of the name become finished entries; saves.
  void release_in_game(const std::string& name);

  int32_t size() const { return static_cast<int32_t>(entries_.size()); }
  // Throws std::out_of_range("vector") for an index outside the table.
  const ScoreEntry& entry(int32_t index) const;
  const std::vector<ScoreEntry>& entries() const { return entries_; }
  // Empty until loaded; kept when the load failed, so that saves make the file.
  const std::string& file_path() const { return path_; }

  // Reads the players' file of the name ("<profiles>/<name>.hs"), or the language's defaults.
  void load(const std::string& table_name);
  // The same from the given files.
  void load(const std::string& table_name, const std::string& path, const std::string& defaults_path);
  // Every entry of the defaults file's "root/scores/<name>" that has both "name" and "points"
  // (read like atoi, clamped to 32 bits), entered in document order, so sorted, cut and saved.
  // A missing file or element leaves the table empty and writes nothing.
  void load_defaults(const std::string& table_name);
  // Nothing without a file path; never throws.
  void save() const;

  // The body of the file after the stream header. A reader that fails (false, or a throw by
  // the stream's mask) leaves the table as it was; data after the last entry is ignored.
  bool read_entries(io::IStream& in);
  void write_entries(io::OStream& out) const;

 private:
  // `enter` without the save.
  int32_t insert_(const ScoreEntry& entry);

  std::vector<ScoreEntry> entries_;
  int32_t capacity_;
  std::string path_;
  std::string defaults_path_;
};

// The registry's table of the name: made and loaded at the first request, the same table
// (its file untouched) at every later one. References stay valid until the process ends.
ScoreTable& score_table(const std::string& table_name);
// Writes every table of the registry; the application's shutdown calls it last.
void save_score_tables();
// For tests: deletes the registry's tables (each saves as it goes) and takes the folder of
// the tables made next (empty: the players' profiles folder) and their defaults file (empty:
// the language's).
void reset_score_tables(const std::string& folder = std::string(), const std::string& defaults_path = std::string());

}  // namespace vindels
}  // namespace dravo
