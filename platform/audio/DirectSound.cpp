/*
 * Turns each secondary buffer into one voice of a shared mixer. DirectSoundCreate acquires the
 * audio output and hands it to a DirectSound object, whose CreateSoundBuffer checks the request
 * and returns either a format-only primary buffer or a SoundBuffer over freshly allocated silence.
 * The caller fills that memory through Lock, and Play then starts the voice. SoundBuffer's volume,
 * pan and frequency setters keep the value and push it to the voice under the mixer's mutex.
 * Objects delete themselves when their reference count reaches zero.
 */
#include "platform/audio/DirectSound.h"

#include <atomic>
#include <memory>
#include <new>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PcmVoice.h"

namespace w32 {
namespace {

// nBlockAlign and nAvgBytesPerSec are not checked; SoundBuffer does not keep them, and its
// GetFormat works them out again from the other fields.
bool ValidFormat(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// The count starts at 1, the reference handed to whoever asked for the object. Each step is atomic
// and returns the new count, so just one Release sees 0 and deletes. Release returns its local
// copy because refs_ is gone after the delete.
class RefCounted {
 protected:
  ULONG AddRefImpl() { return ++refs_; }
  ULONG DropRef() { return --refs_; }

 private:
  std::atomic<ULONG> refs_{1};
};

// The primary buffer only takes a format; the mix itself is always 44.1 kHz stereo.
class PrimaryBuffer final : public IDirectSoundBuffer, RefCounted {
 public:
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override {
    const ULONG left = DropRef();
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DSERR_INVALIDCALL; }
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
    if (!format || size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *format = format_;
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  HRESULT GetVolume(LONG* v) override { return Answer(v, 0); }
  HRESULT GetPan(LONG* p) override { return Answer(p, 0); }
  HRESULT GetFrequency(DWORD*) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT GetStatus(DWORD* status) override { return Answer(status, DSBSTATUS_PLAYING); }
  HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT SetFormat(const WAVEFORMATEX* format) override {
    if (!format || !ValidFormat(*format)) return DSERR_INVALIDPARAM;
    format_ = *format;
    return DS_OK;
  }
  HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT SetPan(LONG) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT Stop() override { return DS_OK; }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }

 private:
  template <typename T>
  static HRESULT Answer(T* out, T value) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = value;
    return DS_OK;
  }
  // GetFormat answers this until SetFormat succeeds: 2 channels of 16 bits make 4-byte frames, and
  // 22050 * 4 = 88200 bytes per second.
  WAVEFORMATEX format_{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
};

// A secondary buffer: one voice of the mixer over its (possibly shared) samples.
class SoundBuffer final : public IDirectSoundBuffer, RefCounted {
 public:
  // The parameter is copied into data_ and then moved into voice_. Members initialise in
  // declaration order, so data_ must stay ahead of voice_. The retain pairs with the release in
  // the destructor, giving the buffer its own claim on the output even after its DirectSound
  // object is gone.
  SoundBuffer(plat::AudioOutput* output, std::shared_ptr<plat::PcmData> data)
      : output_(output), data_(data), voice_(std::move(data)) {
    plat::RetainAudioOutput();
  }

  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override {
    const ULONG left = DropRef();
    if (left == 0) delete this;
    return left;
  }

  // Shares the samples and takes the original's volume, pan and frequency.
  SoundBuffer* Duplicate() {
    auto* copy = new (std::nothrow) SoundBuffer(output_, data_);
    if (!copy) return nullptr;
    copy->volume_ = volume_;
    copy->pan_ = pan_;
    copy->frequency_ = frequency_;
    // The fields above were written directly, so the new voice knows nothing of them until this
    // call.
    copy->Apply();
    return copy;
  }

  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    std::lock_guard<std::mutex> hold(Mixer().Lock());
    // The voice counts whole frames, so the answer is a multiple of the block size: frame 100 of
    // 16-bit stereo gives 400. Both cursors get the same value.
    const DWORD bytes = voice_.Frame() * data_->format.BlockAlign();
    if (play) *play = bytes;
    if (write) *write = bytes;
    return DS_OK;
  }
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
    if (!format || size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    const plat::PcmFormat& f = data_->format;
    const WORD align = static_cast<WORD>(f.BlockAlign());
    *format = {WAVE_FORMAT_PCM, f.channels, f.rate, f.rate * align, align, f.bits, 0};
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  HRESULT GetVolume(LONG* volume) override { return Read(volume, volume_); }
  HRESULT GetPan(LONG* pan) override { return Read(pan, pan_); }
  HRESULT GetFrequency(DWORD* frequency) override { return Read(frequency, frequency_); }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    *status = voice_.IsPlaying() ? DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
  }
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD) override {
    const size_t size = data_->bytes.size();
    // offset is tested first so that size - offset cannot wrap. With 1000 bytes, offset 600 and a
    // length of 500 fail because 500 > 400; a length of 0 passes.
    if (!part1 || !bytes1 || offset >= size || bytes > size - offset) return DSERR_INVALIDPARAM;
    *part1 = data_->bytes.data() + offset;
    *bytes1 = bytes;
    if (part2) *part2 = nullptr;
    if (bytes2) *bytes2 = 0;
    return DS_OK;
  }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    std::lock_guard<std::mutex> hold(Mixer().Lock());
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    voice_.SetLooping(looping_);
    Mixer().Start(&voice_);
    return DS_OK;
  }
  HRESULT Stop() override {
    std::lock_guard<std::mutex> hold(Mixer().Lock());
    Mixer().Stop(&voice_);
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    if (position >= data_->bytes.size()) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(Mixer().Lock());
    // The division rounds down to the start of a frame: byte 7 with 4-byte frames becomes frame 1.
    voice_.SetFrame(position / data_->format.BlockAlign());
    return DS_OK;
  }
  HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
  HRESULT SetVolume(LONG volume) override {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    volume_ = volume;
    Apply();
    return DS_OK;
  }
  HRESULT SetPan(LONG pan) override {
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    pan_ = pan;
    Apply();
    return DS_OK;
  }
  HRESULT SetFrequency(DWORD frequency) override {
    // Zero is replaced before the range test, which the samples' own rate passes because
    // CreateSoundBuffer ran ValidFormat on it.
    if (frequency == 0) frequency = data_->format.rate;  // DSBFREQUENCY_ORIGINAL
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    frequency_ = frequency;
    Apply();
    return DS_OK;
  }

 private:
  // The voice leaves the mixer under the mutex before voice_ is destroyed, so the mixer is not
  // left pointing at a dead object. The inner scope unlocks before ReleaseAudioOutput because the
  // mutex is reached through the output being given up.
  ~SoundBuffer() {
    {
      std::lock_guard<std::mutex> hold(Mixer().Lock());
      Mixer().Stop(&voice_);
    }
    plat::ReleaseAudioOutput();
  }

  plat::AudioMixer& Mixer() { return output_->Mixer(); }
  template <typename T>
  static HRESULT Read(T* out, T value) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = value;
    return DS_OK;
  }
  // Sends gain and frequency to the voice under one hold of the mutex. It locks a std::mutex,
  // which is not recursive, so a caller must not already hold it.
  void Apply() {
    const plat::StereoGain gain = plat::GainOfVolumeAndPan(volume_, pan_);
    std::lock_guard<std::mutex> hold(Mixer().Lock());
    voice_.SetGain(gain);
    voice_.SetFrequency(frequency_);
  }

  plat::AudioOutput* output_;  // not owned; the DirectSound object that made this holds it
  std::shared_ptr<plat::PcmData> data_;
  plat::PcmVoice voice_;
  LONG volume_ = 0;
  LONG pan_ = 0;
  // Reads data_, so it has to be declared after it.
  DWORD frequency_ = data_->format.rate;
  bool looping_ = false;
};

class DirectSound final : public IDirectSound, RefCounted {
 public:
  explicit DirectSound(plat::AudioOutput* output) : output_(output) {}
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override {
    const ULONG left = DropRef();
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override {
    if (!desc || !buffer || outer || desc->dwSize < sizeof(DWORD) * 4) return DSERR_INVALIDPARAM;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
      *buffer = new PrimaryBuffer;
      return DS_OK;
    }
    const WAVEFORMATEX* f = desc->lpwfxFormat;
    if (!f || !ValidFormat(*f) || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
      return DSERR_INVALIDPARAM;
    auto data = std::make_shared<plat::PcmData>();
    data->format = {f->nChannels, f->wBitsPerSample, f->nSamplesPerSec};
    try {
      // Fills with silence: 8-bit samples are unsigned around 0x80, 16-bit ones signed around 0.
      // Sizes may reach DSBSIZE_MAX, close to 256 MB, so a failed allocation becomes an error code
      // rather than an exception.
      data->bytes.assign(desc->dwBufferBytes, f->wBitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
      return DSERR_OUTOFMEMORY;
    }
    *buffer = new SoundBuffer(output_, std::move(data));
    return DS_OK;
  }

  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override {
    if (!duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    // The cast gives null for a null original and for a primary buffer alike, so both answer
    // DSERR_INVALIDCALL with *duplicate already cleared.
    auto* source = dynamic_cast<SoundBuffer*>(original);
    if (!source) return DSERR_INVALIDCALL;
    SoundBuffer* copy = source->Duplicate();
    if (!copy) return DSERR_OUTOFMEMORY;
    *duplicate = copy;
    return DS_OK;
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    if (!window || level < DSSCL_NORMAL || level > 3) return DSERR_INVALIDPARAM;
    return DS_OK;
  }

 private:
  ~DirectSound() { plat::ReleaseAudioOutput(); }
  plat::AudioOutput* output_;
};

}  // namespace

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer) {
  if (!sound || outer) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  // This claim passes to the DirectSound object, whose destructor releases it. device is ignored.
  plat::AudioOutput* output = plat::AcquireAudioOutput();
  if (!output) return DSERR_NODRIVER;
  *sound = new DirectSound(output);
  return DS_OK;
}

}  // namespace w32
