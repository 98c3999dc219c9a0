#pragma once
// One playable copy of a loaded sound: a duplicate of the id's buffer, sharing its samples.
// Made and owned by DSoundManager; used from the main thread.
#include <cstdint>

#include "framework/app/SoundManager.h"
#include "platform/audio/DirectSound.h"

namespace Kite {

class DSoundManager;

class DSoundInstance : public SoundInstance {
 public:
  // Without a source, or when the duplicate cannot be made (the failure is logged), the
  // instance takes every call and plays nothing. The manager must outlive it; the source
  // buffer is borrowed for the duplicate only.
  DSoundInstance(DSoundManager* manager, w32::IDirectSoundBuffer* source);
  ~DSoundInstance() override;
  DSoundInstance(const DSoundInstance&) = delete;
  DSoundInstance& operator=(const DSoundInstance&) = delete;

  void Release() override;
  void SetBaseVolume(double volume) override;
  void SetBasePan(int32_t pan) override;
  void AdjustPitch(double steps) override;
  void SetVolume(double volume) override;
  void SetPan(int32_t pan) override;
  bool Play(bool looping, bool autoRelease) override;
  void Stop() override;
  bool IsPlaying() override;
  bool IsReleased() override;
  double GetVolume() override { return mVolume; }

  // Sets the DirectSound volume from manager volume x base volume x volume.
  void ApplyVolume();
  bool GetAutoRelease() const { return mAutoRelease; }
  void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }

  // trunc((log10(9 v + 1) - 1) x 2333), and -10000 (silence) below -2000, for a product that
  // is not finite, or at or below 0.
  static int32_t DirectSoundVolume(double v);
  // base x 2^(steps / 12) clamped to 100 ... 100000 Hz and truncated; the base when steps is
  // not finite.
  static uint32_t PitchedFrequency(uint32_t base, double steps);

 private:
  void ApplyPan();

  DSoundManager* mManager;  // not owned
  w32::IDirectSoundBuffer* mBuffer = nullptr;
  bool mAutoRelease = false;
  bool mHasPlayed = false;
  bool mReleased = false;
  int32_t mBasePan = 0;
  double mBaseVolume = 1.0;
  int32_t mPan = 0;
  double mVolume = 1.0;
  uint32_t mBaseFrequency = 44100;
};

}  // namespace Kite
