// The manifest reader on arbitrary bytes, then every group it names loaded over a headless
// application. The files the records name are swapped for a few small fixtures (or a missing
// name) picked by the name, so that no other file is read and every loader runs.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/common/PathUtils.h"
#include "framework/graphics/ImageLib.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

const char* const kImages[] = {"a.png", "b.png", "missing.png"};
const char* const kMasks[] = {"a.png", "mask.png", "missing.png"};

// The fixtures' folder, in memory where it can be and removed at exit; the process's working
// folder stays where the fuzzer started.
const std::string& Folder() {
  static const kite_fuzz::ScratchFolder scratch;
  static const std::string folder = scratch.path() + "/";
  return folder;
}

std::string Pick(const std::string& name, const char* const* choices) {
  size_t hash = 0;
  for (unsigned char c : name) hash = hash * 31 + c;
  return Folder() + choices[hash % 3];
}

class FixtureResources : public Kite::ResourceManager {
 public:
  using Kite::ResourceManager::ResourceManager;
  void SwapPaths() {
    for (auto& entry : mImageMap) {
      auto* res = static_cast<ImageRes*>(entry.second);
      if (res->mPath.empty() || res->mPath[0] != '!') res->mPath = Pick(res->mPath, kImages);
      if (!res->mAlphaImage.empty()) res->mAlphaImage = Pick(res->mAlphaImage, kMasks);
      if (!res->mAlphaGridImage.empty()) res->mAlphaGridImage = Pick(res->mAlphaGridImage, kMasks);
    }
    for (auto& entry : mSoundMap) entry.second->mPath = Folder() + "missing";
    for (auto& entry : mFontMap) {
      auto* res = static_cast<FontRes*>(entry.second);
      if (!res->mSysFont && res->mPath.compare(0, 5, "!ref:") != 0) res->mPath = Folder() + "missing.txt";
      if (!res->mImagePath.empty()) res->mImagePath = Pick(res->mImagePath, kImages);
      if (res->mSysFont) res->mSize = std::min(res->mSize, 64);
    }
  }
  std::vector<std::string> Groups() {
    std::vector<std::string> groups;
    for (auto& entry : mResGroupMap) groups.push_back(entry.first);
    return groups;
  }
};

Kite::KiteAppBase* App() {
  static Kite::KiteAppBase* app = [] {
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    static plat::ScopedMessageBoxResponder quiet([](const plat::MessageBoxRequest&) { return 1; });
    auto* made = new Kite::KiteAppBase();
    made->mCommandLineRead = true;
    made->mSingleInstance = false;  // runs of the fuzzer may overlap, each in a home of its own
    made->mProductName = "FuzzManifest";
    made->mStartFolder = plat::CurrentFolder();
    Kite::MakeDirs(Folder());
    const uint32_t pixels[16] = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0, 0xFF102030, 0xFF102030,
                                 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030,
                                 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102031};
    ImageLib::Image image(4, 4);
    image.bits.assign(pixels, pixels + 16);
    ImageLib::SavePng(Folder() + "a.png", image);
    ImageLib::Image wide(8, 2);
    wide.bits.assign(16, 0xFF0000FF);
    ImageLib::SavePng(Folder() + "b.png", wide);
    ImageLib::Image mask(2, 2);
    mask.bits.assign(4, 0xFF000080);
    ImageLib::SavePng(Folder() + "mask.png", mask);
    made->Initialize();
    return made;
  }();
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kite::KiteAppBase* app = App();
  const std::string path = kite_fuzz::WriteInputFile(data, size, ".xml");
  {
    FixtureResources resources(app);
    resources.ReadManifest(path);
    resources.SwapPaths();
    for (const std::string& group : resources.Groups()) {
      resources.LoadGroup(group);
      resources.GetErrorText();
    }
    resources.DeleteGroup("");
  }
  app->UpdateWidgets();
  return 0;
}
