/*
 * Runs the logo screen and the loading screen against a small skin and solid-colour images made in
 * memory, then checks their callbacks, fade values and drawn pixels. A test first loads the skin,
 * then builds a screen, requests its push and calls update, because a requested push or pop is
 * carried out by the next update. The shared counter done records how often a screen reports its
 * end. The last test follows ownership from a slot, through the list of left screens, to
 * collection.
 */
#include "game/frontend/StartScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/ImageFont.h"
#include "game/frontend/ScreenSlot.h"
#include "support/GoldenImage.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;

void write_png(const std::string& path, uint32_t argb) {
  const std::vector<uint32_t> pixels(16, argb);
  kite_test::WriteArgbPng(path, pixels.data(), 4, 4);
}

// Frames of 10 x 10 in one row, frame k of red 20 k.
std::unique_ptr<Kite::MemoryImage> progress_sheet(int frames) {
  // A frame has 10 x 10 = 100 pixels; five frames make a sheet 50 wide and 10 high.
  std::vector<uint32_t> pixels(static_cast<size_t>(frames) * 100);
  // x / 10 is the frame number, so x = 42 lies in frame 4 and gets red 80 (0x50). Red stays inside
  // its byte up to frame 12 (240); a fourteenth frame would spill into alpha.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < frames * 10; ++x) pixels[y * frames * 10 + x] = 0xFF000000u | (20u * (x / 10)) << 16;
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->SetPixels(pixels.data(), frames * 10, 10, true);
  image->mNumCols = frames;
  return image;
}

class StartScreensTest : public ScreenAppFixture {
 protected:
  // The images are registered as raw pointers and stay owned by the fixture. Member initialisers
  // run before this body, so the images declared further down already exist here.
  StartScreensTest() {
    resources.AddImage("Loading", "root/loading/background", background.get());
    resources.AddImage("Loading", "root/loading/progress", sheet.get());
    resources.AddFont("Loading", "root/loading/font", font.get());
    // Four names share one image, which gives the "Common" group several entries to load.
    for (int i = 0; i < 4; ++i) resources.AddImage("Common", "piece" + std::to_string(i), piece.get());
  }
  // The logos argument is an XML fragment placed ahead of the loading element; left empty, the
  // skin has no logo element at all.
  void load(const std::string& logos = "") {
    load_skin("<root>" + logos +
                  "<loading><progress position=\"100, 200\"/><text position=\"400, 300\"/></loading></root>",
              "<root><loading text=\"LOADING\"/></root>");
  }

  std::unique_ptr<Kite::MemoryImage> background = kite_test::SolidImage(800, 600, 0xFF0000FFu);
  std::unique_ptr<Kite::MemoryImage> sheet = progress_sheet(5);
  std::unique_ptr<Kite::MemoryImage> piece = kite_test::SolidImage(2, 2, 0xFFFFFFFFu);
  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
  int done = 0;
};

TEST_F(StartScreensTest, LogosAreFoundUnderTheirPathWithTheImageSuffixesOrAsAMovie) {
  load();
  write_png("shot.png", 0xFFFF0000u);
  write_png("named.png", 0xFF00FF00u);
  write_png("photo.jpg.png", 0xFF00FF00u);  // not a ".jpg": tried as "photo" + ".png" only
  kite_test::WriteFile("movie.swf", "FWS");
  struct Case {
    const char* path;
    const char* found;
  };
  // "named" has no suffix and is found as named.png, while "movie" has only a .swf to match.
  const Case cases[] = {{"shot.png", "image"}, {"named", "image"}, {"movie", "movie"}, {"missing", "none"}};
  for (const Case& c : cases) {
    boost::shared_ptr<dravo::kite::LogoFaderObject> logo = probe_logo_file(*app, c.path);
    // A null result means nothing was found; a logo that is not the image type counts as a movie.
    const char* found = !logo                                                                 ? "none"
                        : dynamic_cast<dravo::kite::ImageLogoFaderObject*>(logo.get()) ? "image"
                                                                                             : "movie";
    EXPECT_STREQ(found, c.found) << c.path;
  }
}

TEST_F(StartScreensTest, WithoutLogosTheSequenceEndsAtTheFirstUpdateAndOnlyOnce) {
  write_png("maker.png", 0xFFFF0000u);
  load("<logo><publisher_large/><developer_large path=\"nowhere\"/></logo>");
  LogoScreen none(*app, [this] { ++done; });
  EXPECT_EQ(none.logo_count(), 0u) << "a key without a path, a path without a file";
  screens().request_push_screen(none);
  screens().update();
  EXPECT_EQ(done, 1);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(done, 1) << "the base reports the end at every update; the screen acts once";

  // Loading again replaces the skin's logo entry, and this time the path leads to maker.png. The
  // screen is not pushed, since the count is already known after construction.
  load("<logo><publisher2_large path=\"maker\"/></logo>");
  LogoScreen one(*app, [this] { ++done; });
  EXPECT_EQ(one.logo_count(), 1u);
}

TEST_F(StartScreensTest, TheLoadingScreenFadesInOverSevenDrawnStepsAndLoadsCommon) {
  load();
  LS loading(*app, [this] { ++done; });
  screens().request_push_screen(loading);
  screens().update();
  // The first update carries out the push; this further one shows that updates without drawing
  // leave the fade at 0.
  screens().update();
  EXPECT_EQ(loading.fade(), 0.0f) << "no frame was drawn";
  std::vector<float> fades;
  for (int i = 0; i < 7; ++i) {
    frame();
    fades.push_back(loading.fade());
  }
  // Three frames give 0.495 in the half-fade test, or 0.165 a frame: six make 0.99, still below 1,
  // and the seventh reaches the cap.
  EXPECT_LT(fades[5], 1.0f);
  EXPECT_EQ(fades[6], 1.0f);
  EXPECT_EQ(resources.loaded_count(), resources.total_count());
  draw();
  EXPECT_TRUE(near_colour(pixel(400, 100), 0xFF0000FFu)) << "the background, opaque";
  // The progress image starts at (100, 200), so this pixel lies inside its 10 x 10 frame.
  EXPECT_TRUE(near_colour(pixel(105, 205), 0xFF500000u)) << "the progress at its end shows the last frame (red 4 x 20)";
  EXPECT_EQ(loading.progress(), 1.0f);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(done, 1);
}

TEST_F(StartScreensTest, TheLoadingScreenAtHalfFade) {
  load();
  LS loading(*app, [this] { ++done; });
  screens().request_push_screen(loading);
  screens().update();
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_NEAR(loading.fade(), 0.495f, 1e-4);
  draw();
  // Blue at alpha 126 over black.
  EXPECT_NEAR(static_cast<int>(pixel(400, 100) & 0xFF), 126, 1);
  // 80 x 126 / 255 gives 39 in integer arithmetic; the progress picture fades together with the
  // background.
  EXPECT_NEAR(static_cast<int>((pixel(105, 205) >> 16) & 0xFF), 0x50 * 126 / 255, 1);
}

TEST_F(StartScreensTest, ScreensLeaveTheirSlotsAndGoOnceTheStackLetThemGo) {
  load();
  ScreenSlot slot;
  // The screen is given the slot's address and the slot then takes ownership, so the raw pointer
  // serves only for the push.
  LS* loading = new LS(*app, [this] { ++done; }, &slot);
  slot.store(std::unique_ptr<dravo::screens::Screen>(loading));
  screens().request_push_screen(*loading);
  screens().update();
  screens().request_pop_screen();
  screens().update();
  EXPECT_EQ(slot.get(), nullptr);
  // Popping empties the slot but does not yet destroy the screen, which must survive the stack's
  // own work on it; collecting afterwards drops it.
  EXPECT_EQ(left_screen_count(), 1u) << "kept while the stack popped it";
  collect_left_screens();
  EXPECT_EQ(left_screen_count(), 0u);
}

}  // namespace
}  // namespace frontend_test
