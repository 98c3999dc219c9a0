// A surface's content version names what its pixels hold: a copy that would write what is
// already there, a flip of two equal pictures and a lock only to read leave it; every real
// change gives a new one, and a flip takes the versions with the pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/FakeVideo.h"

namespace {

using namespace w32;

class SurfaceVersionTest : public ::testing::Test {
 protected:
  SurfaceVersionTest() {
    auto video = std::make_unique<plat::FakeVideo>();
    video->SetDesktopMode(8, 4, plat::kFormat8888);
    plat::InstallVideo(std::move(video));
    EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), IID_IDirectDraw7, nullptr), 0);
    EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    EXPECT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    EXPECT_EQ(primary_->GetAttachedSurface(&caps, &back_), DD_OK);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 8;
    desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    EXPECT_EQ(dd_->CreateSurface(&desc, &frame_, nullptr), DD_OK);
    Paint(frame_, 0x112233);
  }
  ~SurfaceVersionTest() override {
    frame_->Release();
    back_->Release();
    primary_->Release();
    dd_->Release();
    plat::InstallVideo(nullptr);
  }
  static void Paint(IDirectDrawSurface7* surface, uint32_t colour) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, &colour, 4);
    surface->Unlock(nullptr);
  }
  // The frame copied to the back buffer and shown, as a display presents with page flips.
  void Present() {
    ASSERT_EQ(back_->Blt(nullptr, frame_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  }

  IDirectDraw7* dd_ = nullptr;
  IDirectDrawSurface7* primary_ = nullptr;
  IDirectDrawSurface7* back_ = nullptr;
  IDirectDrawSurface7* frame_ = nullptr;
};

TEST_F(SurfaceVersionTest, AnUnchangedFrameLeavesThePrimarysVersionAndAChangedOneIsShown) {
  Present();
  Present();
  const uint64_t shown = primary_->ContentVersion();
  EXPECT_EQ(primary_->PixelAt(3, 2), 0x112233u);
  // Read, then presented again unchanged.
  DDSURFACEDESC2 desc{};
  desc.dwSize = kSurfaceDesc2Size;
  ASSERT_EQ(frame_->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  frame_->Unlock(nullptr);
  Present();
  Present();
  EXPECT_EQ(primary_->ContentVersion(), shown);
  // A changed frame reaches the primary, and the frame before stays behind in the back buffer.
  Paint(frame_, 0x445566);
  Present();
  EXPECT_NE(primary_->ContentVersion(), shown);
  EXPECT_EQ(primary_->PixelAt(3, 2), 0x445566u);
  EXPECT_EQ(back_->PixelAt(3, 2), 0x112233u);
  EXPECT_EQ(back_->ContentVersion(), shown) << "the version went with its pixels";
  Present();
  EXPECT_EQ(primary_->PixelAt(3, 2), 0x445566u);
  EXPECT_EQ(back_->PixelAt(3, 2), 0x445566u);
}

TEST_F(SurfaceVersionTest, ABlitOverWhatItsLastOneLeftIsSkippedOnlyWhenNothingChanged) {
  RECT part{2, 1, 6, 3};
  ASSERT_EQ(back_->Blt(&part, frame_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  const uint64_t after = back_->ContentVersion();
  ASSERT_EQ(back_->Blt(&part, frame_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(back_->ContentVersion(), after);
  // Written over through a lock: the same blit writes again.
  Paint(back_, 0x00FF00);
  ASSERT_EQ(back_->Blt(&part, frame_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(back_->PixelAt(3, 2), 0x112233u);
  EXPECT_EQ(back_->PixelAt(0, 0), 0x00FF00u);
  // Another part, or a source written through Pixels(), copies too.
  RECT other{0, 0, 4, 2};
  ASSERT_EQ(back_->Blt(&other, frame_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(back_->PixelAt(0, 0), 0x112233u);
  const uint32_t blue = 0x0000FF;
  std::memcpy(frame_->Pixels(), &blue, 4);
  ASSERT_EQ(back_->Blt(&other, frame_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(back_->PixelAt(0, 0), 0x0000FFu);
}

}  // namespace
