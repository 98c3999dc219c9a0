// Arbitrary bytes as a module and as a stream (Ogg or WAV by their first bytes) of the
// built-in BASS: loading either fails or gives a channel that renders 10,000 frames.
#include <cstdlib>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Bass.h"

namespace {

plat::FakeAudio& Audio() {
  static plat::FakeAudio* audio = [] {
    auto* a = new plat::FakeAudio;  // kept for the whole run
    if (!w32::BASS_Init(1, 44100, 0, nullptr, nullptr)) std::abort();
    return a;
  }();
  return *audio;
}

void Render(w32::DWORD handle) {
  w32::BASS_ChannelSetFlags(handle, w32::BASS_SAMPLE_LOOP);
  w32::BASS_ChannelPlay(handle, w32::TRUE);
  Audio().Pull(5000);
  w32::BASS_ChannelSetPosition(handle, 0xFFFFFFFF80000001ull);
  w32::BASS_ChannelSetPosition(handle, 64);
  w32::BASS_ChannelSetFlags(handle, 0);
  Audio().Pull(5000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Audio();
  if (size == 0) return 0;
  if (w32::HMUSIC music = w32::BASS_MusicLoad(w32::TRUE, data, 0, static_cast<w32::DWORD>(size), 0x204, 0)) {
    Render(music);
    if (!w32::BASS_MusicFree(music)) std::abort();
  }
  if (w32::HSTREAM stream = w32::BASS_StreamCreateFile(w32::TRUE, data, 0, size, 0)) {
    Render(stream);
    if (!w32::BASS_StreamFree(stream)) std::abort();
  }
  return 0;
}
