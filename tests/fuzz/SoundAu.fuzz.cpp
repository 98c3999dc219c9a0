// Sun AU files.
#include "tests/fuzz/SoundReader.fuzz.h"

// Loads into id 0, the one whose buffer the shared check locks and sums.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kite_fuzz::FuzzSoundReader(data, size, ".au", [](Kite::DSoundManager& m, const std::string& path) {
    return m.LoadAuSound(0, path);
  });
}
