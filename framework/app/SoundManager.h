#pragma once
// The framework's short sounds: up to 256 loaded sounds addressed by a sound id (0 to 255),
// and a pool of at most 32 instances, each one playable copy of a loaded sound with its own
// volume, pan and pitch. Volumes are linear factors (normally 0 to 1); pans are hundredths of
// a decibel (-10000 full left to 10000 full right); pitch steps are semitones.
//
// An instance from GetSoundInstance stays owned by the manager: play it with auto release, or
// call Release when done; after that the caller must not touch it.
//
//   if (Kite::SoundInstance* s = manager->GetSoundInstance(id)) s->Play(false, true);
#include <cstdint>
#include <string>

#include "platform/base/Win32Types.h"

namespace Kite {

class SoundInstance {
 public:
  virtual ~SoundInstance() = default;
  // Stops; the manager may delete the instance at any later request.
  virtual void Release() = 0;
  virtual void SetBaseVolume(double volume) = 0;
  virtual void SetBasePan(int32_t pan) = 0;
  // Frequency = base frequency x 2^(steps / 12), clamped to 100 ... 100000 Hz.
  virtual void AdjustPitch(double steps) = 0;
  virtual void SetVolume(double volume) = 0;
  // The pan heard is pan + base pan.
  virtual void SetPan(int32_t pan) = 0;
  // Restarts from the current position; false for an instance that has nothing to play.
  virtual bool Play(bool looping, bool autoRelease) = 0;
  // Stops, rewinds and clears auto release.
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  // True once released; an auto-release instance that has played and stopped releases itself.
  virtual bool IsReleased() = 0;
  virtual double GetVolume() = 0;
};

class SoundManager {
 public:
  virtual ~SoundManager() = default;
  // Whether sound output exists; without it loads report success and instances are silent.
  virtual bool Initialized() = 0;
  // The id that last loaded this exact name, else the highest free id loaded from it; -1 when
  // no id is free or the load fails.
  virtual int LoadSound(const std::string& fileName) = 0;
  // Fills the id from the name without extension: a cached decoded copy, then ".wav", ".ogg"
  // and ".au" files. False for ids above 255 and when no format loads.
  virtual bool LoadSoundAt(int id, const std::string& fileName) = 0;
  virtual void ReleaseSound(int id) = 0;
  // The application's sound-effects volume; scales every instance.
  virtual void SetVolume(double volume) = 0;
  // For instances made later; false for ids above 255.
  virtual bool SetBaseVolume(int id, double volume) = 0;
  virtual bool SetBasePan(int id, int32_t pan) = 0;
  // Null for an id above 255, a free id (while sound output exists), or all 32 slots live.
  virtual SoundInstance* GetSoundInstance(int id) = 0;
  virtual void ReleaseSounds() = 0;
  virtual void ReleaseInstances() = 0;
  // The system's wave-out volume, 0 to 1.
  virtual double GetMasterVolume() = 0;
  virtual void SetMasterVolume(double volume) = 0;
  virtual void ReservedOperation() = 0;
  virtual void SetCooperativeWindow(w32::HWND window, bool windowed) = 0;
  // Stops every instance; auto-release ones are reclaimed afterwards.
  virtual void StopAllSounds() = 0;
  virtual int GetFreeSoundId() = 0;
  virtual int GetNumSounds() = 0;
};

}  // namespace Kite
