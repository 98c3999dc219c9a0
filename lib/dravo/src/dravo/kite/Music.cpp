/*
 * Forwards track calls to the application's music interface, which is looked up anew at each call,
 * so calls made before the application exists or after it is gone do nothing.
 */
#include "dravo/kite/Music.h"

#include "framework/app/KiteAppBase.h"

namespace dravo {
namespace kite {
namespace {

Kite::MusicInterface* music() { return Kite::gApp ? Kite::gApp->GetMusicInterface() : nullptr; }

uint32_t next_music_id = 0;

}  // namespace

int32_t load_music(const std::string& file, bool* loaded) {
  if (loaded) *loaded = false;
  Kite::MusicInterface* m = music();
  if (!m) return -1;
  // The mask clears the sign bit, so an id is never negative and cannot be mistaken for the -1
  // returned without an interface.
  const int32_t id = static_cast<int32_t>(next_music_id++ & 0x7FFFFFFFu);
  // The id is returned even if this fails, so a caller must check `loaded`, not the id alone.
  const bool ok = m->LoadMusic(id, file);
  if (loaded) *loaded = ok;
  return id;
}

void unload_music(int32_t id) {
  if (Kite::MusicInterface* m = music()) m->UnloadMusic(id);
}

void play_music(int32_t id, int32_t offset, bool no_loop) {
  if (Kite::MusicInterface* m = music()) m->PlayMusic(id, offset, no_loop);
}

bool is_music_playing(int32_t id) {
  Kite::MusicInterface* m = music();
  return m && m->IsPlaying(id);
}

void fade_in_music(int32_t id, int32_t offset, double speed, bool no_loop) {
  if (Kite::MusicInterface* m = music()) m->FadeIn(id, offset, speed, no_loop);
}

void fade_out_music(int32_t id, bool stop_when_faded, double speed) {
  if (Kite::MusicInterface* m = music()) m->FadeOut(id, stop_when_faded, speed);
}

}  // namespace kite
}  // namespace dravo
