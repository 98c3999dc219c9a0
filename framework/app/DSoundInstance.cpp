/*
 * Plays one sound through its own duplicate buffer. Volume and pan are each kept in two parts, a
 * base and a current value, so either can change without losing the other; the setters store their
 * part and send the combined value to the buffer. Play stops and rewinds before starting. A
 * sound's automatic release happens only when IsReleased is asked, so the owner has to keep
 * asking.
 */
#include "framework/app/DSoundInstance.h"

#include <algorithm>
#include <cmath>

#include "dravo/LogChannel.h"
#include "framework/app/DSoundManager.h"
#include "framework/graphics/DirectXResultName.h"

namespace Kite {
namespace {

// The frequency ratio of one semitone, the twelfth root of two: twelve steps double the pitch.
constexpr double kSemitone = 1.0594630943592953;

dravo::LogChannel& SoundWarnings() {
  static auto* channel = new dravo::LogChannel("kite.sound", dravo::log_warning_bit);  // used during exit
  return *channel;
}

// The five results the duplicate can name; others by their DirectX name or code.
std::string DuplicateFailureName(w32::HRESULT hr) {
  switch (hr) {
    case w32::DSERR_ALLOCATED:
      return "DSERR_ALLOCATED";
    case w32::DSERR_INVALIDCALL:
      return "DSERR_INVALIDCALL";
    case w32::DSERR_INVALIDPARAM:
      return "DSERR_INVALIDPARAM";
    case w32::DSERR_OUTOFMEMORY:
      return "DSERR_OUTOFMEMORY";
    case w32::DSERR_UNINITIALIZED:
      return "DSERR_UNINITIALIZED";
    default:
      return DirectXResultName(hr);
  }
}

}  // namespace

DSoundInstance::DSoundInstance(DSoundManager* manager, w32::IDirectSoundBuffer* source) : mManager(manager) {
  if (!source) return;
  w32::IDirectSound* ds = manager->GetDirectSound();
  // A missing DirectSound object is given an error code too, so it takes the same logged path as a
  // failed duplicate.
  const w32::HRESULT hr = ds ? ds->DuplicateSoundBuffer(source, &mBuffer) : w32::DSERR_UNINITIALIZED;
  if (w32::FAILED(hr) || !mBuffer) {
    // A sound that cannot be copied stays silent; the game goes on.
    mBuffer = nullptr;
    if (dravo::LogStatement s = SoundWarnings().open_statement())
      s << "DuplicateSoundBuffer failed: " << DuplicateFailureName(hr) << std::endl;
    return;
  }
  w32::DWORD frequency = 0;
  // Kept as the reference for AdjustPitch; if the query fails the default of 44100 stands.
  if (w32::SUCCEEDED(mBuffer->GetFrequency(&frequency))) mBaseFrequency = frequency;
  ApplyVolume();
}

DSoundInstance::~DSoundInstance() {
  if (mBuffer) mBuffer->Release();
}

int32_t DSoundInstance::DirectSoundVolume(double v) {
  if (!std::isfinite(v) || v <= 0) return w32::DSBVOLUME_MIN;
  // A product of 1 gives 0, full volume. 0.5 gives -605, and 0.01 gives about -2245, which falls
  // below the limit and becomes silence.
  const double db = std::trunc((std::log10(9 * v + 1) - 1) * 2333);
  if (db < -2000) return w32::DSBVOLUME_MIN;
  return static_cast<int32_t>(db);  // above 1 the buffer refuses it and keeps its volume
}

uint32_t DSoundInstance::PitchedFrequency(uint32_t base, double steps) {
  if (!std::isfinite(steps)) return base;
  // From a base of 44100, 24 steps up would be about 176400 Hz and is held at 100000.
  const double hz = std::clamp(base * std::pow(kSemitone, steps), 100.0, 100000.0);
  return static_cast<uint32_t>(hz);
}

void DSoundInstance::ApplyVolume() {
  if (!mBuffer) return;
  mBuffer->SetVolume(DirectSoundVolume(mManager->GetVolume() * mBaseVolume * mVolume));
}

void DSoundInstance::ApplyPan() {
  // The two pans add up, unlike the volumes: a base of -1000 and a pan of 300 give -700.
  if (mBuffer) mBuffer->SetPan(mPan + mBasePan);
}

// Only silences and marks the instance; the buffer itself is held until the destructor.
void DSoundInstance::Release() {
  Stop();
  mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
  mBaseVolume = volume;
  ApplyVolume();
}

void DSoundInstance::SetVolume(double volume) {
  mVolume = volume;
  ApplyVolume();
}

void DSoundInstance::SetBasePan(int32_t pan) {
  mBasePan = pan;
  ApplyPan();
}

void DSoundInstance::SetPan(int32_t pan) {
  mPan = pan;
  ApplyPan();
}

void DSoundInstance::AdjustPitch(double steps) {
  // Scales the original frequency, not the current one, so repeated calls do not pile up and 0
  // steps restores the pitch.
  if (mBuffer && std::isfinite(steps)) mBuffer->SetFrequency(PitchedFrequency(mBaseFrequency, steps));
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
  // Must come before mAutoRelease is set, because Stop clears that flag when there is a buffer.
  Stop();
  // Set even without a buffer, so that a silent auto-release instance still counts as finished and
  // gets released.
  mHasPlayed = true;
  mAutoRelease = autoRelease;
  if (!mBuffer) return false;
  return w32::SUCCEEDED(mBuffer->Play(0, 0, looping ? w32::DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop() {
  if (!mBuffer) return;
  mBuffer->Stop();
  // DirectSound keeps the position on Stop; without the rewind the next Play would resume in the
  // middle.
  mBuffer->SetCurrentPosition(0);
  mAutoRelease = false;
}

bool DSoundInstance::IsPlaying() {
  w32::DWORD status = 0;
  return mHasPlayed && mBuffer && w32::SUCCEEDED(mBuffer->GetStatus(&status)) && (status & w32::DSBSTATUS_PLAYING) != 0;
}

// Not a plain query: it releases an auto-release sound that has been played and is no longer
// playing.
bool DSoundInstance::IsReleased() {
  if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying()) Release();
  return mReleased;
}

}  // namespace Kite
