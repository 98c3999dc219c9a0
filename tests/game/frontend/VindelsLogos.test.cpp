// The game's executable with load progress shown, end to end: the data set ships no logo, so
// the test packs the game's data again with one, beside a copy of the program, and runs it
// headless in fresh folders. Skipped without the program, the packer or the data's sources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Paths.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct VindelsLogos : testing::Test {
  void SetUp() override {
    const std::string bin = plat::ModuleFolder();
    sources = bin + "../data-work/pak";
    if (access((bin + "vindels").c_str(), X_OK) != 0 || access((bin + "packer").c_str(), X_OK) != 0 ||
        !fs::is_directory(sources)) {
      GTEST_SKIP() << "no vindels, packer or packed data sources beside the tests";
    }
  }

  // The game's data with the logo "logo" (a red picture of the window's size), packed with a
  // copy of the program and its loose files into `folder`/bin.
  void make_program() {
    const std::string bin = plat::ModuleFolder();
    const std::string pak = folder.path() + "/pak";
    fs::copy(sources, pak, fs::copy_options::recursive);
    const std::string skin_path = pak + "/xml/en/skin_en.xml";
    std::string skin = kite_test::ReadFileBytes(skin_path);
    skin.insert(skin.find("<root>") + 6, "<logo><developer_large path=\"logo\"/></logo>");
    ASSERT_TRUE(kite_test::WriteFile(skin_path, skin));
    const std::vector<uint32_t> red(800 * 600, 0xFFFF0000u);
    ASSERT_TRUE(kite_test::WriteArgbPng(pak + "/logo.png", red.data(), 800, 600));
    kite_test::MakeDirs(folder.path() + "/bin");
    for (const char* loose : {"xml", "data"}) {
      if (fs::exists(bin + loose)) fs::copy(bin + loose, folder.path() + "/bin/" + loose, fs::copy_options::recursive);
    }
    fs::copy_file(bin + "vindels", program());
    child::Options pack;
    pack.program = bin + "packer";
    pack.arguments = {pak, folder.path() + "/bin/main.pak"};
    const child::Result packed = child::run("", folder.path(), pack);
    ASSERT_EQ(packed.status, 0) << packed.output;
  }
  std::string program() const { return folder.path() + "/bin/vindels"; }
  // The centre pixel of the n-th screenshot; 0 without it.
  uint32_t centre_of_screenshot(int n) const {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    const std::string path = home.path() + "/data/Holvane/Dazidaz2/_screenshots/image" + std::to_string(n) + ".png";
    if (!kite_test::ReadArgbPng(path, pixels, width, height)) return 0;
    return pixels[static_cast<size_t>(height / 2) * width + width / 2];
  }

  std::string sources;
  kite_test::TempDir folder;
  kite_test::TempDir home;
};

TEST_F(VindelsLogos, TheLogoFadesInAndAClickHandsOverToTheLoadingScreen) {
  make_program();
  if (HasFatalFailure()) return;
  child::Options options;
  options.program = program();
  options.arguments = {"--screenshot-at", "20", "--click-at", "30", "--screenshot-at", "90", "--close-after", "100"};
  options.environment = child::headless_environment(home.path());
  alarm(120);  // a run that never ends fails the test instead of hanging it
  const child::Result result = child::run("", home.path(), options);
  alarm(0);
  ASSERT_EQ(result.status, 0) << result.output;
  // The logo fading in from black (how far depends on how many frames a busy machine drew).
  const uint32_t fading = centre_of_screenshot(1);
  EXPECT_NE(fading, 0u) << "a first screenshot";
  EXPECT_LT((fading >> 16) & 0xFF, 255u) << std::hex << fading;
  EXPECT_EQ(fading & 0xFFFF, 0u) << std::hex << fading << ": nothing but the red logo over black";
  const uint32_t after = centre_of_screenshot(2);
  EXPECT_NE(after, 0u) << "a second screenshot";
  // The loading screen or, on a fast machine, the main menu after it: no longer red over black.
  EXPECT_NE(after & 0xFFFF, 0u) << std::hex << after << ": the logo is gone";
}

}  // namespace
