// The choice that keeps a GL rasterising on the processor from drawing the window by accident:
// such a GL is passed over for the window's surface unless KITE_SOFTWARE_GL=1 asks for it.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlVideo.h"

namespace {

TEST(SoftwareGl, RenderersThatRasteriseOnTheProcessorArePassedOverUnlessAskedFor) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Gallium 0.4 on softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"GDI Generic software rasterizer", true},
      {"LAVAPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    EXPECT_EQ(plat::IsSoftwareGlName(c.renderer), c.software);
    EXPECT_EQ(plat::PassOverGl(c.renderer, nullptr), c.software) << "KITE_SOFTWARE_GL unset";
    EXPECT_EQ(plat::PassOverGl(c.renderer, "0"), c.software) << "KITE_SOFTWARE_GL=0";
    EXPECT_EQ(plat::PassOverGl(c.renderer, ""), c.software) << "KITE_SOFTWARE_GL empty";
    EXPECT_EQ(plat::PassOverGl(c.renderer, "yes"), c.software) << "only 1 keeps it";
    EXPECT_FALSE(plat::PassOverGl(c.renderer, "1")) << "KITE_SOFTWARE_GL=1 keeps every GL";
  }
}

}  // namespace
