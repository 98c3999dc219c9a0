#pragma once
// Music through the BASS library ("bass.dll", either generation). Songs are module music
// (any extension but "wav", "ogg" and "mp3") or streams; both are read once through the pack
// functions and handed to the library from memory, so songs inside "main.pak" load.
#include <map>

#include "framework/app/BassInstance.h"
#include "framework/app/MusicInterface.h"

namespace Kite {

class BassMusicInterface : public MusicInterface {
 public:
  // Loads the shared table (fatal when missing) and starts the library on the window.
  explicit BassMusicInterface(w32::HWND window);
  ~BassMusicInterface() override;
  BassMusicInterface(const BassMusicInterface&) = delete;
  BassMusicInterface& operator=(const BassMusicInterface&) = delete;

  // False for an unreadable file, one of unknown size or over 256 MiB, or one the library
  // refuses. A song id already loaded keeps its record (the new handle is freed) and answers true.
  bool LoadMusic(int songId, const std::string& fileName) override;
  void PlayMusic(int songId, int offset, bool noLoop) override;
  void StopMusic(int songId) override;
  void PauseMusic(int songId) override;
  void ResumeMusic(int songId) override;
  void StopAllMusic() override;
  void UnloadMusic(int songId) override;
  void UnloadAllMusic() override;
  void PauseAllMusic() override;
  void ResumeAllMusic() override;
  void FadeIn(int songId, int offset, double speed, bool noLoop) override;
  void FadeOut(int songId, bool stopWhenFaded, double speed) override;
  void FadeOutAll(bool stopWhenFaded, double speed) override;
  void SetSongVolume(int songId, double volume) override;
  void SetSongMaxVolume(int songId, double volume) override;
  bool IsPlaying(int songId) override;
  void SetVolume(double volume) override;
  void SetSongAmplification(int songId, double amplification) override;
  void Update() override;

  // The record of a song, or null (for tests and the play list).
  const SongRecord* GetSong(int songId) const;

 private:
  static w32::DWORD Playing(const SongRecord& song) {
    return static_cast<w32::DWORD>(song.mHandle ? song.mHandle : song.mStream);
  }
  SongRecord* Find(int songId);
  void ApplyVolume(const SongRecord& song);
  // Position and flags of module music before it plays; extraFlags are the generation's.
  void PlayModuleFrom(const SongRecord& song, int offset, bool noLoop, w32::DWORD extraFlags);
  void PlayStream(const SongRecord& song, int offset, bool noLoop);
  void Free(const SongRecord& song);

  BASS_INSTANCE* mBass;  // shared; released by the destructor
  std::map<int, SongRecord> mSongs;
  int mVolumeScale = 40;
};

}  // namespace Kite
