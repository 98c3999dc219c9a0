#pragma once
// A sound manager on the fake audio output, in a fresh working folder that is also the
// writable data folder, with a manual clock; and small builders of WAV and AU files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/DSoundManager.h"
#include "framework/common/DataFolders.h"
#include "platform/audio/AudioModules.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Bass.h"
#include "platform/base/Clock.h"
#include "platform/sdl/Modules.h"
#include "support/TempDir.h"

namespace kite_test {

// The music library's global stream and module volumes outlive every interface over it: a
// test that sets them keeps this while it runs, and they are as before when it ends.
class BassVolumesKept {
 public:
  BassVolumesKept()
      : stream_(w32::BASS_GetConfig(w32::BASS_CONFIG_GVOL_STREAM)),
        music_(w32::BASS_GetConfig(w32::BASS_CONFIG_GVOL_MUSIC)) {}
  ~BassVolumesKept() {
    w32::BASS_SetConfig(w32::BASS_CONFIG_GVOL_STREAM, stream_);
    w32::BASS_SetConfig(w32::BASS_CONFIG_GVOL_MUSIC, music_);
  }
  BassVolumesKept(const BassVolumesKept&) = delete;
  BassVolumesKept& operator=(const BassVolumesKept&) = delete;

 private:
  w32::DWORD stream_, music_;
};

inline w32::HWND FakeWindow() { return reinterpret_cast<w32::HWND>(uintptr_t{0x1000}); }

inline void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One RIFF chunk: id, size, body, no pad.
inline std::string Chunk(const char* id, const std::string& body) {
  std::string c(id, 4);
  PutLe(c, static_cast<uint32_t>(body.size()), 4);
  return c + body;
}

inline std::string FmtBody(int tag, int channels, uint32_t rate, int bits, int extra = 0) {
  std::string b;
  PutLe(b, static_cast<uint32_t>(tag), 2);
  PutLe(b, static_cast<uint32_t>(channels), 2);
  PutLe(b, rate, 4);
  PutLe(b, rate * static_cast<uint32_t>(channels * bits / 8), 4);
  PutLe(b, static_cast<uint32_t>(channels * bits / 8), 2);
  PutLe(b, static_cast<uint32_t>(bits), 2);
  b.append(static_cast<size_t>(extra), '\0');
  return b;
}

inline std::string Samples16(const std::vector<int>& samples) {
  std::string b;
  for (int s : samples) PutLe(b, static_cast<uint16_t>(static_cast<int16_t>(s)), 2);
  return b;
}

inline std::string Riff(const std::string& chunks) {
  std::string f = "RIFF";
  PutLe(f, static_cast<uint32_t>(chunks.size() + 4), 4);
  return f + "WAVE" + chunks;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string ReadFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_cwd_ = cwd;
    previous_writable_ = Kite::GetWritableDataFolder();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    Kite::SetWritableDataFolder(dir_.path() + "/");
    plat::RegisterAudioModules();
    module_ = w32::LoadLibraryA("dsound.dll");
    manager_ = std::make_unique<Kite::DSoundManager>(FakeWindow(), false);
  }
  void TearDown() override {
    manager_.reset();
    w32::FreeLibrary(module_);
    plat::SetWaveOutVolume(0xFFFF);
    // Later tests in this process must not write the sound cache into this folder once it is
    // removed (the writes would make it again, outside any test's folder).
    Kite::SetWritableDataFolder(previous_writable_);
    if (!previous_cwd_.empty() && chdir(previous_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  }

  // The PCM bytes of an id's buffer.
  std::string Pcm(int id) {
    w32::IDirectSoundBuffer* b = manager_->GetSoundBuffer(id);
    if (!b) return {};
    void* p = nullptr;
    w32::DWORD n = 0;
    if (w32::FAILED(b->Lock(0, manager_->GetSoundLength(id), &p, &n, nullptr, nullptr, 0))) return {};
    std::string out(static_cast<const char*>(p), n);
    b->Unlock(p, n, nullptr, 0);
    return out;
  }
  w32::WAVEFORMATEX Format(int id) {
    w32::WAVEFORMATEX f{};
    if (w32::IDirectSoundBuffer* b = manager_->GetSoundBuffer(id)) b->GetFormat(&f, sizeof f, nullptr);
    return f;
  }

  TempDir dir_;
  std::string previous_cwd_;
  std::string previous_writable_;
  plat::ScopedManualClock clock_;
  plat::FakeAudio audio_;
  w32::HMODULE module_ = nullptr;
  std::unique_ptr<Kite::DSoundManager> manager_;
};

}  // namespace kite_test
