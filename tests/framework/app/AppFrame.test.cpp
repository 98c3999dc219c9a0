// A whole application frame as the screen shows it: a widget draws fills, lines and images
// (plain, tinted, additive, stretched, mirrored, rotated, at a fractional place and through a
// rotated and scaled transform) through its drawing context into the screen image; the frame
// the application presents is read back from the primary surface in each display format.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "framework/app/Widget.h"
#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "support/GoldenImage.h"
#include "support/PrimaryFrame.h"

namespace {

using Kite::Color;
using Kite::Rect;

// Builds its two images once and draws them at fixed places, so the frame has the same pixels on
// every run, as the comparison with a stored image needs. The images are made for the given
// display.
class SceneWidget : public Kite::Widget {
 public:
  explicit SceneWidget(Kite::DDInterface* display) : sprite_(display), panel_(display) {
    std::vector<uint32_t> disc(40 * 40), gradient(64 * 48);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const double r = std::hypot(x - 19.5, y - 19.5);
        // Opaque within 12 pixels of the centre, then fading to nothing at 19: at r = 15.5 the
        // alpha is 3.5 / 7 * 254 = 127.
        const uint32_t a = r < 12 ? 255 : r < 19 ? static_cast<uint32_t>((19 - r) / 7 * 254) : 0;
        // Red grows with the column from 0x30 to 48 + 39 * 3 = 165, so the addition never carries
        // into the alpha byte.
        disc[y * 40 + x] = a << 24 | (0x3080C0 + static_cast<uint32_t>(x * 3) * 0x10000u);
      }
    // Red falls from 255 to 3 across the columns and green rises from 0 to 235 down the rows, so
    // both stay within their bytes.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) gradient[y * 64 + x] = 0xFF000000u | (255 - x * 4) << 16 | (y * 5) << 8 | 0x80;
    sprite_.SetPixels(disc.data(), 40, 40, true);
    panel_.SetPixels(gradient.data(), 64, 48, true);
  }

  void Draw(Kite::Graphics* g) override {
    g->SetColor(Color(24, 40, 72));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(250, 200, 40));
    g->FillRect(40, 40, 200, 120);
    // Half transparent: it blends with the yellow fill where they overlap, x 120 to 239 and y 90
    // to 159, and with the dark background elsewhere.
    g->SetColor(Color(40, 160, 255, 140));
    g->FillRect(120, 90, 200, 120);
    g->SetColor(Color(255, 255, 255));
    g->DrawRect(30, 30, 300, 200);
    g->DrawLine(20, 260, 380, 300);
    g->SetColor(Color(0, 200, 90, 160));
    g->DrawLine(20, 280, 120, 420);

    g->DrawImage(&panel_, 420, 30);
    g->DrawImage(&sprite_, 500, 30);
    // Tinting, draw mode and fast stretching stay set in the Graphics until changed, so each is
    // switched back after use; otherwise it would alter the images drawn later.
    g->SetTintImages(true);
    g->SetColor(Color(255, 120, 60));
    g->DrawImage(&sprite_, 550, 30);
    g->SetColor(Color(128, 128, 128, 200));
    g->DrawImage(&sprite_, 600, 30);
    g->SetTintImages(false);
    g->SetDrawMode(1);
    g->DrawImage(&sprite_, 650, 30);
    g->SetDrawMode(0);
    g->DrawImageMirrored(&sprite_, 700, 30, Rect(0, 0, 40, 40), true);
    g->DrawImageStretched(&sprite_, 420, 120, 120, 80);
    g->SetFastStretching(true);
    g->DrawImageStretched(&panel_, 560, 120, 100, 90);
    g->SetFastStretching(false);
    // Turns about (20, 20), the middle of the 40 x 40 sprite.
    g->DrawImageRotated(&sprite_, 680, 130, 0.7, 20, 20);
    g->DrawImageAt(&sprite_, 420.5f, 240.25f);
    Kite::AffineTransform2D turned;
    turned.Rotate(0.5f);
    // Equal factors keep the panel's shape: 64 x 48 becomes 96 x 72 before the turn is seen.
    turned.Scale(1.5f, 1.5f);
    g->DrawImageTransformAt(&panel_, turned, 560, 300);
  }

 private:
  Kite::DDImage sprite_, panel_;
};

struct Format {
  // Ends both the test's name and the expected image's file name, so it must be unique and hold
  // only characters gtest accepts in a parameter name.
  const char* name;
  plat::PixelFormat format;
};
// Names the case in CTest's list.
void PrintTo(const Format& format, std::ostream* os) { *os << format.name; }

class AppFrameTest : public kite_test::AppTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    auto video = std::make_unique<plat::FakeVideo>();
    video->SetDesktopMode(1024, 768, GetParam().format);
    // Must come before AppTest::SetUp: LoggingApp uses a FakeVideo that is already installed and
    // makes its own only when there is none, which would ignore the format under test.
    plat::InstallVideo(std::move(video));
    AppTest::SetUp();
  }

  std::vector<uint32_t> Frame() {
    return kite_test::PrimaryFrame(*app_->GetDDInterface(), app_->mMainWindow, 800, 600);
  }
};

TEST_P(AppFrameTest, TheWidgetsFrameReadsBackFromThePrimary) {
  ASSERT_NE(app_->GetDDInterface(), nullptr);
  ASSERT_FALSE(app_->Is3DAccelerated());
  SceneWidget scene(app_->GetDDInterface());
  scene.Resize(0, 0, 800, 600);
  app_->mWidgetManager->AddWidget(&scene);
  app_->mForcePresent = true;
  ASSERT_TRUE(app_->DrawFrame());
  // The scene is a local, so the manager must let go of it before the test ends. The frame is
  // already on the primary surface and can still be read back afterwards.
  app_->mWidgetManager->RemoveWidget(&scene);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", std::string("app_frame_") + GetParam().name,
                                       Frame().data(), 800, 600));
}

INSTANTIATE_TEST_SUITE_P(Formats, AppFrameTest,
                         ::testing::Values(Format{"8888", plat::kFormat8888}, Format{"565", plat::kFormat565},
                                           Format{"555", plat::kFormat555}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

}  // namespace
