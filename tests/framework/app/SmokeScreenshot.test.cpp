// The developer key F11 in a real run: the smoke program on SDL's offscreen screen stops its
// bar, presses F11 and closes; the screenshot is the next number after those already there and
// holds the frame that was shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

namespace {

TEST(SmokeScreenshot, F11WritesTheNextNumberedScreenshotOfTheShownFrame) {
  kite_test::TempDir home;
  ASSERT_FALSE(home.path().empty());
  const std::string shots = home.path() + "/data/KiteSmoke/_screenshots";
  for (int i = 1; i <= 7; ++i) ASSERT_TRUE(kite_test::WriteFile(shots + "/image" + std::to_string(i) + ".png", "x"));

  child::Options options;
  options.program = KITE_SMOKE_PROGRAM;
  options.arguments = {"--screenshot-at", "30", "--close-after", "80"};
  options.environment = {"SDL_VIDEODRIVER=offscreen",
                         "SDL_AUDIODRIVER=dummy",
                         "SDL_VIDEO_GL_DRIVER=none",
                         "SDL_VIDEO_EGL_DRIVER=none",
                         "LSAN_OPTIONS=suppressions=" KITE_REPO_DIR "/tools/lsan-system.supp",
                         "XDG_DATA_HOME=" + home.path() + "/data",
                         "XDG_CONFIG_HOME=" + home.path() + "/config",
                         "XDG_RUNTIME_DIR=" + home.path() + "/run",
                         "HOME=" + home.path()};
  const child::Result result = child::run("", "", options);
  ASSERT_EQ(result.status, 0) << result.output;

  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(kite_test::ReadArgbPng(shots + "/image8.png", pixels, width, height)) << result.output;
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_TRUE(
      kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "smoke_screenshot", pixels.data(), width, height));
  struct stat st;
  EXPECT_NE(stat((shots + "/image9.png").c_str(), &st), 0) << "one key, one screenshot";
}

}  // namespace
