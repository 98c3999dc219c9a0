#pragma once
// Fakes of the framework's sound manager and music interface for tests that hear what is
// played: a sound manager that knows the sounds a test names and hands out instances that play
// until stopped, and a music interface whose songs load unless named failing and play from
// their fade in (or play) until the test ends them. Install them in the application's
// mSoundManager and mMusicInterface.
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/MusicInterface.h"
#include "framework/app/SoundManager.h"

namespace kite_test {

class FakeInstance : public Kite::SoundInstance {
 public:
  void Release() override {
    released = true;
    playing = false;
  }
  void SetBaseVolume(double) override {}
  void SetBasePan(int32_t) override {}
  void AdjustPitch(double) override {}
  void SetVolume(double) override {}
  void SetPan(int32_t) override {}
  bool Play(bool looping, bool autoRelease) override {
    played_looping = looping;
    played_auto_release = autoRelease;
    playing = true;
    return true;
  }
  void Stop() override { playing = false; }
  bool IsPlaying() override { return playing; }
  bool IsReleased() override { return released; }
  double GetVolume() override { return 1.0; }

  bool playing = false;
  bool released = false;
  bool played_looping = false;
  bool played_auto_release = true;
};

class FakeSoundManager : public Kite::SoundManager {
 public:
  bool Initialized() override { return true; }
  int LoadSound(const std::string& fileName) override {
    loads.push_back(fileName);
    auto it = known.find(fileName);
    return it == known.end() ? -1 : it->second;
  }
  bool LoadSoundAt(int, const std::string&) override { return false; }
  void ReleaseSound(int) override {}
  void SetVolume(double) override {}
  bool SetBaseVolume(int, double) override { return true; }
  bool SetBasePan(int, int32_t) override { return true; }
  Kite::SoundInstance* GetSoundInstance(int) override {
    if (instances.size() >= limit) return nullptr;
    instances.push_back(std::make_unique<FakeInstance>());
    return instances.back().get();
  }
  void ReleaseSounds() override {}
  void ReleaseInstances() override {}
  double GetMasterVolume() override { return 1.0; }
  void SetMasterVolume(double) override {}
  void ReservedOperation() override {}
  void SetCooperativeWindow(w32::HWND, bool) override {}
  void StopAllSounds() override {}
  int GetFreeSoundId() override { return 0; }
  int GetNumSounds() override { return 0; }

  std::map<std::string, int> known;
  std::vector<std::string> loads;
  std::vector<std::unique_ptr<FakeInstance>> instances;
  size_t limit = 100;
};

// Songs load unless their file is named in `failing`; a song plays from its fade in until the
// test ends it.
class FakeMusic : public Kite::MusicInterface {
 public:
  bool LoadMusic(int songId, const std::string& fileName) override {
    log.push_back("load " + std::to_string(songId) + " " + fileName);
    if (failing.count(fileName)) return false;
    songs[songId] = false;
    return true;
  }
  void UnloadMusic(int songId) override {
    log.push_back("unload " + std::to_string(songId));
    songs.erase(songId);
  }
  void FadeIn(int songId, int offset, double speed, bool noLoop) override {
    std::ostringstream s;
    s << "in " << songId << " " << offset << " " << speed << " " << noLoop;
    log.push_back(s.str());
    if (songs.count(songId)) songs[songId] = true;
  }
  void FadeOut(int songId, bool stopWhenFaded, double speed) override {
    std::ostringstream s;
    s << "out " << songId << " " << stopWhenFaded << " " << speed;
    log.push_back(s.str());
  }
  void PlayMusic(int songId, int offset, bool noLoop) override {
    std::ostringstream s;
    s << "play " << songId << " " << offset << " " << noLoop;
    log.push_back(s.str());
    if (songs.count(songId)) songs[songId] = true;
  }
  bool IsPlaying(int songId) override {
    auto it = songs.find(songId);
    return it != songs.end() && it->second;
  }

  std::set<std::string> failing;
  std::map<int, bool> songs;
  std::vector<std::string> log;
};

}  // namespace kite_test
