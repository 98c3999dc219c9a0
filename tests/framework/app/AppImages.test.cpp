// The application's shared images: one slot per name and variant without regard to case,
// deleted at the update after the last handle goes, and waited for while another thread
// loads them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "AppFixture.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/MemoryImage.h"
#include "support/GoldenImage.h"

namespace {

using kite_test::AppTest;

TEST_F(AppTest, SharedImagesByNameWithoutCaseUntilTheNextUpdateAfterTheLastHandle) {
  mkdir("images", 0755);
  const uint32_t pixels[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  ASSERT_TRUE(kite_test::WriteArgbPng("images/a.png", pixels, 2, 2));
  bool created = false;
  Kite::SharedImageHandle first = app_->GetSharedImage("images/a.png", "", &created);
  EXPECT_TRUE(created);
  ASSERT_NE(first.GetImage(), nullptr);
  Kite::SharedImageHandle second = app_->GetSharedImage("IMAGES/A.PNG", "", &created);
  EXPECT_FALSE(created) << "one slot, loaded once";
  EXPECT_EQ(second.GetImage(), first.GetImage());
  Kite::SharedImageHandle other = app_->GetSharedImage("images/a.png", "mirrored", &created);
  EXPECT_TRUE(created) << "another variant, another slot";
  Kite::SharedImageHandle blank = app_->GetSharedImage("!canvas", "");
  ASSERT_NE(blank.GetImage(), nullptr) << "an empty image for the caller to fill";
  EXPECT_EQ(blank.GetImage()->GetWidth(), 0);
  bool fontLoad = true;
  EXPECT_EQ(app_->GetSharedImage("images/missing.png", &fontLoad).GetImage(), nullptr) << "the fonts' form";
  EXPECT_EQ(Kite::GetFontHost(), app_.get());

  const size_t slots = app_->GetSharedImageCount();
  first.Release();
  second.Release();
  EXPECT_EQ(app_->GetSharedImageCount(), slots) << "kept until the next update";
  app_->UpdateWidgets();
  EXPECT_EQ(app_->GetSharedImageCount(), slots - 2) << "a.png and the missing file's empty slot";
  std::remove("images/a.png");
  rmdir("images");
}

TEST_F(AppTest, CopyImageRectTakesThePixelsFromTheRectanglesCorner) {
  Kite::MemoryImage source;
  source.Create(40, 40);
  uint32_t* pixels = source.GetPixels();
  // Red from the column, green from the row, in values the display's 16-bit format keeps.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t red = static_cast<uint32_t>((x & 31) << 3 | (x & 31) >> 2);
      const uint32_t green = static_cast<uint32_t>(y << 2 | y >> 4);
      pixels[y * 40 + x] = 0xFF000000u | red << 16 | green << 8;
    }
  }
  source.SignalBitsChanged();
  source.mNumRows = 2;
  source.mNumCols = 3;
  source.mAnimInfo = std::make_unique<Kite::AnimInfo>();
  source.mAnimInfo->mFrameMap = {0, 1, 0};
  std::unique_ptr<Kite::DDImage> copy(app_->CopyImageRect(&source, Kite::Rect(10, 20, 8, 6)));
  ASSERT_EQ(copy->GetWidth(), 8);
  ASSERT_EQ(copy->GetHeight(), 6);
  const uint32_t* copied = copy->GetPixels();
  // The copy lives in the display's format: its top five bits of red and six of green name
  // the source pixel.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(copied[y * 8 + x] >> 19 & 31, static_cast<uint32_t>(10 + x)) << x << ", " << y;
      ASSERT_EQ(copied[y * 8 + x] >> 10 & 63, static_cast<uint32_t>(20 + y)) << x << ", " << y;
    }
  }
  EXPECT_EQ(copy->mNumRows, 2);
  EXPECT_EQ(copy->mNumCols, 3);
  ASSERT_NE(copy->mAnimInfo, nullptr);
  EXPECT_NE(copy->mAnimInfo.get(), source.mAnimInfo.get());
  EXPECT_EQ(copy->mAnimInfo->mFrameMap, source.mAnimInfo->mFrameMap);
  std::unique_ptr<Kite::DDImage> whole(app_->CopyImage(&source));
  EXPECT_EQ(whole->GetPixels()[39 * 40 + 39] >> 10 & 63, 39u);
}

// Every memory image registers with the application while it lives, and the image-wide walks
// reach it.
TEST_F(AppTest, ImagesRegisterAndTheWalksReachThem) {
  const size_t before = app_->GetImageCount();
  {
    Kite::MemoryImage image;
    image.Create(2, 2);
    EXPECT_EQ(app_->GetImageCount(), before + 1);
    image.mWantPal = true;
    app_->ReleaseImageBits();
    EXPECT_NE(image.mColorTable, nullptr) << "the pending palettise hint ran";
    image.GetDisplayFormatData(nullptr);
    app_->DeleteImageExtraBuffers();
    EXPECT_EQ(image.mNativeAlphaData, nullptr);
  }
  EXPECT_EQ(app_->GetImageCount(), before);
}

// An application whose loading takes a while, so that a second caller comes while it runs.
class SlowLoadingApp : public Kite::KiteAppBase {
 public:
  Kite::Image* LoadImage(const std::string& fileName, bool commitBits) override {
    loading = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ++loads;
    auto* image = new Kite::MemoryImage();
    image->Create(1, 1);
    return image;
  }
  std::atomic<bool> loading{false};
  std::atomic<int> loads{0};
};

TEST(AppImages, ASecondCallerWaitsForTheImageStillLoading) {
  plat::SetSdlWindowsEnabled(false);
  {
    SlowLoadingApp app;
    Kite::Image* seen[2] = {};
    std::thread first([&] { seen[0] = app.GetSharedImage("slow.png", "").GetImage(); });
    while (!app.loading) std::this_thread::yield();
    std::thread second([&] { seen[1] = app.GetSharedImage("SLOW.PNG", "").GetImage(); });
    first.join();
    second.join();
    EXPECT_NE(seen[1], nullptr) << "the second caller got the image, not an empty slot";
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(app.loads, 1);
  }
  plat::ResetWindowSystem();
}

// A font that outlives its application keeps the image of its shared slot, and deletes it with
// the slot when it lets go (no leak, no touch of the application that went).
class WatchedImage : public Kite::MemoryImage {
 public:
  explicit WatchedImage(bool* deleted) : deleted_(deleted) {}
  ~WatchedImage() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// Each image it loads says in the flag named by its file whether it was deleted.
class WatchingApp : public Kite::KiteAppBase {
 public:
  explicit WatchingApp(std::map<std::string, bool>* deleted) : deleted_(deleted) {}
  Kite::Image* LoadImage(const std::string& fileName, bool commitBits) override {
    auto* image = new WatchedImage(&(*deleted_)[fileName]);
    image->Create(2, 2);
    return image;
  }

 private:
  std::map<std::string, bool>* deleted_;
};

TEST(AppImages, ASlotStillHeldWhenTheApplicationGoesIsDeletedByItsLastHandle) {
  plat::SetSdlWindowsEnabled(false);
  std::map<std::string, bool> deleted;
  auto app = std::make_unique<WatchingApp>(&deleted);
  Kite::SharedImageHandle held = app->GetSharedImage("held.png", "");
  app->GetSharedImage("dropped.png", "");
  Kite::SharedImageHandle copy = held;
  app.reset();
  EXPECT_TRUE(deleted["dropped.png"]) << "an unused slot goes with the application";
  EXPECT_FALSE(deleted["held.png"]) << "a held slot stays";
  ASSERT_NE(held.GetImage(), nullptr);
  held.Release();
  EXPECT_FALSE(deleted["held.png"]) << "the copy still holds it";
  EXPECT_EQ(copy.GetImage()->GetWidth(), 2);
  copy.Release();
  EXPECT_TRUE(deleted["held.png"]) << "the last handle deleted it";
  plat::ResetWindowSystem();
}

}  // namespace
