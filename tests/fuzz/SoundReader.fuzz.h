#pragma once
// Arbitrary bytes as a sound file: the reader either refuses them or fills the id with a
// buffer whose every byte can be read; nothing outside the file or the buffer is touched.
#include <cstdlib>

#include "framework/app/DSoundManager.h"
#include "platform/audio/AudioModules.h"
#include "platform/audio/AudioOutput.h"
#include "platform/sdl/Modules.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace kite_fuzz {

inline Kite::DSoundManager& FuzzSoundManager() {
  static plat::FakeAudio* audio = new plat::FakeAudio;  // kept for the whole run
  static Kite::DSoundManager* manager = [] {
    plat::RegisterAudioModules();
    w32::LoadLibraryA("dsound.dll");
    return new Kite::DSoundManager(reinterpret_cast<w32::HWND>(uintptr_t{0x1000}), false);
  }();
  (void)audio;
  return *manager;
}

template <typename Load>
int FuzzSoundReader(const uint8_t* data, size_t size, const char* extension, Load load) {
  Kite::DSoundManager& manager = FuzzSoundManager();
  const std::string path = WriteInputFile(data, size, extension);
  if (load(manager, path)) {
    w32::IDirectSoundBuffer* buffer = manager.GetSoundBuffer(0);
    const uint32_t length = manager.GetSoundLength(0);
    void* p = nullptr;
    w32::DWORD n = 0;
    if (!buffer || w32::FAILED(buffer->Lock(0, length, &p, &n, nullptr, nullptr, 0)) || n != length) std::abort();
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t*>(p)[i]);
    buffer->Unlock(p, n, nullptr, 0);
  }
  manager.ReleaseSound(0);
  return 0;
}

}  // namespace kite_fuzz
