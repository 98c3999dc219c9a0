#pragma once
// Music through FMOD ("fmod.dll", not built in): module songs, and sample songs decoded from
// Ogg files with plain WAV copies in the cache folder ("cached\" + the file's base name +
// ".wav", shared by every song of that base name). Sample songs play on the FSOUND channel
// whose number is the song id. The interface does not start FMOD itself: a sound manager made
// with FMOD for MP3 does.
#include <map>

#include "framework/app/FModInstance.h"
#include "framework/app/MusicInterface.h"

namespace Kite {

class FModMusicInterface : public MusicInterface {
 public:
  // Loads the shared table; fatal without "fmod.dll".
  FModMusicInterface();
  ~FModMusicInterface() override;
  FModMusicInterface(const FModMusicInterface&) = delete;
  FModMusicInterface& operator=(const FModMusicInterface&) = delete;

  bool LoadMusic(int songId, const std::string& fileName) override;
  void PlayMusic(int songId, int offset, bool noLoop) override;
  void StopMusic(int songId) override;
  void PauseMusic(int songId) override;
  void ResumeMusic(int songId) override;
  void StopAllMusic() override;
  void FadeIn(int songId, int offset, double speed, bool noLoop) override;
  void FadeOut(int songId, bool stopWhenFaded, double speed) override;
  // Only the song with the lowest id fades.
  void FadeOutAll(bool stopWhenFaded, double speed) override;
  void SetSongVolume(int songId, double volume) override;
  bool IsPlaying(int songId) override;
  void SetVolume(double volume) override;
  void Update() override;
  // One sample of the intro followed by the loop part, looping over the loop part. False
  // unless both load with the same default frequency and mode.
  virtual bool LoadSampleWithLoop(int songId, const std::string& introName, const std::string& loopName, bool loop);
  virtual bool LoadSample(int songId, const std::string& fileName, bool loop);

  const SongRecord* GetSong(int songId) const;

 private:
  FSOUND_SAMPLE* LoadCachedSample(const std::string& name);
  SongRecord* Find(int songId);
  static FSOUND_SAMPLE* Sample(const SongRecord& song) { return reinterpret_cast<FSOUND_SAMPLE*>(song.mHandle); }
  static FMUSIC_MODULE* Module(const SongRecord& song) { return reinterpret_cast<FMUSIC_MODULE*>(song.mStream); }
  void ApplyVolume(int songId, const SongRecord& song);
  void StartSample(int songId, const SongRecord& song);
  void Stop(int songId, const SongRecord& song);

  FMOD_INSTANCE* mFMod;  // shared; released by the destructor
  std::map<int, SongRecord> mSongs;
  double mMasterVolume = 1.0;
  int mModuleVolumeScale = 100;
  int mSampleVolumeScale = 100;
};

}  // namespace Kite
