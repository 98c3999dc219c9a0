/*
 * Checks the 3-D test that settles whether the display may draw through Direct3D, the record it
 * keeps in the registry, the card lists it reads from files, and its image comparisons. Tests on
 * the fixture run a tester against a software display and count its BeginScene calls, which shows
 * whether the render tests ran or a stored record was used instead. Registry and device settings
 * outlive a single run, so a test that needs a fresh result switches to a new memory registry
 * first. The card-list and image tests need no display.
 */
#include "framework/graphics/D3DTester.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "framework/d3d/SoftwareDirect3D.h"
#include "framework/graphics/DisplayFixture.h"
#include "platform/base/Registry.h"
#include "support/TempDir.h"

namespace kite_test {
namespace {

using Kite::D3DTester;
using Kite::DDInterface;

class TesterTest : public DisplayTest {
 protected:
  TesterTest() {
    // Registry and device settings are shared by the whole process, so both are reset here;
    // otherwise a record stored by an earlier test could make a later one skip its render tests.
    plat::UseMemoryRegistry();
    Kite::d3d::SoftwareDeviceSettings() = Kite::d3d::DeviceSettings{};
    host_.registry_key = "Holvane\\Test\\";
    host_.wants_3d_test = true;
    host_.auto_3d = true;
  }

  // A test run on its own DirectDraw object, as the display's first Init makes it.
  std::unique_ptr<D3DTester> Run() {
    auto tester = std::make_unique<D3DTester>(&host_);
    // The two limits are in megabytes. The memory test below relies on them: its sums of 5, 7 and
    // 15 MB lie below, between and above 6 and 14.
    tester->mMinVidMemory = 6;
    tester->mRecVidMemory = 14;
    // Empties the log so that scenes_ counts the calls of this run alone.
    video_->TakeCallLog();
    tester->RunTest(window_, nullptr);
    scenes_ = CountCalls(video_->TakeCallLog(), "BeginScene");
    return tester;
  }
  void SetValue(const char* name, w32::DWORD type, const void* data, w32::DWORD size) {
    w32::HKEY key = nullptr;
    // RegOpenKeyExA does not create a missing key, so a Run that stored its record has to come
    // first. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(
        w32::RegOpenKeyExA(w32::HKEY_CURRENT_USER, "SOFTWARE\\Holvane\\Test\\Test3D", 0, w32::KEY_ALL_ACCESS, &key),
        w32::ERROR_SUCCESS);
    w32::RegSetValueExA(key, name, 0, type, static_cast<const w32::BYTE*>(data), size);
    w32::RegCloseKey(key);
  }
  void SetText(const char* name, const std::string& text) {
    // The size includes the terminating zero, as REG_SZ data requires.
    SetValue(name, w32::REG_SZ, text.c_str(), static_cast<w32::DWORD>(text.size() + 1));
  }
  void SetDword(const char* name, uint32_t value) { SetValue(name, w32::REG_DWORD, &value, 4); }

  // Scenes drawn by the latest Run: 5 when the render tests ran to the end, 0 when they were
  // skipped.
  int scenes_ = 0;
};

TEST_F(TesterTest, TheSoftwareDevicePassesAndAutomaticThreeDTurnsOn) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  ASSERT_NE(display_->GetTester(), nullptr);
  EXPECT_EQ(display_->GetTester()->mFailureReason, "");
  EXPECT_EQ(display_->GetTester()->mWarning, "");
  EXPECT_TRUE(display_->GetTester()->mResultsNew);
  EXPECT_EQ(host_.test_problems, 1);
  EXPECT_TRUE(display_->Is3D());
  EXPECT_TRUE(display_->GetScreenImage()->IsDirect3DTarget());
  EXPECT_EQ(display_->GetTester()->mDriverDesc, "Kite software display");
  EXPECT_GE(display_->GetTester()->mDriverYear, 2002);
  // The test runs once per display.
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_FALSE(display_->Run3DTest(window_));
}

TEST_F(TesterTest, AStoredPassSkipsTheRenderTestsOnlyOnTheSameMachineAndSettings) {
  auto first = Run();
  ASSERT_EQ(first->mFailureReason, "");
  EXPECT_EQ(scenes_, 5);
  // The rows share one record and build on each other: a retest rewrites it, so a row spoils a
  // good record left by the row before. Changing the order changes what is tested.
  const struct {
    const char* name;
    std::function<void()> change;
    bool retested;
  } cases[] = {
      {"unchanged", [] {}, false},
      {"version 1", [&] { SetDword("Version", 1); }, true},
      {"other minimum", [&] { SetDword("MinVidMemory", 7); }, true},
      {"other adapter", [&] { SetValue("DisplayGUID", w32::REG_BINARY, "0123456789abcdef", 16); }, true},
      {"warning stored", [&] { SetText("Warning", "Low video memory."); }, false},
  };
  for (const auto& c : cases) {
    c.change();
    auto tester = Run();
    EXPECT_EQ(scenes_ > 0, c.retested) << c.name;
    EXPECT_EQ(tester->mResultsNew, c.retested) << c.name;
    if (std::string(c.name) == "warning stored") {
      EXPECT_EQ(tester->mWarning, "Low video memory.");
    }
  }
  // Another run on the same record: the rewritten one is usable again.
  Run();
  EXPECT_EQ(scenes_, 0);
}

TEST_F(TesterTest, AStoredFailureReasonIsTestedAgain) {
  Run();
  SetText("FailureReason", "Alpha blend Not Supported");
  auto tester = Run();
  // Unlike a stored pass, a stored failure does not spare the render tests, so a repaired driver
  // gets another chance.
  EXPECT_EQ(scenes_, 5);
  EXPECT_EQ(tester->mFailureReason, "");
  // The tests ran again, yet the results do not count as new here. mResultsNew therefore cannot
  // serve as a sign that scenes were drawn.
  EXPECT_FALSE(tester->mResultsNew);
  Run();
  EXPECT_EQ(scenes_, 0) << "the new pass was stored";
}

TEST_F(TesterTest, VideoMemoryCountsTheDesktopsOwnSurface) {
  // 1024 x 768 x 32 bits of desktop are 3 MB.
  const struct {
    uint32_t total;
    const char* failure;
    const char* warning;
    int scenes;
  } cases[] = {
      {4u << 20, "", "Low video memory.", 5},  // 7 MB
      {2u << 20, "Not enough video memory.", "", 0},
      {12u << 20, "", "", 5},
  };
  for (const auto& c : cases) {
    // A new registry for each row, or the pass stored by the first row could stand in for a real
    // test.
    plat::UseMemoryRegistry();
    video_->SetVideoMemory(c.total);
    auto tester = Run();
    EXPECT_EQ(tester->mFailureReason, c.failure) << c.total;
    EXPECT_EQ(tester->mWarning, c.warning) << c.total;
    EXPECT_EQ(scenes_, c.scenes) << c.total;
  }
}

TEST_F(TesterTest, ProblemsOfTheDeviceBecomeReasonsAndWarnings) {
  video_->SetDesktopMode(1024, 768, plat::kFormat888);
  auto deep = Run();
  EXPECT_EQ(deep->mFailureReason, "Can't test 24-bit mode.");

  plat::UseMemoryRegistry();
  video_->SetDesktopMode(1024, 768, plat::kFormat8888);
  // With only the 16-bit alpha format on offer the test still passes, but with a warning and with
  // its textures switched away from 8888.
  Kite::d3d::SoftwareDeviceSettings().textureFormats = Kite::d3d::kOfferA4R4G4B4;
  auto narrow = Run();
  EXPECT_EQ(narrow->mFailureReason, "");
  EXPECT_EQ(narrow->mWarning, "A8R8G8B8 texture format not supported.");
  EXPECT_FALSE(Kite::gTestTexturesAre8888);
  EXPECT_EQ(scenes_, 5);

  // The run before passed and stored its record, which would let this one skip the format check.
  plat::UseMemoryRegistry();
  Kite::d3d::SoftwareDeviceSettings().textureFormats = Kite::d3d::kOfferR5G6B5;
  EXPECT_EQ(Run()->mFailureReason, "A4R4G4B4 and A8R8G8B8 texture formats not supported.");

  plat::UseMemoryRegistry();
  // The full set of formats comes back first, so that the failing CreateDevice is the sole reason
  // for the result.
  Kite::d3d::SoftwareDeviceSettings() = Kite::d3d::DeviceSettings{};
  video_->FailCall("CreateDevice", w32::DDERR_OUTOFVIDEOMEMORY, 1);
  EXPECT_EQ(Run()->mFailureReason, "DXError - CreateDevice: DDERR_OUTOFVIDEOMEMORY");
}

TEST_F(TesterTest, AWarningOfANewTestKeepsThreeDOff) {
  video_->SetVideoMemory(4u << 20);
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_EQ(display_->GetTester()->mWarning, "Low video memory.");
  // The host asks for automatic 3-D, and 7 MB is enough to pass, but a warning from a fresh test
  // is enough to leave 3-D off.
  EXPECT_FALSE(display_->Is3D());
}

TEST_F(TesterTest, WithoutDirectDrawCreateExThreeDStaysOff) {
  plat::RegisterDirectDrawModule(true);
  // The display is built anew after the module has changed, so that it starts out without
  // DirectDrawCreateEx.
  display_ = std::make_unique<DDInterface>(&host_);
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_EQ(display_->GetTester()->mFailureReason, "No DirectDrawCreateEx");
  EXPECT_FALSE(display_->Is3D());
  plat::RegisterDirectDrawModule();
}

TEST(VideoHardwareLists, RefusedSupportedAndTheDriverYearDecide) {
  TempDir dir;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  // The lists are opened by bare file name, so the test works in a directory of its own and goes
  // back at the end.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Without files the built-in lists and the driver year decide: the same Savage4 is refused for
  // 2001 and for an unknown year 0, and accepted from 2002. A refused entry outweighs both a
  // supported entry and a recent year. Entries are trimmed and match any part of the card's name,
  // whatever the case: "  Voodoo " hits "3dfx Voodoo3".
  const struct {
    const char* refused;  // null: no file
    const char* supported;
    int32_t year;
    const char* card;
    bool expected;
  } cases[] = {
      {nullptr, nullptr, 2001, "ATI Rage Pro", true},
      {nullptr, nullptr, 2001, "S3 Savage4", false},
      {nullptr, nullptr, 2002, "S3 Savage4", true},
      {nullptr, nullptr, 0, "S3 Savage4", false},
      {nullptr, nullptr, 2001, "NVIDIA RIVA TNT2", true},
      {nullptr, nullptr, 2001, "Matisse", false},
      {"  Voodoo \n", "3dfx voodoo3\n", 2005, "3dfx Voodoo3", false},
      {nullptr, "", 2005, "NVIDIA GeForce2", false},
      {nullptr, "\n\n  geforce\t\r\n", 1999, "NVIDIA GeForce2", true},
  };
  for (const auto& c : cases) {
    // Files of the previous row must go, since a null entry stands for an absent file.
    std::remove("vhwb.dat");
    std::remove("vhw.dat");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tester reads it.
    if (c.refused) std::ofstream("vhwb.dat") << c.refused;
    if (c.supported) std::ofstream("vhw.dat") << c.supported;
    D3DTester tester(nullptr);
    tester.mDriverYear = c.year;
    EXPECT_EQ(tester.IsSupportedVideoCard(c.card), c.expected) << c.card << " " << c.year;
  }
  // A line longer than 3999 characters is read in pieces, each a line of its own.
  std::ofstream("vhw.dat") << std::string(3999, 'x') << "geforce\n";
  D3DTester tester(nullptr);
  EXPECT_TRUE(tester.IsSupportedVideoCard("NVIDIA GeForce2"));
  ASSERT_EQ(chdir(previous), 0);
}

TEST(TestImage, ComparisonsCountFarPixelsAndUniformity) {
  Kite::D3DTestImage image;
  image.Resize(64, 64);
  image.FillStripes();
  EXPECT_EQ(image.CountStripeErrors(62, 62, 0, 0), 0);
  // Compared one pixel off, all 10 x 10 = 100 pixels are wrong.
  EXPECT_EQ(image.CountStripeErrors(10, 10, 1, 0), 100);
  image.Fill(0xFF7F007F);
  // Starts at -1 so that a 0 proves the call wrote it.
  int32_t count = -1;
  // Red differs by one, 0x7F against 0x80, which still counts as the same colour. The return value
  // tells uniformity, while count holds the far pixels only.
  EXPECT_TRUE(image.CompareToColor(0x80007F, count, 10, 10));
  EXPECT_EQ(count, 0);
  image.Pixels()[5] = 0xFF8F007F;  // 16 away: near, yet not the same
  EXPECT_FALSE(image.CompareToColor(0x7F007F, count, 10, 10));
  EXPECT_EQ(count, 0);
  image.Pixels()[6] = 0xFF9F007F;  // 32 away: far
  image.CompareToColor(0x7F007F, count, 10, 10);
  // The count starts afresh in each call, and the pixel 16 away is still left out.
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace kite_test
