// The choice that keeps a GL rasterising on the processor from drawing the window by accident:
// such a GL is passed over for the window's surface unless KITE_SOFTWARE_GL=1 asks for it. It
// is learnt without loading any GL into the program: from the device files where no card's GL
// can be had, else from a child process on the same X display.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/GlProbe.h"
#include "platform/sdl/SdlVideo.h"
#include "support/TempDir.h"
#include "support/XServer.h"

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

TEST(SoftwareGl, AGraphicsCardsGlIsPossibleOnlyWithARenderNodeOrNvidiasDevices) {
  struct Case {
    std::vector<std::string> files;
    const char* always_software;
    bool possible;
  };
  const Case cases[] = {
      {{}, nullptr, false},
      {{"dri/card0"}, nullptr, false},  // a display without a render node (a virtual machine's)
      {{"dri/card0", "dri/renderD128"}, nullptr, true},
      {{"nvidiactl", "nvidia0"}, nullptr, true},
      {{"dri/renderD128"}, "1", false},
      {{"dri/renderD128"}, "true", false},
      {{"dri/renderD128"}, "0", true},
      {{"dri/renderD128"}, "", true},
  };
  for (const Case& c : cases) {
    const kite_test::TempDir dev;
    ASSERT_EQ(mkdir((dev.path() + "/dri").c_str(), 0755), 0);
    std::string listed;
    for (const std::string& file : c.files) {
      std::ofstream(dev.path() + "/" + file);
      listed += file + " ";
    }
    SCOPED_TRACE(listed + "LIBGL_ALWAYS_SOFTWARE=" + (c.always_software ? c.always_software : "(unset)"));
    EXPECT_EQ(plat::HardwareGlPossible(dev.path(), c.always_software), c.possible);
  }
}

// On a display without a graphics card (Xvfb) the child finds the processor's GL, and the GL
// never reaches this process.
TEST(SoftwareGl, TheGlsNameIsLearntInAChildThatLeavesNothingLoadedHere) {
  const kite_test::XServer x(64, 64, false);
  if (!x.running()) GTEST_SKIP() << x.error();
  const std::string name = plat::GlxRendererInChild(x.display(), 20000);
  EXPECT_TRUE(plat::IsSoftwareGlName(name)) << "GL_RENDERER \"" << name << "\"";
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    for (const char* library : {"libLLVM", "libgallium", "_dri.so", "libGLX_mesa", "libGL.so"})
      EXPECT_EQ(line.find(library), std::string::npos) << line;
  }
  EXPECT_EQ(plat::GlxRendererInChild(":no-such-display", 20000), "") << "no X display, no name";
}

}  // namespace
