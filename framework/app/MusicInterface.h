#pragma once
// Background music, addressed by song id. The base class is the silent implementation: every
// operation does nothing and loading fails. Volumes are linear factors 0 to 1; a fade adds
// its speed to the song's volume (or takes it away) at every Update, 100 times a second.
//
//   music->LoadMusic(1, "music\\theme.ogg");
//   music->FadeIn(1, 0, 0.01, false);  // from the start, to full volume in one second
#include <cstdint>
#include <string>

namespace Kite {

// What a library interface keeps per song id. BASS: the module music handle (0 for a stream)
// and the stream handle (0 for module music); FMOD: the sample and the module (pointers, so
// the fields are pointer-wide).
struct SongRecord {
  uintptr_t mHandle = 0;
  uintptr_t mStream = 0;
  double mVolume = 0;
  double mVolumeStep = 0;
  double mMaxVolume = 1.0;
  bool mStopWhenFaded = false;
  bool mLoop = false;
};

class MusicInterface {
 public:
  virtual ~MusicInterface() = default;
  virtual bool LoadMusic(int songId, const std::string& fileName) { return false; }
  // offset: a module's order, or a stream's byte position (-1: from where it is).
  virtual void PlayMusic(int songId, int offset, bool noLoop) {}
  virtual void StopMusic(int songId) {}
  virtual void PauseMusic(int songId) {}
  virtual void ResumeMusic(int songId) {}
  virtual void StopAllMusic() {}
  virtual void UnloadMusic(int songId) {}
  virtual void UnloadAllMusic() {}
  virtual void PauseAllMusic() {}
  virtual void ResumeAllMusic() {}
  virtual void FadeIn(int songId, int offset, double speed, bool noLoop) {}
  virtual void FadeOut(int songId, bool stopWhenFaded, double speed) {}
  virtual void FadeOutAll(bool stopWhenFaded, double speed) {}
  virtual void SetSongVolume(int songId, double volume) {}
  virtual void SetSongMaxVolume(int songId, double volume) {}
  virtual bool IsPlaying(int songId) { return false; }
  // The music volume of all songs.
  virtual void SetVolume(double volume) {}
  virtual void SetSongAmplification(int songId, double amplification) {}
  // One step of every running fade; the application calls it at every update.
  virtual void Update() {}
};

// One step of a song's fade: up to the maximum, or down to 0. True when a fade out has just
// reached 0 on a song that stops when faded.
bool StepFade(SongRecord& song);

}  // namespace Kite
