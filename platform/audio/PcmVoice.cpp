/*
 * Resamples one voice and adds it to a float accumulator. The position is 32.32 fixed point, and
 * SetFrequency sets how far it moves per output frame. MixInto picks the MixFormat instance for
 * the sample layout, which interpolates, applies the gains and reports whether the voice has more
 * to play.
 */
#include "platform/audio/PcmVoice.h"

#include <algorithm>

namespace plat {
namespace {

struct U8 {
  // Scaled to the 16-bit range: 0 gives -32768, 128 gives 0 and 255 gives 32512.
  static float At(const uint8_t* p) { return (static_cast<float>(*p) - 128.0f) * 256.0f; }
  static constexpr int kBytes = 1;
};
struct S16 {
  static float At(const uint8_t* p) { return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))); }
  static constexpr int kBytes = 2;
};

}  // namespace

PcmVoice::PcmVoice(std::shared_ptr<const PcmData> data) : data_(std::move(data)) { SetFrequency(data_->format.rate); }

// At a mix rate of 44100, 22050 Hz gives 0x80000000, half a source frame per output frame.
void PcmVoice::SetFrequency(uint32_t hz) { step_ = (uint64_t{hz} << 32) / kMixRate; }

bool PcmVoice::MixInto(float* acc, int frames) {
  const PcmFormat& f = data_->format;
  if (f.bits == 8) return f.channels == 1 ? MixFormat<U8, 1>(acc, frames) : MixFormat<U8, 2>(acc, frames);
  return f.channels == 1 ? MixFormat<S16, 1>(acc, frames) : MixFormat<S16, 2>(acc, frames);
}

// Linear interpolation between a frame and the next; the frame after the last is the first
// when looping, else the last again.
template <typename Sample, int Channels>
bool PcmVoice::MixFormat(float* acc, int frames) {
  const uint8_t* bytes = data_->bytes.data();
  const uint64_t count = data_->Frames();
  constexpr int kFrameBytes = Sample::kBytes * Channels;
  // Also keeps end from being 0 in the modulo below.
  if (count == 0) return false;
  const uint64_t end = count << 32;
  for (int i = 0; i < frames; ++i) {
    if (pos_ >= end) {
      if (!looping_) return false;
      // The modulo keeps the overshoot: with 2 frames, position 2.25 wraps to 0.25.
      pos_ %= end;
    }
    const uint64_t index = pos_ >> 32;
    const uint64_t next = index + 1 < count ? index + 1 : (looping_ ? 0 : index);
    const float t = static_cast<float>(pos_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const uint8_t* a = bytes + index * kFrameBytes;
    const uint8_t* b = bytes + next * kFrameBytes;
    const float l0 = Sample::At(a), l1 = Sample::At(b);
    const float left = l0 + (l1 - l0) * t;
    float right = left;
    if (Channels == 2) {
      const float r0 = Sample::At(a + Sample::kBytes), r1 = Sample::At(b + Sample::kBytes);
      right = r0 + (r1 - r0) * t;
    }
    acc[2 * i] += left * gain_.left;
    acc[2 * i + 1] += right * gain_.right;
    pos_ += step_;
  }
  return looping_ || pos_ < end;
}

}  // namespace plat
