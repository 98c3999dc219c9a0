// The loading screen and the logo screen.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/kite/gui/LoadingScreen.h"
#include "dravo/kite/gui/LogoFaderScreen.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "framework/app/WidgetManager.h"
#include "platform/sdl/Messages.h"
#include "support/LogCapture.h"
#include "support/TableResources.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

// The screen system keeps pointers to the loader and the widget manager, so both are declared
// before it and outlive it. The image comes first of all because the loader hands it out.
class StartScreensTest : public kite_test::SkinFixture {
 protected:
  StartScreensTest() : widgets(nullptr), system(&widgets, &loader) {
    for (int i = 0; i < 3; ++i) loader.AddImage("Level", "image" + std::to_string(i), image.get());
    load("<root/>");
  }

  std::unique_ptr<Kite::MemoryImage> image = kite_test::SolidImage(2, 2, 0xFFFFFFFFu);
  kite_test::TableResourcesOf<ResourceManager> loader;
  Kite::WidgetManager widgets;
  ScreenSystem system;
};

// With a budget of 0 every update still loads one resource, so loading moves forward however small
// the budget. Finishing takes an update of its own after the last resource, and the done callback
// starts at the update after that.
TEST_F(StartScreensTest, ABudgetOfNothingLoadsOneResourceEachUpdate) {
  int done = 0;
  std::vector<float> progress;
  LoadingScreen loading(
      system, "Level", [&](Kite::Graphics*, float part) { progress.push_back(part); }, [&] { ++done; }, 0);
  system.request_push_screen(loading);
  std::vector<int> loaded;
  for (int i = 0; i < 3; ++i) {
    system.update();
    loaded.push_back(loader.loaded_count());
    // The progress callback here ignores its graphics, so a null pointer will do.
    loading.draw(nullptr);
  }
  EXPECT_EQ(loaded, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(progress, (std::vector<float>{1 / 3.f, 2 / 3.f, 1.f}));
  EXPECT_FALSE(loading.is_finished());
  // The fourth update finds nothing left and marks the screen finished without calling the done
  // callback yet.
  system.update();
  EXPECT_TRUE(loading.is_finished());
  EXPECT_EQ(done, 0);
  system.update();
  system.update();
  EXPECT_EQ(done, 2) << "at every update once finished";
  // Entering again must not reset the finished state or load the group a second time.
  loading.on_entered();
  EXPECT_EQ(loader.loaded_count(), 3) << "entered again, it does not start again";
}

TEST_F(StartScreensTest, ALoadedGroupFinishesAtOnce) {
  // Loading the group directly leaves the loader's count at 0, as checked below, so the screen
  // cannot judge by the counts that it is finished.
  ASSERT_TRUE(loader.LoadGroup("Level"));
  int done = 0;
  LoadingScreen loading(
      system, "Level", LoadingScreen::ProgressFunction(), [&] { ++done; }, 1000);
  system.request_push_screen(loading);
  system.update();
  EXPECT_TRUE(loading.is_finished()) << "nothing was left to load, whatever the counts";
  EXPECT_EQ(loader.loaded_count(), 0);
  system.update();
  EXPECT_EQ(done, 1);
}

TEST_F(StartScreensTest, AFailingResourceEndsTheLoading) {
  loader.AddFailingResource("Level", "broken");
  // Both callbacks are empty functions, which the screen has to accept.
  LoadingScreen loading(system, "Level", LoadingScreen::ProgressFunction(), boost::function<void()>(), 1000);
  system.request_push_screen(loading);
  // The failing update logs the error and returns normally. The exception comes at the next
  // update, carrying the loader's own error text.
  const std::string log = kite_test::CaptureLog([this] { system.update(); });
  EXPECT_NE(log.find("LoadingScreen(74)"), std::string::npos) << log;
  EXPECT_NE(log.find("dravo::kite::LoadingScreen::on_calculate"), std::string::npos) << log;
  try {
    system.update();
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to load resource: broken");
    EXPECT_EQ(loader.GetErrorText(), e.what());
  }
  // The three images before the broken resource were loaded, all within the one large budget.
  EXPECT_EQ(loader.loaded_count(), 3);
}

TEST_F(StartScreensTest, AResourceManagerOfAnotherKindIsRefused) {
  kite_test::TableResources plain;
  plain.AddImage("Level", "image", image.get());
  // The casts give both entries of the list one type. The constructor has to refuse a manager that
  // is not the GUI's own kind, and a null one as well.
  for (Kite::ResourceManager* resources :
       {static_cast<Kite::ResourceManager*>(&plain), static_cast<Kite::ResourceManager*>(nullptr)}) {
    ScreenSystem other(&widgets, resources);
    EXPECT_THROW(LoadingScreen(other, "Level", LoadingScreen::ProgressFunction(), boost::function<void()>(), 0),
                 std::invalid_argument);
  }
}

class LogoScreenTest : public StartScreensTest {
 protected:
  // One update and one drawn frame; the phase the frame was drawn in.
  int frame(LogoFaderScreen& logos) {
    system.update();
    // Read between the update and the draw because drawing may move on to the next phase. The last
    // frame of a logo thus counts for the phase it was drawn in, although the screen is idle once
    // that frame is done.
    const int phase = logos.phase();
    logos.draw(&canvas.graphics());
    return phase;
  }
  // The maker returns a unique_ptr, so release() hands the image over and the shared pointer
  // becomes its one owner.
  boost::shared_ptr<Kite::Image> logo_image{kite_test::SolidImage(4, 4, 0xFFFFFFFFu).release()};
  kite_test::Canvas canvas{800, 600};
};

TEST_F(LogoScreenTest, SixtyThreeFramesAPhase) {
  LogoFaderScreen logos(system);
  int done = 0;
  logos.set_on_done([&] { ++done; });
  logos.add_fader(boost::shared_ptr<LogoFaderObject>(new ImageLogoFaderObject(logo_image)));
  system.request_push_screen(logos);
  // One counter for each phase, 3 x 63 = 189 frames in all. The limit on frames[0] in the loop
  // below stops the test if the screen stays idle and never calls the done callback.
  std::vector<int> frames(4, 0);
  while (done == 0 && frames[0] < 1000) ++frames[frame(logos)];
  EXPECT_EQ(frames, (std::vector<int>{0, 63, 63, 63}));
  EXPECT_EQ(logos.phase(), LogoFaderScreen::kIdle);
  system.update();
  EXPECT_EQ(done, 2) << "again at the next update";
}

TEST_F(LogoScreenTest, AClickDuringTheFirstLogoEndsThemAll) {
  LogoFaderScreen logos(system);
  int done = 0;
  logos.set_on_done([&] { ++done; });
  for (int i = 0; i < 3; ++i) logos.add_fader(boost::shared_ptr<LogoFaderObject>(new ImageLogoFaderObject(logo_image)));
  system.request_push_screen(logos);
  // Ten frames are well short of 63, so the click arrives in the first phase of the first logo.
  for (int i = 0; i < 10; ++i) frame(logos);
  system.on_window_message(w32::WM_LBUTTONDOWN, 0, 0);
  // The callback runs while the message is handled, without waiting for an update, and the two
  // logos not yet shown are dropped too. The next frame then calls it again.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(logos.logo_count(), 0u);
  frame(logos);
  EXPECT_EQ(done, 2);
}

TEST_F(LogoScreenTest, ALogoAtHalfAlpha) {
  // Hides the fixture's image of the same name: this one has two colours, so the picture shows the
  // blending of each.
  auto logo_image =
      boost::shared_ptr<Kite::MemoryImage>(kite_test::BandedImage(16, 8, 0xFFF0A020u, 0xFF20A0F0u).release());
  kite_test::Canvas small(20, 12, 0xFF000000u);
  small.graphics().Translate(5, 5);  // logos are drawn straight at the image's corner
  ImageLogoFaderObject(logo_image).draw(&small.graphics(), 0.5f);
  EXPECT_TRUE(small.matches("logo_half_alpha"));

  FlashLogoFaderObject flash("data/logo.swf");
  EXPECT_FALSE(flash.is_loaded()) << "no Flash player: only the black fade";
  kite_test::Canvas white(800, 600, 0xFFFFFFFFu);
  // The fade is black laid over the picture: at alpha 1 the white stays as it was, and at 0 it is
  // fully covered.
  flash.draw(&white.graphics(), 1.0f);
  EXPECT_EQ(white.pixel(400, 300), 0xFFFFFFFFu);
  flash.draw(&white.graphics(), 0.0f);
  EXPECT_EQ(white.pixel(400, 300), 0xFF000000u);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
