/*
 * Wraps DirectSound in a table of sound ids and a small pool of playing instances. Loading puts a
 * buffer into an id; GetSoundInstance then builds an instance over that buffer in a pool slot and
 * hands out a borrowed pointer. Callers never delete an instance: they mark it released, and
 * FindSlot reclaims the slot during a later request. Without a DirectSound object the tables and
 * slots still work, and instances are made over a null buffer.
 */
#include "framework/app/DSoundManager.h"

#include <cmath>

#include "framework/app/DSoundInstance.h"
#include "framework/app/FModInstance.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Clock.h"
#include "platform/sdl/Modules.h"

namespace Kite {
namespace {

// Milliseconds between two full sweeps of the instance slots.
constexpr uint32_t kSweepInterval = 1000;

bool ValidId(int id) { return id >= 0 && id < DSoundManager::kNumSounds; }

}  // namespace

DSoundManager::DSoundManager(w32::HWND window, bool fmodForMp3) : mFModForMp3(fmodForMp3) {
  // Filled before the early returns because the array has no initializer of its own; a manager
  // without a window still passes these volumes to its instances.
  mBaseVolumes.fill(1.0);
  if (!window) return;
  w32::HMODULE dsound = w32::GetModuleHandleA("dsound.dll");
  auto create = plat::ProcAs<w32::LPDIRECTSOUNDCREATE>(w32::GetProcAddress(dsound, "DirectSoundCreate"));
  if (!create || w32::FAILED(create(nullptr, &mDirectSound, nullptr))) {
    mDirectSound = nullptr;
    return;
  }
  if (mFModForMp3) {
    mFMod = LoadFModDLL();
    mFMod->FSOUND_SetHWND(window);
    mFMod->FSOUND_SetBufferSize(200);
    mFMod->FSOUND_Init(44100, 64, 2);
  }
  if (w32::FAILED(mDirectSound->SetCooperativeLevel(window, w32::DSSCL_PRIORITY))) {
    // The primary buffer's format can only be set at priority level, so the fallback to normal
    // level stops here and leaves mPrimaryBuffer null.
    mDirectSound->SetCooperativeLevel(window, w32::DSSCL_NORMAL);
    return;
  }
  w32::DSBUFFERDESC desc{sizeof(w32::DSBUFFERDESC), w32::DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  if (w32::SUCCEEDED(mDirectSound->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr)) && mPrimaryBuffer) {
    // 16-bit stereo at 44100 Hz: a frame is 2 channels * 2 bytes = 4 bytes, and 44100 * 4 = 176400
    // bytes a second.
    w32::WAVEFORMATEX format{w32::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    mPrimaryBuffer->SetFormat(&format);
  } else {
    mPrimaryBuffer = nullptr;
  }
}

DSoundManager::~DSoundManager() {
  // Instances go first because they were built over the sound buffers, and the buffers go before
  // the DirectSound object that created them.
  ReleaseInstances();
  ReleaseSounds();
  if (mPrimaryBuffer) mPrimaryBuffer->Release();
  // The constructor loads FMOD only after DirectSound was created, so this return leaves no FMOD
  // table held.
  if (!mDirectSound) return;
  if (mFMod) mFMod->FSOUND_Close();
  mDirectSound->Release();
  // Must follow FSOUND_Close, which is called through this table.
  if (mFMod) FreeFModDLL();
}

bool DSoundManager::Initialized() { return mDirectSound != nullptr; }

int DSoundManager::LoadSound(const std::string& fileName) {
  int id = -1;
  {
    std::lock_guard<std::recursive_mutex> hold(mLock);
    for (int i = 0; i < kNumSounds; ++i)
      if (mSourceNames[i] == fileName) return i;
    // Searches from the top while GetFreeSoundId searches from the bottom, so a file loaded into
    // an empty table gets id 255 and the low ids stay free longest.
    for (int i = kNumSounds - 1; i >= 0 && id < 0; --i)
      if (!mSoundBuffers[i]) id = i;
  }
  if (id < 0) return -1;
  return LoadSoundAt(id, fileName) ? id : -1;
}

void DSoundManager::ReleaseSound(int id) {
  if (!ValidId(id)) return;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  if (!mSoundBuffers[id]) return;
  mSoundBuffers[id]->Release();
  mSoundBuffers[id] = nullptr;
  mSoundLengths[id] = 0;
  // LoadSound matches names without looking at the buffer, so a name left behind would make it
  // return this now empty id.
  mSourceNames[id].clear();
}

void DSoundManager::ReleaseSounds() {
  std::lock_guard<std::recursive_mutex> hold(mLock);
  for (int id = 0; id < kNumSounds; ++id) {
    if (!mSoundBuffers[id]) continue;
    mSoundBuffers[id]->Release();
    mSoundBuffers[id] = nullptr;
    mSoundLengths[id] = 0;
  }
}

void DSoundManager::ReleaseInstances() {
  std::lock_guard<std::recursive_mutex> hold(mLock);
  for (auto& instance : mInstances) instance.reset();
}

void DSoundManager::SetVolume(double volume) {
  std::lock_guard<std::recursive_mutex> hold(mLock);
  mVolume = volume;
  for (auto& instance : mInstances)
    if (instance) instance->ApplyVolume();
}

// Takes effect for instances made afterwards: GetSoundInstance copies the value, and those already
// in a slot are not updated. SetBasePan works the same way.
bool DSoundManager::SetBaseVolume(int id, double volume) {
  if (!ValidId(id)) return false;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  mBaseVolumes[id] = volume;
  return true;
}

bool DSoundManager::SetBasePan(int id, int32_t pan) {
  if (!ValidId(id)) return false;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  mBasePans[id] = pan;
  return true;
}

// The slot keeps ownership, so the pointer is good until the instance is released and its slot
// reclaimed, or until ReleaseInstances. Null means a bad id, no free slot or an id without a
// sound.
SoundInstance* DSoundManager::GetSoundInstance(int id) {
  if (!ValidId(id)) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  const int slot = FindSlot();
  if (slot < 0) return nullptr;
  w32::IDirectSoundBuffer* source = nullptr;
  // With sound off, a valid id gets an instance over a null buffer, so callers need no special
  // case.
  if (mDirectSound) {
    source = mSoundBuffers[id];
    if (!source) return nullptr;
  }
  mInstances[slot] = std::make_unique<DSoundInstance>(this, source);
  DSoundInstance* instance = mInstances[slot].get();
  instance->SetBasePan(mBasePans[id]);
  instance->SetBaseVolume(mBaseVolumes[id]);
  return instance;
}

// The caller must hold mLock. The sweep frees released instances in all slots; between sweeps only
// the first usable slot is reclaimed.
int DSoundManager::FindSlot() {
  const uint32_t now = w32::GetTickCount();
  // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x00000400 gives
  // 0x500, or 1280 ms, and the sweep runs.
  if (now - mLastSweepTime > kSweepInterval) {
    for (int i = 0; i < kNumInstances; ++i)
      if (mInstances[i] && mInstances[i]->IsReleased()) DeleteInstance(i);
    mLastSweepTime = now;
  }
  for (int i = 0; i < kNumInstances; ++i) {
    if (!mInstances[i]) return i;
    if (mInstances[i]->IsReleased()) {
      DeleteInstance(i);
      return i;
    }
  }
  return -1;
}

void DSoundManager::DeleteInstance(int slot) { mInstances[slot].reset(); }

void DSoundManager::StopAllSounds() {
  std::lock_guard<std::recursive_mutex> hold(mLock);
  for (auto& instance : mInstances) {
    if (!instance) continue;
    // Put back after Stop, so stopping everything leaves each instance's auto-release setting as
    // it was.
    const bool autoRelease = instance->GetAutoRelease();
    instance->Stop();
    instance->SetAutoRelease(autoRelease);
  }
}

// The master volume is the system's wave-out volume, which here is the gain of the one mix.
double DSoundManager::GetMasterVolume() { return plat::GetWaveOutVolume() / 65535.0; }

void DSoundManager::SetMasterVolume(double volume) {
  // Infinity and NaN become silence, not full volume; finite values are clamped to 0..1. The cast
  // below truncates, so 0.5 is stored as 32767 and reads back slightly lower.
  const double v = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0), 1.0) : 0.0;
  plat::SetWaveOutVolume(static_cast<uint32_t>(v * 65535));
}

void DSoundManager::SetCooperativeWindow(w32::HWND window, bool windowed) {
  if (mDirectSound) mDirectSound->SetCooperativeLevel(window, w32::DSSCL_NORMAL);
}

// Reserves nothing: the same id is returned until a sound is put into it.
int DSoundManager::GetFreeSoundId() {
  std::lock_guard<std::recursive_mutex> hold(mLock);
  for (int id = 0; id < kNumSounds; ++id)
    if (!mSoundBuffers[id]) return id;
  return -1;
}

int DSoundManager::GetNumSounds() {
  std::lock_guard<std::recursive_mutex> hold(mLock);
  int count = 0;
  for (auto* buffer : mSoundBuffers)
    if (buffer) ++count;
  return count;
}

w32::IDirectSoundBuffer* DSoundManager::GetSoundBuffer(int id) {
  if (!ValidId(id)) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  return mSoundBuffers[id];
}

uint32_t DSoundManager::GetSoundLength(int id) {
  if (!ValidId(id)) return 0;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  return mSoundLengths[id];
}

std::string DSoundManager::GetSourceName(int id) {
  if (!ValidId(id)) return {};
  std::lock_guard<std::recursive_mutex> hold(mLock);
  return mSourceNames[id];
}

}  // namespace Kite
