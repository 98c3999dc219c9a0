// The application's small services: muting, the string table, message boxes in screen-saver
// mode with their error log, and opening links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "AppFixture.h"
#include "framework/app/DSoundManager.h"
#include "framework/app/MusicInterface.h"
#include "framework/common/DataFolders.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/LinkLauncher.h"
#include "platform/base/MessageBox.h"
#include "platform/sdl/Keys.h"
#include "support/LogCapture.h"

namespace {

using kite_test::AppTest;
using namespace w32;

// Three mutes stand after the calls below, two of them automatic. The first Unmute(true) leaves
// two, the second leaves one, and the third finds no automatic mute to lift, so mMuteCount stays
// at 1 until Unmute(false) takes away the player's own.
TEST_F(AppTest, AnAutomaticUnmuteLiftsOnlyAnAutomaticMute) {
  // The process id in the key keeps test processes that run side by side from reading each other's
  // value.
  app_->mRegistry.SetRegistryKey("KiteTests\\Mute" + std::to_string(getpid()));
  app_->Mute(true);
  app_->Mute(true);
  app_->Mute(false);
  app_->SaveSettings();
  // Neither 0 nor 1, so a read that stores nothing cannot pass for a saved answer.
  int saved = -1;
  EXPECT_TRUE(app_->mRegistry.ReadRegistryInt("Muted", &saved));
  EXPECT_EQ(saved, 1) << "the player's own mute is saved";
  app_->Unmute(true);
  EXPECT_TRUE(app_->IsMuted());
  app_->Unmute(true);
  app_->Unmute(true);  // none automatic left: nothing
  EXPECT_TRUE(app_->IsMuted());
  EXPECT_EQ(app_->mMuteCount, 1);
  app_->Unmute(false);
  EXPECT_FALSE(app_->IsMuted());
  app_->mRegistry.SetRegistryKey("");
}

// Remembers the last volume it was given. The start value of -1 is none the test sets, so a call
// that never arrives shows up as a mismatch.
class VolumeMusic : public Kite::MusicInterface {
 public:
  void SetVolume(double volume) override { volume_ = volume; }
  double volume_ = -1;
};

TEST_F(AppTest, VolumesReachTheSoundsAndTheMusicAndMutingSilencesBoth) {
  auto* sounds = dynamic_cast<Kite::DSoundManager*>(app_->GetSoundManager());
  ASSERT_NE(sounds, nullptr);
  auto* music = new VolumeMusic;
  // The application's pointer takes ownership here; the raw pointer is kept only to read volume_
  // and stays good as long as the application holds this object.
  app_->mMusicInterface.reset(music);
  app_->SetMusicVolume(0.5);
  app_->SetSfxVolume(0.25);
  EXPECT_EQ(music->volume_, 0.5);
  EXPECT_EQ(sounds->GetVolume(), 0.25);
  // Muting hands 0 to the music and the sounds but leaves the stored settings alone, and those are
  // what Unmute hands out again: 0.5 and 0.25.
  app_->Mute(true);
  EXPECT_EQ(music->volume_, 0.0);
  EXPECT_EQ(sounds->GetVolume(), 0.0);
  EXPECT_EQ(app_->GetMusicVolume(), 0.5) << "the player's volume is kept";
  app_->Unmute(true);
  EXPECT_EQ(music->volume_, 0.5);
  EXPECT_EQ(sounds->GetVolume(), 0.25);
  // Setting the master volume also changes what the effects volume reads back: 0.75 in place of
  // the 0.25 set above. The master volume itself is compared with the sound manager's own reading,
  // not with 0.75.
  app_->SetMasterVolume(0.75);
  EXPECT_EQ(app_->GetSfxVolume(), 0.75);
  EXPECT_DOUBLE_EQ(app_->GetMasterVolume(), sounds->GetMasterVolume());
  app_->PlaySound(12345);  // no such sound: nothing
  // An id below zero must be as harmless as an unknown one; there is nothing to check beyond the
  // call coming back.
  app_->PlaySoundPan(-1, 100);
}

TEST_F(AppTest, AFailedThreeDSwitchFallsBackToTwoD) {
  ASSERT_FALSE(app_->Is3DAccelerated());
  // The failure has to last for both switches below, since the second one is expected to fail as
  // well.
  app_->fake->FailCall("CreateDevice", w32::DDERR_OUTOFVIDEOMEMORY);  // no Direct3D device can be made
  app_->SwitchDisplayMode(true, true);
  EXPECT_FALSE(app_->Is3DAccelerated());
  // The flag records that a switch was asked for, even though the mode ended up where it began.
  EXPECT_TRUE(app_->m3DChanged);
  EXPECT_FALSE(app_->IsShutDown());
  // The widget manager keeps its own pointer to the screen image, so a switch has to hand it the
  // current one, or the widgets would draw on an image the display no longer uses.
  EXPECT_EQ(app_->mWidgetManager->mImage, app_->GetDDInterface()->GetScreenImage());
  app_->SwitchScreenMode(true, true, false);  // the same: only the 3-D wish, which fails again
  EXPECT_FALSE(app_->Is3DAccelerated());
  EXPECT_TRUE(app_->mWindowed);
}

TEST_F(AppTest, TheDeveloperKeyF8ShowsVideoStatsAndWithShiftSwitchesThreeD) {
  std::vector<plat::MessageBoxRequest> boxes;
  // The responder stands in for the player and writes into a local vector by reference, so it has
  // to be taken out before the test returns.
  plat::SetMessageBoxResponder([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  app_->fake->FailCall("CreateDevice", w32::DDERR_OUTOFVIDEOMEMORY);  // no Direct3D device can be made
  EXPECT_TRUE(app_->HandleDebugKey(VK_F8));
  // The Shift state is set by hand because no key message passes through the widget manager here;
  // HandleDebugKey finds it there and switches the mode where plain F8 shows the statistics.
  app_->mWidgetManager->mKeyDown[VK_SHIFT] = true;
  EXPECT_TRUE(app_->HandleDebugKey(VK_F8));
  app_->mWidgetManager->mKeyDown[VK_SHIFT] = false;
  plat::SetMessageBoxResponder(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Video Stats");
  // The sentence has 49 characters and the two line ends add 4, which makes the 53 compared. The
  // numbers that follow vary and are searched for piece by piece.
  EXPECT_EQ(boxes[0].text.substr(0, 53), "3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n");
  EXPECT_NE(boxes[0].text.find("\r\nNum Sounds: "), std::string::npos);
  // Without 3-D no image is held in textures, so a format's line shows a count and a size of zero.
  EXPECT_NE(boxes[0].text.find("\r\nR5G6B5: 0 - 0 KB\r\n"), std::string::npos);
  EXPECT_EQ(boxes[1].caption, "Mode Switch");
  EXPECT_EQ(boxes[1].text, "3D-Mode: OFF") << "3-D failed here and fell back";
  EXPECT_TRUE(app_->m3DChanged);
}

// No responder is set here, so the box has nobody to answer it; its caption and text must then
// turn up in the log captured while the key is handled.
TEST_F(AppTest, ABoxNobodyCouldSeeIsInTheLog) {
  const std::string log = kite_test::CaptureLog([&] { app_->HandleDebugKey(VK_F8); });
  EXPECT_NE(log.find("message box not shown: [Video Stats] 3D-Mode is Off"), std::string::npos) << log;
}

// Switching full screen on and off again re-creates the window and the display; a purged
// image whose pixels live only in its textures (3-D) or in its surface (2-D, kept on one)
// keeps its picture through both switches.
TEST_F(AppTest, APurgedImageKeepsItsPicturesThroughFullScreenAndBack) {
  const struct {
    const char* name;
    bool is_3d;
  } cases[] = {{"3-D", true}, {"2-D", false}};
  for (const auto& c : cases) {
    // Each case starts windowed: the fixture's window is, and the inner loop ends with the switch
    // back to a window.
    app_->SwitchDisplayMode(c.is_3d, true);
    ASSERT_EQ(app_->Is3DAccelerated(), c.is_3d) << c.name;
    Kite::DDImage image(app_->GetDDInterface());
    image.Create(8, 8);
    uint32_t* pixels = image.GetPixels();
    // Opaque, so 3-D keeps it in R5G6B5: channels that format holds exactly.
    for (uint32_t i = 0; i < 64; ++i)
      pixels[i] = 0xFF000000u | (i * 8 & 0xF8) << 16 | (i * 4) << 8 | (0xF8 - (i * 8 & 0xF8));
    // Pixel 1, for example, is 0xFF0804F0: red and blue are multiples of 8 and fit five bits,
    // green is a multiple of 4 and fits six. The copy is needed because PurgeBits drops the array
    // that pixels points to.
    const std::vector<uint32_t> picture(pixels, pixels + 64);
    image.SignalBitsChanged();
    image.mWantDDSurface = true;
    {
      // Drawing the image once is what makes the display's copy, in textures or on a surface.
      // Without it PurgeBits would have nowhere to leave the picture.
      Kite::Graphics g(app_->GetDDInterface()->GetScreenImage());
      g.DrawImage(&image, 0, 0);
    }
    image.PurgeBits();
    ASSERT_EQ(image.mBits, nullptr) << c.name << ": the picture lives only in the display's copy";
    // Full screen comes first and the window second, so both passes really change the window.
    for (const bool windowed : {false, true}) {
      app_->SwitchScreenMode(windowed, c.is_3d, false);
      ASSERT_EQ(app_->mWindowed, windowed) << c.name;
      ASSERT_EQ(app_->Is3DAccelerated(), c.is_3d) << c.name;
      // GetPixels has to bring the bits back, since the image held none of its own when the switch
      // began.
      const uint32_t* now = image.GetPixels();
      ASSERT_NE(now, nullptr) << c.name;
      EXPECT_EQ(std::vector<uint32_t>(now, now + 64), picture) << c.name << (windowed ? ", windowed" : ", full screen");
      // Purged again so that the way back to the window also starts with an image that has no bits
      // of its own.
      image.PurgeBits();
    }
  }
}

// Before a new display, each purged image takes its picture back from its textures and lets go
// of them at once, not with the old display: the pictures are never all held twice.
TEST_F(AppTest, AnImageTakingItsPictureBackForANewDisplayLetsGoOfItsTexturesAtOnce) {
  app_->SwitchDisplayMode(true, true);
  ASSERT_TRUE(app_->Is3DAccelerated());
  std::vector<std::unique_ptr<Kite::DDImage>> images;
  for (uint32_t colour : {0xFF102030u, 0xFF405060u, 0xFF708090u}) {
    // Held by pointer, so an image keeps its address while the vector grows.
    images.push_back(std::make_unique<Kite::DDImage>(app_->GetDDInterface()));
    Kite::DDImage& image = *images.back();
    image.Create(8, 8);
    std::fill(image.GetPixels(), image.GetPixels() + 64, colour);
    image.SignalBitsChanged();
    {
      Kite::Graphics g(app_->GetDDInterface()->GetScreenImage());
      g.DrawImage(&image, 0, 0);
    }
    image.PurgeBits();
    ASSERT_EQ(image.mBits, nullptr) << "the picture lives only in the textures";
    // Makes sure there are textures to let go of; without them the check for null at the end would
    // prove nothing.
    ASSERT_NE(image.mD3DData, nullptr);
  }
  // Called directly, with the old display still in place. Textures missing afterwards were
  // therefore released by this call and not by the end of the display.
  app_->DeleteImageNativeData();
  for (const auto& image : images) {
    EXPECT_NE(image->mBits, nullptr) << "the picture is back in the image";
    EXPECT_EQ(image->mD3DData, nullptr) << "its textures went with it";
  }
}

// A switch of mode lets go of the surfaces the old mode showed the picture on before the images
// take their pictures back from the display: what they take back comes on top of less, so the
// switch holds no more than the mode it leaves did (full screen to windowed at 1920x1080 peaks
// about 2 MiB higher without it).
TEST_F(AppTest, ASwitchOfModeLetsGoOfTheShownSurfacesBeforeTheImagesTakeTheirPicturesBack) {
  // The most bytes of shown surfaces held while the images took their pictures back in a switch;
  // -1 when they took none back.
  const auto shown_bytes_during = [this](const std::function<void()>& switch_mode) {
    // One call of the hook raises this to at least 0, so an expected result of exactly 0 proves
    // two things: the images did take their pictures back, and no shown surface was held at that
    // moment.
    int64_t most = -1;
    // The hook runs inside the switch, just before the images take their pictures back. It refers
    // to locals of this lambda and is therefore cleared before the lambda returns.
    app_->before_images_back = [&] {
      const Kite::DDInterface* display = app_->GetDDInterface();
      int64_t bytes = 0;
      for (const w32::IDirectDrawSurface* surface : {display->GetPrimarySurface(), display->GetBackSurface()}) {
        // A surface already let go of is null and counts as no bytes. Widening the pitch first
        // keeps the product in 64 bits: 7680 bytes by 1080 rows would be 8294400.
        if (surface) bytes += int64_t{surface->Pitch()} * surface->Height();
      }
      most = std::max(most, bytes);
    };
    switch_mode();
    app_->before_images_back = nullptr;
    return most;
  };
  for (const bool is_3d : {true, false}) {
    SCOPED_TRACE(is_3d ? "3-D" : "2-D");
    // Only the 3-D setting changes here. The loop below then leaves the window and returns to it
    // with that setting kept.
    EXPECT_EQ(shown_bytes_during([&] { app_->SwitchDisplayMode(is_3d, true); }), 0) << "the same window";
    for (const bool windowed : {false, true}) {
      EXPECT_EQ(shown_bytes_during([&] { app_->SwitchScreenMode(windowed, is_3d, false); }), 0)
          << (windowed ? "to windowed" : "to full screen");
      ASSERT_EQ(app_->mWindowed, windowed);
    }
  }
}

// A draw that fails under 3-D turns it off; the main loop's next redraw fails and makes the
// display again, in 2-D, and the widgets draw on its new screen.
TEST_F(AppTest, AFailedThreeDDrawFallsBackToTwoDAtTheNextRedraw) {
  app_->SwitchDisplayMode(true, true);
  ASSERT_TRUE(app_->Is3DAccelerated());
  Kite::MemoryImage image;
  image.Create(4, 4);
  // White at about half opacity; what matters is only that the image needs a DrawPrimitive call,
  // which is made to fail below.
  for (int i = 0; i < 16; ++i) image.GetPixels()[i] = 0x80FFFFFFu;
  image.SignalBitsChanged();
  app_->fake->FailCall("DrawPrimitive", w32::DDERR_SURFACELOST, 1);
  {
    Kite::Graphics g(app_->GetDDInterface()->GetScreenImage());
    g.DrawImage(&image, 0, 0);
  }
  // Counting from here shows that the display is made again exactly once: the first redraw adds
  // one, the second adds none. A fallback that did not settle would rebuild the display at each
  // redraw.
  const int inits = app_->GetDDInterface()->InitCount();
  app_->RedrawScreen(nullptr);
  EXPECT_FALSE(app_->Is3DAccelerated());
  EXPECT_EQ(app_->GetDDInterface()->InitCount(), inits + 1);
  ASSERT_NE(app_->mWidgetManager->mImage, nullptr);
  EXPECT_EQ(app_->mWidgetManager->mImage, app_->GetDDInterface()->GetScreenImage());
  // The new screen must be a plain 2-D one; a screen still marked as a Direct3D target would mean
  // that the fallback was only half done.
  EXPECT_FALSE(app_->GetDDInterface()->GetScreenImage()->IsDirect3DTarget());
  EXPECT_FALSE(app_->IsShutDown());
  app_->RedrawScreen(nullptr);
  EXPECT_EQ(app_->GetDDInterface()->InitCount(), inits + 1) << "the 2-D display draws";
}

// With 3-D on, the statistics count the images drawn through textures, by format, and the
// bytes of their tiles: 300 x 200 takes a 256 x 256 and a 64 x 256 tile of A8R8G8B8.
TEST_F(AppTest, VideoStatsCountTexturesByFormatAndTheTestsVerdict) {
  // Set before the switch, so that the display made by it runs the 3-D test; the verdict in the
  // first line of the statistics comes from that test.
  app_->mTest3D = true;
  app_->SwitchDisplayMode(true, true);
  ASSERT_TRUE(app_->Is3DAccelerated());
  Kite::MemoryImage image;
  image.Create(300, 200);
  uint32_t* pixels = image.GetPixels();
  // The product wraps at 32 bits, which is well defined for unsigned values; the shift and the
  // mask leave 24 bits of varied colour under a fixed alpha of 0x80. The alpha matters: an opaque
  // image would be kept in R5G6B5 and counted on another line.
  for (int i = 0; i < 300 * 200; ++i) pixels[i] = 0x80000000u | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
  image.SignalBitsChanged();
  {
    Kite::Graphics g(app_->GetDDInterface()->GetScreenImage());
    g.DrawImage(&image, 10, 10);
  }
  std::vector<plat::MessageBoxRequest> boxes;
  plat::SetMessageBoxResponder([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  EXPECT_TRUE(app_->HandleDebugKey(VK_F8));
  plat::SetMessageBoxResponder(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& text = boxes[0].text;
  // 48 characters of text and two line ends of 2 make 52, one fewer than in the 2-D case because
  // "On" is shorter than "Off" by one and the two verdicts are equally long.
  EXPECT_EQ(text.substr(0, 52), "3D-Mode is On (3D is Recommended on this system)\r\n\r\n") << text;
  // The tiles take 256 x 256 x 4 = 262144 bytes (256 KB) and 64 x 256 x 4 = 65536 bytes (64 KB),
  // together 320 KB. The image counts once, however many tiles it has.
  EXPECT_NE(text.find("\r\nTexture Memory: 320 KB\r\nA8R8G8B8: 1 - 320 KB\r\nA4R4G4B4: 0 - 0 KB\r\n"),
            std::string::npos)
      << text;
}

// The verdict is read from the tester each time it is asked for, so the test can change the
// tester's findings by hand. A warning alone still counts as supported; a failure reason does not,
// whatever the warning says.
TEST_F(AppTest, ThreeDIsSupportedWhenTheTestRanWithoutAFailure) {
  EXPECT_FALSE(app_->Is3DSupported()) << "no test ran";
  app_->mTest3D = true;
  app_->SwitchDisplayMode(true, true);
  Kite::D3DTester* tester = app_->GetDDInterface()->GetTester();
  ASSERT_NE(tester, nullptr);
  EXPECT_TRUE(app_->Is3DSupported()) << "the software device passes the test";
  tester->mWarning = "Low video memory.";
  EXPECT_TRUE(app_->Is3DSupported());
  tester->mFailureReason = "Not enough video memory.";
  EXPECT_FALSE(app_->Is3DSupported());
}

TEST_F(AppTest, TheDisplayFlagMovesTheWidgetsToTheVideoMemoryScreen) {
  Kite::DDInterface* display = app_->GetDDInterface();
  // Kept for its address: a call that changes nothing must leave the very same screen image in
  // place.
  Kite::DDImage* before = display->GetScreenImage();
  app_->SetDisplayFlag(false);  // as it is: nothing changes
  EXPECT_EQ(display->GetScreenImage(), before);
  app_->SetDisplayFlag(true);
  // Asked for again after the flag changes, because the display may have replaced its screen image
  // and the earlier pointer must not be relied on.
  Kite::DDImage* screen = display->GetScreenImage();
  EXPECT_TRUE(screen->mVideoMemory);
  EXPECT_EQ(app_->mWidgetManager->mImage, screen);
  app_->SetDisplayFlag(false);
  EXPECT_FALSE(display->GetScreenImage()->mVideoMemory);
  EXPECT_EQ(app_->mWidgetManager->mImage, display->GetScreenImage());
}

TEST_F(AppTest, VideoStatsCountEveryRegisteredImage) {
  // Reads the number of images as the player would see it, by pressing F8 and picking the figure
  // out of the box. The scoped responder is destroyed before the vector it writes to.
  auto images = [&] {
    std::vector<plat::MessageBoxRequest> boxes;
    plat::ScopedMessageBoxResponder answer([&](const plat::MessageBoxRequest& r) {
      boxes.push_back(r);
      return IDOK;
    });
    app_->HandleDebugKey(VK_F8);
    const size_t at = boxes.at(0).text.find("Num Images: ");
    // "Num Images: " is 12 characters long, so the number starts 12 past the match, and atoi stops
    // at the line end after it.
    return std::atoi(boxes.at(0).text.c_str() + at + 12);
  };
  const int before = images();
  EXPECT_EQ(before, static_cast<int>(app_->GetImageCount()));
  // Constructing the image is enough to register it; it has no pixels and is never drawn.
  Kite::MemoryImage memory;  // no display image
  EXPECT_EQ(images(), before + 1);
}

TEST_F(AppTest, AStoredThreeDChoiceBeatsTheAutomaticOne) {
  struct Case {
    const char* name;
    int stored;  // -1: none
    bool automatic;
    bool automatic_after, from_registry;
  };
  // With nothing stored the automatic choice stands. A stored 0 turns an automatic 3-D off and a
  // stored 1 asks for 3-D without it; both are marked as coming from the registry. A stored 0 with
  // the automatic choice already off changes nothing and is not marked.
  const Case cases[] = {
      {"absent", -1, true, true, false},
      {"0 under automatic 3-D", 0, true, false, true},
      {"1", 1, false, false, true},
      {"0", 0, false, false, false},
  };
  // The fixture's application goes first, because each case builds and starts one of its own.
  app_.reset();
  for (const Case& c : cases) {
    auto app = std::make_unique<kite_test::LoggingApp>();
    app->mRegistry.SetRegistryKey("KiteTests\\Is3D" + std::to_string(getpid()));
    // Clears what an interrupted run may have left under the same key, or the "absent" case would
    // find a value.
    app->mRegistry.DeleteRegistryValue("Is3D");
    if (c.stored >= 0) {
      ASSERT_TRUE(app->mRegistry.WriteRegistryInt("Is3D", c.stored));
    }
    // Has to be set before Initialize, which weighs it against the stored value.
    app->mAutoEnable3D = c.automatic;
    app->fake->FailCall("CreateDevice", w32::DDERR_OUTOFVIDEOMEMORY);
    app->Initialize();
    EXPECT_EQ(app->mAutoEnable3D, c.automatic_after) << c.name;
    EXPECT_EQ(app->m3DFromRegistry, c.from_registry) << c.name;
    EXPECT_FALSE(app->Is3DAccelerated()) << c.name << ": no Direct3D device can be made, so 2-D";
    app->mRegistry.DeleteRegistryValue("Is3D");
    app->mRegistry.SetRegistryKey("");
    app.reset();
    // Done only after the application is gone, so that the next case starts with a fresh window
    // system.
    plat::ResetWindowSystem();
  }
}

TEST_F(AppTest, AFreshThreeDTestDeletesTheStoredChoice) {
  app_.reset();
  for (const bool test : {false, true}) {
    SCOPED_TRACE(test ? "tested afresh" : "not tested");
    auto app = std::make_unique<kite_test::LoggingApp>();
    app->mRegistry.SetRegistryKey("KiteTests\\Retest" + std::to_string(getpid()));
    ASSERT_TRUE(app->mRegistry.WriteRegistryInt("Is3D", 0));
    app->mTest3D = test;
    app->Initialize();
    int stored = -1;
    // The read must succeed exactly when no test was asked for: a stored 0 survives an ordinary
    // start, while a fresh test makes the old answer void.
    EXPECT_EQ(app->mRegistry.ReadRegistryInt("Is3D", &stored), !test);
    app->mRegistry.DeleteRegistryValue("Is3D");
    app->mRegistry.SetRegistryKey("");
    app.reset();
    plat::ResetWindowSystem();
  }
}

TEST_F(AppTest, TheHardwareAccelerationQuestionsAtExitStoreTheAnswers) {
  struct Case {
    const char* name;
    bool tested, changed, on, trouble;
    std::vector<int> answers;
    int stored;  // -1: nothing
  };
  // The number of answers is also the number of boxes expected. In the third case the No to the
  // first question leads to a second one about the trouble, and 0 is stored; in the second case
  // the Yes settles both, so trouble brings no further box.
  const Case cases[] = {
      {"switched without findings: the state as it is", false, true, true, false, {}, 1},
      {"findings, kept on: 1, no second question", true, true, true, true, {IDYES}, 1},
      {"findings, switched off, trouble too: 0", true, true, true, true, {IDNO, IDNO}, 0},
      {"findings while off: no question", true, true, false, false, {}, -1},
      {"trouble only, kept: nothing", false, false, true, true, {IDYES}, -1},
  };
  app_.reset();
  const std::string key = "KiteTests\\Accel" + std::to_string(getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<plat::MessageBoxRequest> boxes;
    plat::ScopedMessageBoxResponder answer([&](const plat::MessageBoxRequest& r) {
      boxes.push_back(r);
      // The box is already in the vector when the answer is looked up, so box 1 takes answers[0].
      // A box beyond the list gets IDCANCEL and is caught by the count below.
      return boxes.size() <= c.answers.size() ? c.answers[boxes.size() - 1] : IDCANCEL;
    });
    auto app = std::make_unique<kite_test::LoggingApp>();
    app->mRegistry.SetRegistryKey(key);
    app->mCompanyCaption = "Acme";
    app->mTest3D = c.tested;
    app->Initialize();
    // Removes whatever the start-up may have stored, so that a value found at the end was written
    // at exit.
    app->mRegistry.DeleteRegistryValue("Is3D");
    if (c.tested) {
      ASSERT_NE(app->GetDDInterface()->GetTester(), nullptr);
      // A warning is enough to count as a finding of the test.
      app->GetDDInterface()->GetTester()->mWarning = "slow";
    }
    app->GetDDInterface()->Set3D(c.on);
    app->m3DChanged = c.changed;
    Kite::gD3DFailed = c.trouble;
    // Destroying the application is what asks the questions and stores the answers, so the flags
    // above must be set before it. gD3DFailed is global and is put back afterwards, or it would
    // carry over into the next case.
    app.reset();
    Kite::gD3DFailed = false;
    plat::ResetWindowSystem();
    EXPECT_EQ(boxes.size(), c.answers.size());
    for (const plat::MessageBoxRequest& box : boxes) {
      EXPECT_EQ(box.caption, "Acme Hardware Acceleration Confirmation");
      // The mask keeps only the bits for the choice of buttons; an icon in the same word does not
      // matter here.
      EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    }
    if (boxes.size() == 2) {
      EXPECT_EQ(boxes[1].text.rfind("Hardware Acceleration may not have been working", 0), 0u);
    }
    // Read through a separate object under the same key, after the application is gone, so the
    // value must really have been stored.
    Kite::RegistryAccess registry;
    registry.SetRegistryKey(key);
    int stored = -1;
    registry.ReadRegistryInt("Is3D", &stored);
    EXPECT_EQ(stored, c.stored);
    registry.DeleteRegistryValue("Is3D");
  }
}

TEST_F(AppTest, StringTableWithBuiltInEntries) {
  EXPECT_EQ(app_->GetString("DIALOG_BUTTON_CANCEL", "x"), "CANCEL");
  EXPECT_EQ(app_->GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR") << "missing: the default";
  // The text goes in as UTF-16 and comes out with one byte per letter. In Windows-1251 these
  // letters are the code point less 0x350: U+041E gives 0xCE and U+0448 gives 0xF8.
  app_->SetString("FATAL_ERROR", u"\u041E\u0448\u0438\u0431\u043A\u0430");
  EXPECT_EQ(app_->GetString("FATAL_ERROR", "x"), "\xCE\xF8\xE8\xE1\xEA\xE0") << "in the program's code page";
}

TEST_F(AppTest, ScreenSaverMessagesGoToTheErrorLog) {
  Kite::SetWritableDataFolder(plat::CurrentFolder());
  const std::string path = plat::CurrentFolder() + "/ScrError.txt";
  { std::ofstream(path) << "from an earlier run\n"; }
  int boxes = 0;
  // Only counts: in screen-saver mode no box may reach the responder, so its IDCANCEL must never
  // come back as an answer.
  plat::SetMessageBoxResponder([&](const plat::MessageBoxRequest&) {
    ++boxes;
    return IDCANCEL;
  });
  app_->mScreenSaverMode = true;
  // IDOK is returned without asking, even though the box offers Yes and No; callers must not take
  // it for IDYES.
  EXPECT_EQ(app_->ShowMessageBox("first", "caption", MB_YESNO), IDOK);
  app_->ShowErrorPopup("second");
  app_->mScreenSaverMode = false;
  EXPECT_EQ(boxes, 0);
  std::ifstream in(path);
  std::string first, second, extra;
  std::getline(in, first);
  std::getline(in, second);
  // A third line would mean that the text of the earlier run was still there. The second message
  // is added to the file without emptying it again.
  EXPECT_FALSE(std::getline(in, extra)) << "the run's first line emptied the file";
  std::istringstream line(first);
  std::string text, clock;
  unsigned tick = 0;
  // A line holds the message, the time of day as hh:mm:ss (8 characters) and the tick count, with
  // blanks between them; a message of one word keeps this split simple.
  line >> text >> clock >> tick;
  EXPECT_EQ(text, "first");
  EXPECT_EQ(clock.size(), 8u);
  EXPECT_EQ(clock[2], ':');
  // Holds only because the tick count does not move on between writing the line and this check.
  EXPECT_EQ(tick, GetTickCount());
  EXPECT_EQ(second.substr(0, 7), "second ");
  plat::SetMessageBoxResponder(nullptr);
  Kite::SetWritableDataFolder("");
  std::remove(path.c_str());
}

// Puts a recording launcher in place of the real one, so that no test opens a browser, and marks
// the application as running. TearDown undoes both before the base fixture goes, because the
// launcher refers to this object.
class LinkTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::SetLinkLauncher([this](const std::string& link) {
      launched_.push_back(link);
      return true;
    });
    app_->mRunning = true;
  }
  void TearDown() override {
    plat::SetLinkLauncher(nullptr);
    app_->mRunning = false;
    AppTest::TearDown();
  }
  // Window timer messages every 100 ms for the time given.
  void Timers(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 100) {
      // Time passes before the message is sent, so each timer message finds the clock 100 ms
      // further on. Timers(11900) makes 119 of them.
      Sleep(100);
      SendMessageA(app_->mMainWindow, WM_TIMER, 100, 0);
      app_->DispatchQueuedMessages(false);
    }
  }
  std::vector<std::string> launched_;
};

TEST_F(LinkTest, TheSameLinkWhilePendingLaunchesOnce) {
  EXPECT_TRUE(app_->OpenLink("http://example.com", false));
  // Reports success without a second launch, because the same link is still waiting for its
  // outcome.
  EXPECT_TRUE(app_->OpenLink("http://example.com", false));
  EXPECT_EQ(launched_.size(), 1u);
  for (const char* refused : {"file:///etc/passwd", "javascript:x", "-x"}) {
    SCOPED_TRACE(refused);
    // These are turned down before the launcher is called, as the unchanged count of 1 after the
    // loop shows.
    EXPECT_FALSE(app_->OpenLink(refused, false));
    EXPECT_FALSE(app_->mLinkPending) << "failed at once";
  }
  EXPECT_EQ(launched_.size(), 1u);
}

TEST_F(LinkTest, GoingInactiveMeansOpenedAndQuitsWhenAsked) {
  Timers(1000);
  ASSERT_TRUE(app_->OpenLink("https://example.com", true));
  // Losing the activation is taken as the sign that another program has come up with the link.
  // That ends the wait, and since OpenLink was told to quit afterwards, the application shuts
  // down.
  SendMessageA(app_->mMainWindow, WM_ACTIVATEAPP, FALSE, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->mLinkPending);
  EXPECT_TRUE(app_->IsShutDown());
}

TEST_F(LinkTest, StillActiveAfterTwelveSecondsMeansFailed) {
  ASSERT_TRUE(app_->OpenLink("mailto:a@example.com", true));
  Timers(11900);
  EXPECT_TRUE(app_->mLinkPending);
  // 11.9 s have gone by with the link still pending; 300 ms more bring the total to 12.2 s, past
  // the limit. A failed link must not quit the application, although quitting was asked for.
  Timers(300);
  EXPECT_FALSE(app_->mLinkPending);
  EXPECT_FALSE(app_->IsShutDown());
}

}  // namespace
