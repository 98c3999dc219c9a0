#pragma once
// The background music: track files named one a line in a text file, played one after another
// in file order, each faded in from its start and, when the next one starts, faded out.
// After the last track the first plays again. A track that does not load is passed over.
//
//   MusicPlayList list;
//   list.load("data/music/play_list.txt");
//   list.start();
//   ... list.update() once per application update ...
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace dravo {
namespace kite {

class MusicPlayList {
 public:
  static constexpr size_t kLineBuffer = 1024;

  // Reads the file (through the pack) for reading only; false when it cannot be opened, and
  // the names stay. Otherwise the names are its lines as they stand; a line longer than
  // 1023 characters ends the list there.
  bool load(const std::string& path);
  void start();
  void update();
  bool is_enabled() const { return enabled_; }
  // The list is never held.
  bool is_paused() const { return false; }

  const std::vector<std::string>& names() const { return names_; }
  int32_t current_music() const { return current_id_; }
  int32_t current_index() const { return current_index_; }

 private:
  void next_track();
  void drop_faded();

  bool enabled_ = false;
  std::vector<std::string> names_;
  int32_t current_id_ = -1;
  int32_t current_index_ = -1;
  std::list<int32_t> fading_;
  double fade_in_speed_ = 0.002;
  double fade_out_speed_ = 0.002;
};

}  // namespace kite
}  // namespace dravo
