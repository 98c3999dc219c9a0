#pragma once
// The sound manager over DirectSound ("DirectSoundCreate" of the loaded "dsound.dll"). Made
// once by the application with its main window, or with no window when sound is off; without
// a window or a DirectSound object it works and plays nothing.
//
// Threads: sounds may be loaded on the loading thread while the main thread plays them. One
// recursive lock guards the id tables and the instance slots; files are decoded outside it
// and the result installed under it. Instances are used from the main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/app/SoundManager.h"
#include "platform/audio/DirectSound.h"
#include "platform/base/FindFiles.h"

namespace Kite {

class DSoundInstance;
struct FMOD_INSTANCE;

class DSoundManager : public SoundManager {
 public:
  static constexpr int kNumSounds = 256;
  static constexpr int kNumInstances = 32;

  DSoundManager(w32::HWND window, bool fmodForMp3);
  ~DSoundManager() override;
  DSoundManager(const DSoundManager&) = delete;
  DSoundManager& operator=(const DSoundManager&) = delete;

  bool Initialized() override;
  int LoadSound(const std::string& fileName) override;
  bool LoadSoundAt(int id, const std::string& fileName) override;
  void ReleaseSound(int id) override;
  void SetVolume(double volume) override;
  bool SetBaseVolume(int id, double volume) override;
  bool SetBasePan(int id, int32_t pan) override;
  SoundInstance* GetSoundInstance(int id) override;
  void ReleaseSounds() override;
  void ReleaseInstances() override;
  double GetMasterVolume() override;
  void SetMasterVolume(double volume) override;
  void ReservedOperation() override {}
  void SetCooperativeWindow(w32::HWND window, bool windowed) override;
  void StopAllSounds() override;
  int GetFreeSoundId() override;
  int GetNumSounds() override;

  // Each reads one format into the id (replacing what it holds); false leaves the id free.
  bool LoadWavSound(int id, const std::string& fileName);
  bool LoadOggSound(int id, const std::string& fileName);
  bool LoadAuSound(int id, const std::string& fileName);
  // MP3 through FMOD; only for a manager made with FMOD for MP3.
  bool LoadFModSound(int id, const std::string& fileName);
  // Writes the id's PCM as a cache file naming its source; false when there is nothing to
  // write or the write fails (a failed write keeps the previous file).
  bool WriteCachedSound(int id, const std::string& cacheFileName, const std::string& sourceFileName);
  // The disk file's last-write time, found by the file-name rule without opening the file;
  // false and 0 when there is no such disk file.
  static bool GetSourceFileTime(const std::string& fileName, w32::FILETIME* time);

  // The id's buffer (borrowed; valid until the id is released or loaded again), or null.
  w32::IDirectSoundBuffer* GetSoundBuffer(int id);
  // The byte count of the id's PCM, 0 when free.
  uint32_t GetSoundLength(int id);
  // The source name an id was last loaded from (empty when free).
  std::string GetSourceName(int id);
  double GetVolume() const { return mVolume; }
  // Null when sound is off.
  w32::IDirectSound* GetDirectSound() const { return mDirectSound; }

 private:
  // A decoded sound not yet installed in an id.
  struct Decoded {
    w32::IDirectSoundBuffer* buffer = nullptr;
    uint32_t length = 0;
  };
  using Decoder = Decoded (DSoundManager::*)(const std::string& fileName);

  Decoded DecodeWav(const std::string& fileName);
  Decoded DecodeOgg(const std::string& fileName);
  Decoded DecodeAu(const std::string& fileName);
  Decoded DecodeFMod(const std::string& fileName);
  // A static PCM buffer of the given format and length, or null.
  w32::IDirectSoundBuffer* MakeBuffer(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t length);
  bool LoadWith(Decoder decoder, int id, const std::string& fileName);
  // Takes the decoded buffer into the id (false and nothing kept for a null buffer).
  bool Install(int id, Decoded decoded);
  // The slot for a new instance, or -1; reclaims released instances on the way.
  int FindSlot();
  void DeleteInstance(int slot);

  std::recursive_mutex mLock;
  std::array<w32::IDirectSoundBuffer*, kNumSounds> mSoundBuffers{};
  std::array<std::string, kNumSounds> mSourceNames;
  w32::IDirectSoundBuffer* mPrimaryBuffer = nullptr;
  std::array<uint32_t, kNumSounds> mSoundLengths{};
  std::array<double, kNumSounds> mBaseVolumes;
  std::array<int32_t, kNumSounds> mBasePans{};
  std::array<std::unique_ptr<DSoundInstance>, kNumInstances> mInstances;
  double mVolume = 1.0;
  uint32_t mLastSweepTime = 0;
  w32::IDirectSound* mDirectSound = nullptr;
  bool mFModForMp3 = false;
  FMOD_INSTANCE* mFMod = nullptr;  // shared table, held while FMOD for MP3 is on
};

}  // namespace Kite
