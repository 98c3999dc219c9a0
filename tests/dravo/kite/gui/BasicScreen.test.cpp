/*
 * Screens are pushed and popped on a real ScreenSystem here, with no window and no run loop: a
 * test queues requests, calls update() to have them carried out, and then looks at the screens,
 * the widget manager or the pixels drawn into a 64 by 48 memory image. The fixture writes a small
 * skin and loads it before the test body runs, so a screen finds its size and background by its
 * key. Helper screens count the Enter and Escape calls that reach them and can hand out a push
 * effect that counts its own steps.
 */
#include "dravo/kite/gui/BasicScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticImage.h"
#include "framework/app/ResourceManager.h"
#include "support/TableResources.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/sdl/Messages.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"

namespace dravo {
namespace kite {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Gives an image whose pixels all hold one value, with alpha in the top byte: 0xFF3080C0 is opaque
// with a green of 0x80.
Kite::MemoryImage filled(int w, int h, uint32_t pixel) {
  Kite::MemoryImage image;
  const std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, pixel);
  image.SetPixels(pixels.data(), w, h, true);
  return image;
}

// An effect that runs for a set number of updates. With 2 steps the first update() returns 1 < 2,
// true, to go on, and the second returns 2 < 2, false, to finish.
class CountingEffect : public PushScreenEffect {
 public:
  CountingEffect(BasicScreen& screen, int steps) : PushScreenEffect(screen), steps_(steps) {}
  void start() override { ++started; }
  bool update() override {
    ++updates;
    return updates < steps_;
  }
  void end() override { ++ended; }
  int started = 0;
  int updates = 0;
  int ended = 0;

 private:
  int steps_;
};

// Counts the Enter and Escape calls that reach the screen. With effect_steps left at 0 the screen
// has no push effect and shows at once.
class TestScreen : public BasicScreen {
 public:
  TestScreen(ScreenSystem& system, const std::string& name, int effect_steps = 0)
      : BasicScreen(system, name), effect_steps_(effect_steps) {}
  void on_enter_key() override { ++enters; }
  void on_escape_key() override { ++escapes; }
  boost::shared_ptr<PushScreenEffect> create_push_effect() override {
    if (effect_steps_ == 0) return {};
    effect = boost::shared_ptr<CountingEffect>(new CountingEffect(*this, effect_steps_));
    return effect;
  }
  int enters = 0;
  int escapes = 0;
  // Shared with the screen system, so the counters can still be read after push_effect() has
  // become empty.
  boost::shared_ptr<CountingEffect> effect;

 private:
  int effect_steps_;
};

// Takes key presses when told to.
class KeyTaker : public Control {
 public:
  using Control::Control;
  // Accepts each event offered, which leaves the decision to handle(): with takes off, a key press
  // is declined there and goes on to the screen.
  EventResult wants(events::Event&) override { return true; }
  EventResult handle(events::Event& e) override { return takes && dynamic_cast<KeyPressEvent*>(&e) != nullptr; }
  bool takes = false;
};

class BasicScreenTest : public ::testing::Test {
 protected:
  // The system is given the addresses of widgets_ and resources_, so both are declared before it:
  // they are built first and destroyed after it. The skin's files, the screen size and the images
  // are all set before create_and_load() reads them.
  BasicScreenTest() : widgets_(nullptr), system_(&widgets_, &resources_) {
    kite_test::WriteFile("skin.xml",
                         "<root>\n"
                         "  <under position=\"0; 0\" dimensions=\"64; 48\"/>\n"
                         "  <dialog position=\"0; 0\" dimensions=\"32; 20\"/>\n"
                         "</root>\n");
    Skin::set_skin_file("skin.xml");
    Skin::set_text_file("");
    Skin::set_screen_size(kWidth, kHeight);
    resources_.AddImage("Common", "root/under/background", &under_background_);
    resources_.AddImage("Common", "root/dialog/background", &dialog_background_);
    Skin::create_and_load(&resources_, "Common");
  }
  // Runs before any member is destroyed, so the skin goes while the resource table and the images
  // it was loaded from still exist.
  ~BasicScreenTest() override { Skin::destroy(); }

  // Draws the widgets once on fresh opaque black, apart from widgets_.mImage, and copies the
  // pixels out before the local image is gone.
  std::vector<uint32_t> draw() {
    Kite::MemoryImage image = filled(kWidth, kHeight, 0xFF000000u);
    Kite::Graphics g(&image);
    widgets_.DrawWidgetsTo(&g);
    return std::vector<uint32_t>(image.GetPixels(), image.GetPixels() + kWidth * kHeight);
  }

  kite_test::InTempFolder folder_;
  kite_test::TableResources resources_;
  Kite::MemoryImage under_background_ = filled(kWidth, kHeight, 0xFF3080C0u);
  Kite::MemoryImage dialog_background_ = filled(16, 10, 0xFFE0C020u);
  Kite::WidgetManager widgets_;
  ScreenSystem system_;
};

TEST_F(BasicScreenTest, DimmersGetLighterWithEachModalScreen) {
  TestScreen first(system_, "root/dialog");
  // The dim is the dimmer's alpha over 255. With no modal screen up it is 128; with one up the
  // next screen gets 64, though it is never pushed itself.
  EXPECT_EQ(first.dim(), 128 / 255.f);
  system_.request_push_modal_screen(first);
  system_.update();
  EXPECT_EQ(system_.modal_count(), 1);
  TestScreen second(system_, "root/dialog");
  EXPECT_EQ(second.dim(), 64 / 255.f);
  second.set_dim(0.5f);
  // 0.5 of 255 is 127.5, which reads back as 128, so the alpha is rounded up here.
  EXPECT_EQ(second.dim(), 128 / 255.f);
  system_.request_pop_screen();
  system_.update();
  EXPECT_EQ(system_.modal_count(), 0);
}

TEST_F(BasicScreenTest, ADimImageShowsTheDimmersFillInAByteAPixel) {
  TestScreen screen(system_, "root/dialog");
  auto* dim = dynamic_cast<Kite::MemoryImage*>(screen.dimmer().image());
  ASSERT_NE(dim, nullptr);
  EXPECT_FALSE(dim->mBits);
  EXPECT_FALSE(dim->mColorIndices) << "nothing a pixel before the dimmer shows";
  system_.request_push_modal_screen(screen);
  system_.update();
  ASSERT_TRUE(screen.dimmer().is_visible());
  // The values go down, up to full, to nothing and up again, so a fill left over from the round
  // before would show.
  for (const int alpha : {128, 42, 255, 0, 64}) {
    screen.set_dim_alpha(alpha);
    // The screen-sized image cleared, then filled in the normal draw mode.
    Kite::MemoryImage plain;
    plain.Create(kWidth, kHeight);
    plain.Clear();
    // At alpha 0 the reference stays as Clear() left it, fully transparent.
    if (alpha > 0) plain.FillRect(Kite::Rect(0, 0, kWidth, kHeight), Kite::Color(0, 0, 0, alpha), 0);
    EXPECT_FALSE(dim->mBits) << alpha;
    ASSERT_TRUE(dim->mColorIndices) << alpha;
    ASSERT_EQ(dim->mWidth, kWidth);
    ASSERT_EQ(dim->mHeight, kHeight);
    // The pixels are read from a copy, so the reading cannot give the dimmer's own image the
    // 32-bit buffer that the next round checks for.
    Kite::MemoryImage shown(*dim);
    const std::vector<uint32_t> pixels(shown.GetPixels(), shown.GetPixels() + kWidth * kHeight);
    EXPECT_EQ(pixels, std::vector<uint32_t>(plain.GetPixels(), plain.GetPixels() + kWidth * kHeight)) << alpha;
    dim->UpdateAlphaFlags();
    plain.UpdateAlphaFlags();
    EXPECT_EQ(dim->mHasTrans, plain.mHasTrans) << alpha;
    EXPECT_EQ(dim->mHasAlpha, plain.mHasAlpha) << alpha;
  }
  const int changes = dim->mBitsChangedCount;
  screen.set_dim_alpha(10);
  EXPECT_GT(dim->mBitsChangedCount, changes) << "textures made of the old colour are made again";
}

TEST_F(BasicScreenTest, AModalScreenOverACoveredOne) {
  TestScreen under(system_, "root/under");
  TestScreen dialog(system_, "root/dialog");
  system_.request_push_screen(under);
  // Both requests wait for the one update() and are carried out in the order they were made, which
  // puts the dialog on top.
  system_.request_push_modal_screen(dialog);
  system_.update();
  EXPECT_TRUE(dialog.dimmer().is_visible());
  // (64 - 32) / 2 = 16 and (48 - 20) / 2 = 14, although the skin gives the dialog the position 0;
  // 0.
  EXPECT_EQ(dialog.control().position(), math::Point2<int>(16, 14));  // centred
  EXPECT_TRUE(under.is_active());
  const std::vector<uint32_t> pixels = draw();
  EXPECT_TRUE(
      kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/gui/expected", "modal_screen", pixels.data(), kWidth, kHeight));
  system_.request_pop_screen();
  system_.update();
  EXPECT_FALSE(widgets_.HasWidget(&dialog.control().widget()));
  EXPECT_FALSE(widgets_.HasWidget(&dialog.dimmer().widget()));
}

// A modal screen whose picture and dimmer change at every step and ask for their redraw.
class AnimatingScreen : public TestScreen {
 public:
  using TestScreen::TestScreen;
  // The alpha is 96 at each step, so the picture should stay the same however often it is drawn;
  // this is what allows the comparison with a single draw() later.
  void update() override {
    TestScreen::update();
    set_dim_alpha(96);
    control().request_redraw();
  }
};

TEST_F(BasicScreenTest, AScreenAtRestIsNotDrawnAgainOneThatAnimatesIsDrawnAtEveryUpdate) {
  Kite::MemoryImage screen_image = filled(kWidth, kHeight, 0xFF000000u);
  widgets_.mImage = &screen_image;
  // One turn of the loop. The result says whether anything was drawn, and is added up below as 0
  // or 1.
  const auto step = [this] {
    system_.update();
    widgets_.UpdateFrame();
    return widgets_.DrawWidgets();
  };
  TestScreen resting(system_, "root/under");
  system_.request_push_screen(resting);
  // This step uses up the drawing that the push itself causes, so the 50 steps after it measure
  // only the screen at rest.
  EXPECT_TRUE(step()) << "a new screen is drawn";
  int drawn = 0;
  for (int i = 0; i < 50; ++i) drawn += step();
  EXPECT_EQ(drawn, 0) << "a screen at rest draws nothing";

  AnimatingScreen animating(system_, "root/dialog");
  system_.request_push_modal_screen(animating);
  drawn = 0;
  for (int i = 0; i < 50; ++i) drawn += step();
  EXPECT_EQ(drawn, 50) << "a screen that animates is drawn at every update";
  // What lies under the animated screen is drawn again before it each time: its dimmer does
  // not fall again and again on its own last picture.
  const std::vector<uint32_t> once = draw();
  // An alpha of 96 keeps 159/255 of what lies below, about 62 percent. Laid on its own result 50
  // times, the dimmer would leave almost black instead of the single pass that draw() gives.
  EXPECT_EQ(std::vector<uint32_t>(screen_image.GetPixels(), screen_image.GetPixels() + kWidth * kHeight), once);
  // The manager points at a local image, so the pointer is cleared before that image goes out of
  // scope.
  widgets_.mImage = nullptr;
  system_.request_pop_screen();
  system_.update();
}

TEST_F(BasicScreenTest, APushEffectHidesTheScreenUntilItEnds) {
  TestScreen screen(system_, "root/under", 2);
  system_.request_push_screen(screen);
  system_.update();
  ASSERT_TRUE(screen.effect);
  EXPECT_EQ(screen.effect->started, 1);
  EXPECT_TRUE(screen.effect->is_running());
  EXPECT_FALSE(screen.control().is_visible());
  // The effect advances only after it has been drawn: two updates without a draw() leave its count
  // at 0.
  system_.update();
  system_.update();
  EXPECT_EQ(screen.effect->updates, 0);  // nothing drawn yet
  draw();
  system_.update();
  EXPECT_EQ(screen.effect->updates, 1);
  system_.update();
  EXPECT_EQ(screen.effect->updates, 1);
  EXPECT_EQ(screen.effect->ended, 0);
  draw();
  // The second step returns false, and the same update ends the effect, shows the screen and takes
  // the effect's control out of the widget manager.
  system_.update();
  EXPECT_EQ(screen.effect->updates, 2);
  EXPECT_EQ(screen.effect->ended, 1);
  EXPECT_FALSE(screen.effect->is_running());
  EXPECT_TRUE(screen.control().is_visible());
  EXPECT_FALSE(widgets_.HasWidget(&screen.push_effect_control().widget()));
}

TEST_F(BasicScreenTest, AnEffectCutShortByAScreenAboveEndsAsWell) {
  // Five steps and no draw() in this test, so the effect cannot finish by itself: the single end()
  // comes from the second push.
  TestScreen screen(system_, "root/under", 5);
  TestScreen above(system_, "root/dialog");
  system_.request_push_screen(screen);
  system_.update();
  ASSERT_TRUE(screen.effect);
  system_.request_push_screen(above);
  system_.update();
  EXPECT_EQ(screen.effect->ended, 1);
  EXPECT_FALSE(screen.effect->is_running());
  EXPECT_FALSE(screen.push_effect());
}

TEST_F(BasicScreenTest, EnterAndEscapeReachTheTopScreenWhenNoControlTookThem) {
  TestScreen screen(system_, "root/under");
  KeyTaker taker(&screen.control(), "");
  system_.request_push_screen(screen);
  system_.update();
  // 13 and 27 are the virtual key codes of Enter and Escape.
  system_.on_window_message(w32::WM_KEYDOWN, 13, 0);
  system_.on_window_message(w32::WM_KEYDOWN, 27, 0);
  EXPECT_EQ(screen.enters, 1);
  EXPECT_EQ(screen.escapes, 1);
  taker.takes = true;
  system_.on_window_message(w32::WM_KEYDOWN, 13, 0);
  EXPECT_EQ(screen.enters, 1);
}

TEST_F(BasicScreenTest, ASnapshotOfAHiddenScreenShowsItsContent) {
  TestScreen screen(system_, "root/under");
  screen.hide();
  const std::unique_ptr<Kite::MemoryImage> shot = take_screen_snapshot(screen);
  ASSERT_EQ(shot->mWidth, kWidth);
  const uint32_t pixel = shot->GetPixels()[0];
  EXPECT_EQ(pixel >> 24, 0xFFu);
  // 0x80 is the green of the background 0xFF3080C0, with 1 allowed for rounding.
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x80, 1);
  EXPECT_FALSE(screen.control().is_visible());
}

// A host whose display draws in 3-D.
class ThreeDHost : public Kite::ImageHost {
 public:
  bool Is3DAccelerated() const override { return true; }
};

TEST_F(BasicScreenTest, InThreeDASnapshotKeepsItsPixelsOnlyUntilItsTexturesHoldThem) {
  TestScreen screen(system_, "root/under");
  const std::unique_ptr<Kite::MemoryImage> plain = take_screen_snapshot(screen);
  EXPECT_FALSE(plain->mPurgeBits) << "drawn in software, it keeps them";
  ThreeDHost host;
  Kite::ImageHost* const before = Kite::GetImageHost();
  Kite::SetImageHost(&host);
  const std::unique_ptr<Kite::MemoryImage> shot = take_screen_snapshot(screen);
  // The host is a global that points at a local, so the old one is put back before any check can
  // leave the test early.
  Kite::SetImageHost(before);
  EXPECT_TRUE(shot->mPurgeBits);
  ASSERT_TRUE(shot->mBits) << "not before";
  EXPECT_EQ(shot->mBits[0], plain->mBits[0]);
}

TEST_F(BasicScreenTest, NameAndSizeComeFromTheSkin) {
  TestScreen screen(system_, "root/dialog");
  EXPECT_EQ(screen.name(), "root/dialog");
  EXPECT_EQ(screen.size(), math::Dimensions2<int>(32, 20));
}

}  // namespace
}  // namespace kite
}  // namespace dravo
