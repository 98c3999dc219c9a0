#pragma once
// A voice that plays PCM from memory: 1 or 2 channels of 8-bit unsigned or 16-bit signed
// samples at any rate from 100 to 100000 Hz, resampled linearly to the mixer's rate. Mono
// goes to both sides; 8-bit samples count as (u - 128) x 256. The samples are shared: a
// buffer and its duplicates read one block, which lives while any of them holds it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace plat {

struct PcmFormat {
  uint16_t channels = 1;
  uint16_t bits = 16;
  uint32_t rate = 22050;
  uint32_t BlockAlign() const { return uint32_t{channels} * bits / 8u; }
};

struct PcmData {
  PcmFormat format;
  std::vector<uint8_t> bytes;
  uint32_t Frames() const { return static_cast<uint32_t>(bytes.size() / format.BlockAlign()); }
};

// Every setter is called with the mixer's lock held (or while the voice is not playing).
class PcmVoice : public MixerVoice {
 public:
  explicit PcmVoice(std::shared_ptr<const PcmData> data);

  void SetGain(StereoGain gain) { gain_ = gain; }
  void SetFrequency(uint32_t hz);
  void SetLooping(bool looping) { looping_ = looping; }
  // In frames of the source; past the end plays nothing.
  void SetFrame(uint32_t frame) { pos_ = uint64_t{frame} << 32; }
  uint32_t Frame() const { return static_cast<uint32_t>(pos_ >> 32); }
  const std::shared_ptr<const PcmData>& Data() const { return data_; }

  bool MixInto(float* acc, int frames) override;

 private:
  template <typename Sample, int Channels>
  bool MixFormat(float* acc, int frames);

  std::shared_ptr<const PcmData> data_;
  StereoGain gain_;
  uint64_t step_ = 0;  // source frames per output frame, 32.32 fixed point
  uint64_t pos_ = 0;   // 32.32 fixed point
  bool looping_ = false;
};

}  // namespace plat
