// The device holds a scene's draws until EndScene, and a scene that repeats the last one over
// the target it left is found there instead of being drawn again; anything else that changes
// what would be drawn, or what it is drawn over, draws it.
#include <cstring>
#include <functional>
#include <string>

#include "DeviceFixture.h"
#include "framework/d3d/SoftwareDevice.h"

namespace kite_test {
namespace {

using namespace w32;

class HeldSceneTest : public DeviceTest {
 protected:
  void SetUp() override {
    Open(8, 8);
    texture_ = Texture(1, 1, {0xFF204080});
  }
  Kite::d3d::SoftwareDevice& Device() { return *static_cast<Kite::d3d::SoftwareDevice*>(device_); }
  // An opaque clear and a half-transparent textured quad over half the target.
  void Scene() {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    Fill(0xFF000000u | background_);
    device_->SetTexture(0, texture_);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    Blend(D3DBLEND_SRCALPHA, dest_blend_);
    ASSERT_EQ(Quad(quad_x_, 0, 4, 8, 0x80FFFFFF), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
  }
  void SetTexel(IDirectDrawSurface7* texture, uint32_t argb) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    ASSERT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    std::memcpy(desc.lpSurface, &argb, 4);
    texture->Unlock(nullptr);
  }
  // The first scene is drawn, the second drawn over its result to see that it changes nothing.
  void UntilKept() {
    for (int i = 0; i < 3; ++i) Scene();
    ASSERT_EQ(Device().ScenesKept(), 1);
  }

  IDirectDrawSurface7* texture_ = nullptr;
  uint32_t background_ = 0x102030;
  float quad_x_ = 0;
  DWORD dest_blend_ = D3DBLEND_INVSRCALPHA;
};

TEST_F(HeldSceneTest, ARepeatedSceneIsKeptAndItsPixelsStay) {
  ASSERT_EQ(device_->EndScene(), D3D_OK);  // the fixture's own scene, empty
  Scene();
  const uint32_t drawn = Rgb(1, 1), beside = Rgb(6, 1);
  EXPECT_NE(drawn, beside);
  const int before = Device().ScenesDrawn();
  for (int i = 0; i < 4; ++i) Scene();
  EXPECT_EQ(Device().ScenesDrawn() - before, 1) << "drawn once more to see that it changes nothing";
  EXPECT_EQ(Device().ScenesKept(), 3);
  EXPECT_EQ(Rgb(1, 1), drawn);
  EXPECT_EQ(Rgb(6, 1), beside);
}

TEST_F(HeldSceneTest, WhatChangesTheSceneOrItsTargetDrawsItAgain) {
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  IDirectDrawSurface7* other = Texture(1, 1, {0xFF204080});  // the same texels in another texture
  const struct {
    const char* what;
    std::function<void()> change;
    uint32_t at_1_1;  // what the scene then leaves at (1, 1)
  } cases[] = {
      {"texels", [&] { SetTexel(texture_, 0xFFFF0000); }, 0x881018},
      {"another texture", [&] { texture_ = other; }, 0x183058},
      {"a vertex", [&] { quad_x_ = 2; }, 0x102030},
      {"a clear colour", [&] { background_ = 0x000000; }, 0x102040},
      {"a blend factor", [&] { dest_blend_ = D3DBLEND_ONE; }, 0x204070},
      {"the viewport",
       [&] {
         D3DVIEWPORT7 left{0, 0, 4, 8, 0.0f, 1.0f};
         ASSERT_EQ(device_->SetViewport(&left), D3D_OK);
       },
       0x183058},
      {"a blit into the target",
       [&] {
         DDBLTFX fx{};
         fx.dwSize = sizeof(fx);
         fx.dwFillColor = 0x00FF00;
         RECT r{0, 0, 8, 8};
         ASSERT_EQ(target_->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
       },
       0x183058},
  };
  for (const auto& c : cases) {
    texture_ = textures_.front();
    SetTexel(texture_, 0xFF204080);
    background_ = 0x102030;
    quad_x_ = 0;
    dest_blend_ = D3DBLEND_INVSRCALPHA;
    UntilKept();
    const int drawn = Device().ScenesDrawn(), kept = Device().ScenesKept();
    c.change();
    Scene();
    EXPECT_EQ(Device().ScenesDrawn() - drawn, 1) << c.what;
    EXPECT_EQ(Device().ScenesKept(), kept) << c.what;
    EXPECT_EQ(Rgb(1, 1), c.at_1_1) << c.what << " " << std::hex << Rgb(1, 1);
    // Back in the device's hands: the next scene starts over.
    Device().Release();
    device_ = nullptr;
    ASSERT_EQ(d3d_->CreateDevice(IID_IDirect3DHALDevice, target_, &device_), 0);
  }
}

TEST_F(HeldSceneTest, ASceneThatChangesItsOwnResultIsDrawnEveryTime) {
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  Fill(0xFF000000);
  device_->SetTexture(0, nullptr);
  Blend(D3DBLEND_ONE, D3DBLEND_ONE);
  for (uint32_t n = 1; n <= 4; ++n) {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(Quad(0, 0, 8, 8, 0xFF101010), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(Rgb(3, 3), 0x101010 * n);
  }
  EXPECT_EQ(Device().ScenesKept(), 0);
}

// Only the rows a scene's draws reach are compared: a draw that changes a lone row or pixel at
// its vertices' edge, or at the target's, is still seen to change it.
TEST_F(HeldSceneTest, ASceneThatChangesOnlyARowOrAPixelOfItsOwnIsDrawnEveryTime) {
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  const struct {
    D3DPRIMITIVETYPE type;
    float x0, y0, x1, y1;  // a quad's corners, a line's ends, a point
    int px, py;            // a pixel it changes
  } cases[] = {{D3DPT_TRIANGLESTRIP, -0.5f, -0.5f, 7.5f, 0.5f, 4, 0},
               {D3DPT_TRIANGLESTRIP, 2.5f, 6.5f, 5.5f, 7.5f, 3, 7},
               {D3DPT_TRIANGLESTRIP, 1.5f, 3.2f, 4.5f, 4.1f, 2, 4},
               {D3DPT_LINELIST, 0.0f, 2.6f, 6.0f, 2.6f, 1, 3},
               {D3DPT_POINTLIST, 6.6f, 6.6f, 6.6f, 6.6f, 7, 7}};
  device_->SetTexture(0, nullptr);
  Blend(D3DBLEND_ONE, D3DBLEND_ONE);
  for (const auto& c : cases) {
    Fill(0xFF000000);
    const int kept = Device().ScenesKept();
    D3DTLVERTEX v[4] = {{c.x0, c.y0, 0, 1, 0xFF101010, 0, 0, 0},
                        {c.x0, c.y1, 0, 1, 0xFF101010, 0, 0, 0},
                        {c.x1, c.y0, 0, 1, 0xFF101010, 0, 0, 0},
                        {c.x1, c.y1, 0, 1, 0xFF101010, 0, 0, 0}};
    if (c.type == D3DPT_LINELIST) v[1] = v[3];
    const DWORD count = c.type == D3DPT_TRIANGLESTRIP ? 4 : c.type == D3DPT_LINELIST ? 2 : 1;
    for (uint32_t n = 1; n <= 4; ++n) {
      ASSERT_EQ(device_->BeginScene(), D3D_OK);
      ASSERT_EQ(device_->DrawPrimitive(c.type, D3DFVF_TLVERTEX, v, count, D3DDP_WAIT), D3D_OK);
      ASSERT_EQ(device_->EndScene(), D3D_OK);
      EXPECT_EQ(Rgb(c.px, c.py), 0x101010 * n) << c.type << " at " << c.px << "," << c.py;
    }
    EXPECT_EQ(Device().ScenesKept(), kept) << c.type << " at " << c.px << "," << c.py;
  }
}

TEST_F(HeldSceneTest, TwoScenesTakingTurnsAreCopiedOnceEachIsSeenToLeaveItsOwnPixels) {
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  device_->SetTexture(0, nullptr);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  // No clear: each scene leaves the other's half as it finds it.
  const auto scene = [&](char which) {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(which == 'A' ? Quad(0, 0, 4, 8, 0xFF0000AA) : Quad(4, 0, 4, 8, 0xFF00BB00), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
  };
  const struct {
    char scene;
    bool drawn;
    uint32_t right;  // what the target then holds at (6, 1); (1, 1) is always A's
  } steps[] = {
      {'A', true, 0},
      {'A', true, 0},
      {'A', false, 0},
      {'B', true, 0xBB00},
      {'B', true, 0xBB00},
      {'B', false, 0xBB00},
      // A over B's pixels does not give what A left before: drawn again until kept anew.
      {'A', true, 0xBB00},
      {'A', true, 0xBB00},
      {'A', false, 0xBB00},
      {'B', true, 0xBB00},
      {'A', true, 0xBB00},
      {'B', false, 0xBB00},
      {'A', false, 0xBB00},
      {'B', false, 0xBB00},
  };
  int step = 0;
  for (const auto& s : steps) {
    const int drawn = Device().ScenesDrawn();
    scene(s.scene);
    EXPECT_EQ(Device().ScenesDrawn() - drawn, s.drawn ? 1 : 0) << "step " << step;
    EXPECT_EQ(Rgb(1, 1), 0xAAu) << "step " << step;
    EXPECT_EQ(Rgb(6, 1), s.right) << "step " << step;
    ++step;
  }
  // Written between the turns: drawn again.
  Fill(0xFF000000);
  const int drawn = Device().ScenesDrawn();
  scene('A');
  EXPECT_EQ(Device().ScenesDrawn() - drawn, 1);
  EXPECT_EQ(Rgb(1, 1), 0xAAu);
  EXPECT_EQ(Rgb(6, 1), 0u);
}

TEST_F(HeldSceneTest, HeldDrawsAreDrawnBeforeTheirSurfacesAreUsedOtherwise) {
  // Still in the fixture's scene: a draw waits, then its texture changes and another draw follows.
  device_->SetTexture(0, texture_);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  ASSERT_EQ(Quad(0, 0, 4, 8, 0xFFFFFFFF), D3D_OK);
  SetTexel(texture_, 0xFFFF0000);
  ASSERT_EQ(Quad(4, 0, 4, 8, 0xFFFFFFFF), D3D_OK);
  // A lock of the target sees both.
  DDSURFACEDESC2 desc{};
  desc.dwSize = kSurfaceDesc2Size;
  ASSERT_EQ(target_->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  const auto* row = static_cast<const uint32_t*>(desc.lpSurface);
  EXPECT_EQ(row[1] & 0xFFFFFF, 0x204080u) << "drawn with the texels it was given";
  EXPECT_EQ(row[5] & 0xFFFFFF, 0xFF0000u);
  target_->Unlock(nullptr);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
}

}  // namespace
}  // namespace kite_test
