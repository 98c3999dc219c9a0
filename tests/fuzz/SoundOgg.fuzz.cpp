// Ogg Vorbis files through Tremor.
#include "tests/fuzz/SoundReader.fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A refused file gives false, which skips the buffer check; id 0 is released either way.
  return kite_fuzz::FuzzSoundReader(data, size, ".ogg", [](Kite::DSoundManager& m, const std::string& path) {
    return m.LoadOggSound(0, path);
  });
}
