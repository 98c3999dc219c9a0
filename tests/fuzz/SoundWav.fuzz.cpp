// WAV files and sound-cache files.
#include "tests/fuzz/SoundReader.fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The id must stay 0, since FuzzSoundReader inspects and releases that one after the load.
  return kite_fuzz::FuzzSoundReader(data, size, ".wav", [](Kite::DSoundManager& m, const std::string& path) {
    return m.LoadWavSound(0, path);
  });
}
