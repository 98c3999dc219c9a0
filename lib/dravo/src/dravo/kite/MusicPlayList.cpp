#include "dravo/kite/MusicPlayList.h"

#include <cstring>

#include "dravo/kite/Music.h"
#include "framework/graphics/PakFileApi.h"

namespace dravo {
namespace kite {

bool MusicPlayList::load(const std::string& path) {
  PakFile* file = PakOpenFile(path, "rt");
  if (!file) return false;
  std::vector<std::string> names;
  char buffer[kLineBuffer];
  while (PakGetLine(buffer, static_cast<int>(sizeof buffer), file)) {
    size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') {
      --length;
    } else if (length == sizeof buffer - 1) {
      // A full buffer without a line end: a longer line ends the list, a line of exactly
      // this length ends here.
      const int next = PakGetChar(file);
      if (next != '\n' && next != EOF) break;
    }
    if (length > 0 && buffer[length - 1] == '\r') --length;  // text mode
    names.emplace_back(buffer, length);
  }
  PakCloseFile(file);
  names_ = std::move(names);
  return true;
}

void MusicPlayList::start() {
  enabled_ = true;
  next_track();
}

void MusicPlayList::update() {
  if (!enabled_ || current_id_ == -1) return;
  drop_faded();
  if (!is_music_playing(current_id_)) next_track();
}

void MusicPlayList::drop_faded() {
  for (auto it = fading_.begin(); it != fading_.end();) {
    if (is_music_playing(*it)) {
      ++it;
    } else {
      unload_music(*it);
      it = fading_.erase(it);
    }
  }
}

void MusicPlayList::next_track() {
  if (current_id_ != -1) {
    fade_out_music(current_id_, true, fade_out_speed_);
    fading_.push_back(current_id_);
    current_id_ = -1;
  }
  const int32_t count = static_cast<int32_t>(names_.size());
  // Each name is tried once: a track that does not load is passed over at once, and when none
  // loads the list falls silent instead of trying again at every update.
  for (int32_t tries = 0; tries < count; ++tries) {
    current_index_ = (current_index_ == -1 || current_index_ >= count - 1) ? 0 : current_index_ + 1;
    bool loaded = false;
    const int32_t id = load_music(names_[static_cast<size_t>(current_index_)], &loaded);
    if (id == -1) return;
    if (!loaded) {
      unload_music(id);
      continue;
    }
    current_id_ = id;
    fade_in_music(id, 0, fade_in_speed_, true);
    return;
  }
}

}  // namespace kite
}  // namespace dravo
