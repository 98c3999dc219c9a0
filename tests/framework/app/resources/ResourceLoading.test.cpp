// Loading the manifest's groups over a headless application: images with their alpha files and
// flags, fonts, the order of one-at-a-time loading, freeing groups, and sounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/AppFixture.h"
#include "framework/app/DSoundManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/FontFixtures.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/PakFileApi.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"
#include "framework/graphics/SysFont.h"
#include "platform/audio/AudioOutput.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"

namespace {

using Kite::ResourceManager;

// Wraps the body in one group named "Common". A body may close that group and open further ones,
// as long as it leaves the last one open for the closing tag added here.
std::string Manifest(const std::string& body) {
  return "<ResourceManifest>\n<Resources id=\"Common\">\n" + body + "</Resources>\n</ResourceManifest>\n";
}

// Opaque pixels of `colours` distinct colours, then repeated.
std::vector<uint32_t> Colours(int count, int colours) {
  std::vector<uint32_t> pixels(static_cast<size_t>(count));
  // The multiplier is odd, so the products stay distinct in their low 24 bits, even for the 257
  // colours one test needs. From index 255 on the product runs past 24 bits, but the "or" leaves
  // the alpha at 0xFF: index 255 gives 0xFF0100FD.
  for (int i = 0; i < count; ++i)
    pixels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i % colours) * 0x010203u;
  return pixels;
}

// A failed ASSERT leaves this helper alone; the calling test is marked as failed but runs on.
void WritePng(const std::string& name, const std::vector<uint32_t>& pixels, int width, int height) {
  ASSERT_TRUE(kite_test::WriteArgbPng(name, pixels.data(), width, height)) << name;
}

// Records every loaded id in order.
class RecordingResources : public ResourceManager {
 public:
  using ResourceManager::ResourceManager;
  // Runs on whichever thread is loading, so in a threaded test the list belongs to the loader
  // until it is joined.
  void OnResourceLoaded(BaseRes* res) override {
    loaded.push_back(res->mId);
    if (after_each) after_each();
  }
  std::vector<std::string> loaded;
  std::function<void()> after_each;  // on the loading thread, after each resource was published
};

// Puts a recording resource manager on top of the fixture's application. The manager is given a
// plain pointer to the application, so it is made after it in SetUp and destroyed before it in
// TearDown.
class ResourceLoadTest : public kite_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    resources_ = std::make_unique<RecordingResources>(app_.get());
  }
  void TearDown() override {
    resources_.reset();
    AppTest::TearDown();
  }
  bool Read(const std::string& text) {
    kite_test::WriteFile("resources.xml", text);
    return resources_->ReadManifest("resources.xml");
  }
  // Gives null for an unknown id or an image not yet loaded. The handle is a temporary, so the
  // pointer is good only while the group stays loaded.
  Kite::MemoryImage* Image(const std::string& id) {
    return dynamic_cast<Kite::MemoryImage*>(resources_->GetImage(id).GetImage());
  }

  kite_test::InTempFolder folder_;  // before the application, which starts in it
  std::unique_ptr<RecordingResources> resources_;
};

TEST_F(ResourceLoadTest, ImagesTakeTheirAlphaFilesAndFlags) {
  WritePng("a.png", Colours(16, 4), 4, 4);
  std::vector<uint32_t> mask(16);
  // Only the blue byte differs, in steps of 16 from 0 to 240, so pixel 5 should end with alpha
  // 0x50.
  for (int i = 0; i < 16; ++i) mask[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i * 16);
  WritePng("mask.png", mask, 4, 4);
  WritePng("b.png", Colours(16, 4), 4, 4);
  // The grid mask has the size of one cell: a 4 x 4 image with two rows and two columns has 2 x 2
  // cells, and the mask is laid over each of them.
  WritePng("grid.png", {0xFF000010u, 0xFF000020u, 0xFF000030u, 0xFF000040u}, 2, 2);
  // 256 and 257 colours lie on the two sides of what an 8-bit palette can index.
  WritePng("pal.png", Colours(256, 256), 16, 16);
  WritePng("many.png", Colours(257, 257), 257, 1);
  WritePng("nopal.png", Colours(4, 2), 2, 2);
  WritePng("nb3d.png", Colours(4, 2), 2, 2);
  WritePng("nb.png", Colours(4, 2), 2, 2);
  WritePng("dds.png", Colours(4, 2), 2, 2);
  WritePng("flags.png", Colours(4, 2), 2, 2);
  // The manifest asks for only.png, which does not exist. The loader finds the file with the
  // leading underscore and takes it as an alpha file without a colour image.
  WritePng("_only.png", {0xFF000000u, 0xFF000080u, 0xFF0000FFu, 0xFF0000FFu}, 2, 2);
  ASSERT_TRUE(
      Read(Manifest("<Image path=\"a.png\" id=\"ALPHA\" alphaimage=\"mask.png\" nopal=\"\"/>\n"
                    "<Image path=\"b.png\" id=\"GRID\" alphagrid=\"grid.png\" rows=\"2\" cols=\"2\" nopal=\"\"/>\n"
                    "<Image path=\"pal.png\" id=\"PAL\"/>\n"
                    "<Image path=\"many.png\" id=\"MANY\"/>\n"
                    "<Image path=\"nopal.png\" id=\"NOPAL\" nopal=\"\"/>\n"
                    "<Image path=\"nb3d.png\" id=\"NB3D\" nobits3d=\"\" nopal=\"\"/>\n"
                    "<Image path=\"nb.png\" id=\"NB\" nobits=\"\" nopal=\"\"/>\n"
                    "<Image path=\"dds.png\" id=\"DDS\" ddsurface=\"\" nopal=\"\"/>\n"
                    "<Image path=\"flags.png\" id=\"FLAGS\" a4r4g4b4=\"\" a8r8g8b8=\"\" minsubdivide=\"\"/>\n"
                    "<Image path=\"only.png\" id=\"ONLY\" alphacolor=\"FF0000\" nopal=\"\"/>\n")));
  ASSERT_TRUE(resources_->LoadGroup("Common")) << resources_->GetErrorText();

  const uint32_t* alpha = Image("ALPHA")->GetPixels();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(alpha[i] >> 24, static_cast<uint32_t>(i * 16)) << "the mask's blue is the alpha";
  // The alpha file must leave the colour bits of the image as they were.
  EXPECT_EQ(alpha[5] & 0xFFFFFF, Colours(16, 4)[5] & 0xFFFFFF);
  const uint32_t* grid = Image("GRID")->GetPixels();
  // Pixel 6 lies in row 1, column 2, which is row 1, column 0 of the second cell, so it takes the
  // third mask value, 0x30.
  const uint32_t cellAlpha[16] = {0x10, 0x20, 0x10, 0x20, 0x30, 0x40, 0x30, 0x40,
                                  0x10, 0x20, 0x10, 0x20, 0x30, 0x40, 0x30, 0x40};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(grid[i] >> 24, cellAlpha[i]) << "every 2 x 2 cell, pixel " << i;
  EXPECT_EQ(Image("GRID")->mNumRows, 2);
  EXPECT_EQ(Image("GRID")->GetCellWidth(), 2);

  EXPECT_NE(Image("PAL")->mColorTable, nullptr) << "256 colours are palettised";
  EXPECT_EQ(Image("MANY")->mColorTable, nullptr) << "257 are not";
  EXPECT_EQ(Image("NOPAL")->mColorTable, nullptr);
  // The next expectation holds just for an application without 3-D, so this is settled first.
  ASSERT_FALSE(app_->Is3DAccelerated());
  EXPECT_NE(Image("NB3D")->mBits, nullptr) << "nobits3d keeps the pixels without 3-D";
  EXPECT_TRUE(Image("NB")->mPurgeBits);
  EXPECT_EQ(Image("NB")->mBits, nullptr);
  auto* surface = dynamic_cast<Kite::DDImage*>(Image("DDS"));
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->mWantDDSurface) << "no partial alpha: it stays a surface";
  EXPECT_TRUE(surface->mPurgeBits);
  // The three format and subdivision attributes add up in one mask instead of replacing each
  // other.
  EXPECT_EQ(Image("FLAGS")->mD3DFlags, 4u | 8u | 1u);
  const uint32_t* only = Image("ONLY")->GetPixels();
  // The mask's blue becomes the alpha and alphacolor supplies the rest: blue 0x80 with FF0000
  // gives 0x80FF0000.
  EXPECT_EQ(only[0], 0x00FF0000u) << "an image that is only its alpha file takes the alpha colour";
  EXPECT_EQ(only[1], 0x80FF0000u);
  // The compose colour is a global of the image library. It has to be white again after the load,
  // or the red would carry over into later images made from an alpha file alone.
  EXPECT_EQ(ImageLib::gAlphaComposeColor, 0xFFFFFFu);
}

TEST_F(ResourceLoadTest, AlphaFilesOfTheWrongSizeFail) {
  WritePng("a.png", Colours(16, 4), 4, 4);
  WritePng("b.png", Colours(16, 4), 4, 4);
  // 2 x 2 fits neither use: the first image is 4 x 4, and the second has two rows and one column,
  // so its cells are 4 wide and 2 high.
  WritePng("small.png", Colours(4, 4), 2, 2);
  ASSERT_TRUE(
      Read(Manifest("<Image path=\"a.png\" alphaimage=\"small.png\"/>\n"
                    "</Resources><Resources id=\"Grid\">\n"
                    "<Image path=\"b.png\" alphagrid=\"small.png\" rows=\"2\"/>\n"
                    "</Resources><Resources id=\"Missing\">\n"
                    "<Image path=\"m.png\"/>\n")));
  // Each of the three loads reports its own text, since starting a group load clears the error of
  // the one before.
  EXPECT_FALSE(resources_->LoadGroup("Common"));
  EXPECT_EQ(resources_->GetErrorText(), "AlphaImage size mismatch between a.png and small.png");
  EXPECT_FALSE(resources_->IsGroupLoaded("Common"));
  EXPECT_FALSE(resources_->LoadGroup("Grid"));
  EXPECT_EQ(resources_->GetErrorText(), "GridAlphaImage size mismatch between b.png and small.png");
  EXPECT_FALSE(resources_->LoadGroup("Missing"));
  EXPECT_EQ(resources_->GetErrorText(), "Failed to load image: m.png");
  // Creating the file is not enough. The failed load left an empty shared image behind, which the
  // next attempt finds again; UpdateWidgets sweeps it out, and the attempt after that reads the
  // file.
  WritePng("m.png", Colours(4, 4), 2, 2);
  EXPECT_FALSE(resources_->LoadGroup("Missing")) << "the shared slot of the failed load is still there";
  app_->UpdateWidgets();
  EXPECT_TRUE(resources_->LoadGroup("Missing")) << "a failed record is tried again: " << resources_->GetErrorText();
}

TEST_F(ResourceLoadTest, GroupsLoadInManifestOrderOnceAndAreFreed) {
  for (const char* name : {"x1.png", "x2.png", "x3.png"}) WritePng(name, Colours(4, 4), 2, 2);
  ASSERT_TRUE(
      Read(Manifest("<Image path=\"x1.png\"/>\n<Image path=\"!program\" id=\"P\"/>\n"
                    "<Image path=\"x2.png\"/>\n<Image path=\"x3.png\"/>\n")));
  // StartGroupLoad sets the position back to the group's first record and LoadNextResource loads
  // one resource per call. Records already loaded are passed over, so starting again after x1 goes
  // on with x2. Group names match in either letter case.
  resources_->StartGroupLoad("COMMON");
  EXPECT_TRUE(resources_->LoadNextResource());
  EXPECT_EQ(resources_->loaded, (std::vector<std::string>{"x1"}));
  EXPECT_NE(resources_->GetImage("x1").GetImage(), nullptr);
  EXPECT_EQ(resources_->GetImage("x2").GetImage(), nullptr);
  resources_->StartGroupLoad("common");
  EXPECT_TRUE(resources_->LoadNextResource());
  EXPECT_EQ(resources_->loaded, (std::vector<std::string>{"x1", "x2"})) << "x1 is loaded, P is the program's";
  EXPECT_TRUE(resources_->LoadGroup("Common"));
  EXPECT_EQ(resources_->loaded, (std::vector<std::string>{"x1", "x2", "x3"}));
  EXPECT_TRUE(resources_->LoadGroup("Common"));
  EXPECT_EQ(resources_->loaded.size(), 3u) << "a loaded group loads nothing again";
  EXPECT_FALSE(resources_->LoadNextResource());

  // Deleting the group empties its records at once, but the shared images stay counted until
  // UpdateWidgets. Then the count falls by three, for x1, x2 and x3; P was not loaded by the
  // manager.
  const size_t slots = app_->GetSharedImageCount();
  Kite::Image* x1 = resources_->GetImage("x1").GetImage();
  resources_->DeleteGroup("COMMON");
  EXPECT_FALSE(resources_->IsGroupLoaded("Common"));
  EXPECT_EQ(resources_->GetImage("x1").GetImage(), nullptr);
  EXPECT_EQ(app_->GetSharedImageCount(), slots) << "the shared images go at the next update";
  app_->UpdateWidgets();
  EXPECT_EQ(app_->GetSharedImageCount(), slots - 3);
  EXPECT_TRUE(resources_->LoadGroup("Common"));
  EXPECT_NE(resources_->GetImage("x1").GetImage(), nullptr) << "the records stay and load again";
  static_cast<void>(x1);
}

TEST_F(ResourceLoadTest, Fonts) {
  ASSERT_TRUE(kite_test::WriteGlyphSheet("glyphs.png", 4, 5, 6));
  ASSERT_TRUE(kite_test::WriteFile("font.txt", kite_test::kFourGlyphFont));
  // The "!ref:" font copies one that is already loaded, so SYS has to stand before REF in the
  // group.
  ASSERT_TRUE(
      Read(Manifest("<Font path=\"font.txt\" id=\"IMG\" tags=\"Bold,shadow\tx\"/>\n"
                    "<Font path=\"!sys:DejaVu Sans\" id=\"SYS\" size=\"12\" bold=\"\" shadow=\"\"/>\n"
                    "<Font path=\"!ref:SYS\" id=\"REF\"/>\n"
                    "</Resources><Resources id=\"Bad\">\n"
                    "<Font path=\"!ref:x\" id=\"NOREF\"/>\n"
                    "</Resources><Resources id=\"Missing\">\n"
                    "<Font path=\"nofont.txt\" id=\"NOFONT\"/>\n")));
  ASSERT_TRUE(resources_->LoadGroup("Common")) << resources_->GetErrorText();
  auto* image = dynamic_cast<Kite::ImageFont*>(resources_->GetFont("IMG"));
  ASSERT_NE(image, nullptr);
  // Tags are split at commas and white space and turned into upper case.
  EXPECT_EQ(image->mTagVector, (std::vector<std::string>{"BOLD", "SHADOW", "X"}));
  EXPECT_GT(image->StringWidth("AB"), 0);
  auto* sys = dynamic_cast<Kite::SysFont*>(resources_->GetFont("SYS"));
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->mDrawShadow);
  EXPECT_FALSE(sys->mSimulateBold) << "bold goes to the system font";
  Kite::Font* ref = resources_->GetFont("REF");
  ASSERT_NE(ref, nullptr);
  EXPECT_NE(ref, sys) << "a copy";
  EXPECT_NE(dynamic_cast<Kite::SysFont*>(ref), nullptr);
  EXPECT_EQ(resources_->GetFontOrThrow("REF"), ref);

  // "x" names no font, so the reference fails, and the error gives the name without its "!ref:"
  // prefix.
  EXPECT_FALSE(resources_->LoadGroup("Bad"));
  EXPECT_EQ(resources_->GetErrorText(), "Ref font not found: x");
  kite_test::ErrorBoxes boxes;
  EXPECT_FALSE(resources_->LoadGroup("Missing"));
  EXPECT_EQ(resources_->GetErrorText(), "Failed to load font: nofont.txt");
}

// The manifest, its images and its fonts may all lie in a pack.
TEST_F(ResourceLoadTest, TheSameManifestFromAPack) {
  kite_test::MakeDirs("pakres");
  ASSERT_TRUE(kite_test::WriteGlyphSheet("pakres/glyphs.png", 4, 5, 6));
  WritePng("pakres/a.png", Colours(16, 4), 4, 4);
  WritePng("pakres/mask.png", std::vector<uint32_t>(16, 0xFF000060u), 4, 4);
  ASSERT_TRUE(kite_test::WriteFile("pakres/font.txt", kite_test::kFourGlyphFont));
  ASSERT_TRUE(kite_test::WriteFile("pakres/resources.xml",
                                   Manifest("<SetDefaults path=\"pakres\" idprefix=\"PAK_\"/>\n"
                                            "<Image path=\"a.png\" alphaimage=\"mask.png\" nopal=\"\"/>\n"
                                            "<Font path=\"font.txt\" id=\"FONT\" tags=\"one\"/>\n")));
  std::vector<PakWriterEntry> entries;
  for (const char* name : {"glyphs.png", "a.png", "mask.png", "font.txt", "resources.xml"}) {
    const std::string path = std::string("pakres/") + name;
    // The pack stores names with backslashes while the manifest is asked for with a forward slash,
    // so the lookup has to treat the two alike.
    entries.push_back({std::string("pakres\\") + name, kite_test::ReadFileBytes(path), {}});
    // The loose files are deleted, so a successful load can only have come from the pack.
    ASSERT_EQ(std::remove(path.c_str()), 0);
  }
  std::string pak, error;
  ASSERT_TRUE(BuildPak(entries, pak, error)) << error;
  ASSERT_TRUE(kite_test::WriteFile("resources.pak", pak));
  ASSERT_TRUE(static_cast<PakInterface*>(PakGetInstance())->AddPack("resources.pak"));

  ASSERT_TRUE(resources_->ReadManifest("pakres/resources.xml")) << resources_->GetErrorText();
  ASSERT_TRUE(resources_->LoadGroup("Common")) << resources_->GetErrorText();
  // The id is the default prefix plus the file name without its extension; the prefix is also put
  // before an id given outright, hence PAK_FONT below.
  Kite::MemoryImage* image = Image("PAK_a");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixels()[15] >> 24, 0x60u);
  auto* font = dynamic_cast<Kite::ImageFont*>(resources_->GetFont("PAK_FONT"));
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->StringWidth("AB"), 0);
}

// The loading thread publishes each image whole: a lookup meanwhile gets nothing or the image
// with its alpha file applied.
TEST_F(ResourceLoadTest, LookupsWhileAnotherThreadLoadsSeeWholeImages) {
  constexpr int kImages = 200;
  std::vector<uint32_t> mask(64, 0xFF000040u);
  WritePng("mask.png", mask, 8, 8);
  std::string body;
  for (int i = 0; i < kImages; ++i) {
    const std::string name = "i" + std::to_string(i);
    WritePng(name + ".png", Colours(64, 3), 8, 8);
    body += "<Image path=\"" + name + ".png\" alphaimage=\"mask.png\" nopal=\"\"/>\n";
  }
  ASSERT_TRUE(Read(Manifest(body)));
  // Halfway the loader waits (a while at most) for a sweep of lookups that found some images
  // and missed others: the lookups surely overlap the load.
  std::atomic<bool> done{false}, overlapped{false};
  // The hook is set before the thread starts. It pauses the loader at the 100th of 200 images,
  // when a full sweep finds some and misses others; the time limit turns a sweep that does not
  // come into a failed check instead of a hang.
  resources_->after_each = [&] {
    if (resources_->loaded.size() != kImages / 2) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!overlapped && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  };
  std::thread loader([&] {
    EXPECT_TRUE(resources_->LoadGroup("Common"));
    done = true;
  });
  int seen = 0;
  while (!done) {
    int found = 0;
    for (int i = 0; i < kImages; ++i) {
      // The handle is kept in a variable, so its reference holds the image while the pixels are
      // checked.
      Kite::SharedImageHandle handle = resources_->GetImage("i" + std::to_string(i));
      auto* image = dynamic_cast<Kite::MemoryImage*>(handle.GetImage());
      if (!image) continue;
      ++found;
      ASSERT_EQ(image->GetWidth(), 8);
      // Index 63 is the last pixel of 8 x 8. mBits is read directly, to see the pixels as they
      // were published.
      ASSERT_EQ(image->mBits[63] >> 24, 0x40u) << "the alpha file was applied before the image was shown";
    }
    // Finding none or all 200 could mean the sweep ran before or after the load, so only a number
    // in between counts as overlap.
    if (found > 0 && found < kImages) overlapped = true;
    seen += found;
  }
  // Joining first makes the loader's writes to the loaded list visible here.
  loader.join();
  EXPECT_TRUE(overlapped) << "no lookup came while the group was loading";
  EXPECT_EQ(resources_->loaded.size(), static_cast<size_t>(kImages));
  RecordProperty("images seen while loading", seen);
}

// A mono 16-bit WAV of constant samples.
std::string ConstantWav(int value, int frames) {
  // Appends the low byte first, as WAV needs: 22050 is 0x5622 and comes out as 22 56 00 00.
  auto le = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string fmt, data, riff = "WAVE";
  // In order: PCM, one channel, 22050 frames a second, 44100 bytes a second (22050 x 2), 2 bytes a
  // frame, 16 bits a sample.
  le(fmt, 1, 2);
  le(fmt, 1, 2);
  le(fmt, 22050, 4);
  le(fmt, 44100, 4);
  le(fmt, 2, 2);
  le(fmt, 16, 2);
  for (int i = 0; i < frames; ++i) le(data, static_cast<uint16_t>(value), 2);
  riff += "fmt ";
  le(riff, static_cast<uint32_t>(fmt.size()), 4);
  riff += fmt + "data";
  le(riff, static_cast<uint32_t>(data.size()), 4);
  riff += data;
  std::string file = "RIFF";
  // The RIFF size covers "WAVE" and both chunks but not its own 8-byte header: 100 frames give 4 +
  // 24 + 208 = 236.
  le(file, static_cast<uint32_t>(riff.size()), 4);
  return file + riff;
}

TEST_F(ResourceLoadTest, SoundsTakeTheirVolumeAndPan) {
  // Declared before the sound manager is made, so the fake output is there for as long as the
  // manager uses it.
  plat::FakeAudio audio;
  app_->mSoundManager = std::make_unique<Kite::DSoundManager>(app_->mHiddenWindow, false);
  ASSERT_TRUE(kite_test::WriteFile("tone.wav", ConstantWav(8000, 100)));
  ASSERT_TRUE(
      Read(Manifest("<Sound path=\"tone\" volume=\"0.5\" pan=\"-300\"/>\n"
                    "<Sound path=\"tone\" id=\"plain\"/>\n"
                    "</Resources><Resources id=\"Missing\"><Sound path=\"nothing\"/>\n"
                    "</Resources><Resources id=\"More\"><Sound path=\"tone\" id=\"more\"/>\n")));
  ASSERT_TRUE(resources_->LoadGroup("Common")) << resources_->GetErrorText();
  const int id = resources_->GetSoundOrThrow("tone");
  Kite::SoundInstance* s = app_->GetSoundManager()->GetSoundInstance(id);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->Play(false, false));
  // One stereo frame, left then right. The attenuation is in hundredths of a decibel, so -605
  // scales 8000 by about 0.498. A negative pan leaves the left side alone and takes a further 300
  // off the right, which makes -905.
  const auto mix = audio.Pull(1);
  EXPECT_EQ(mix[0], std::lround(8000 * std::pow(10.0, -605 / 2000.0))) << "volume 0.5: -605";
  EXPECT_EQ(mix[1], std::lround(8000 * std::pow(10.0, -905 / 2000.0))) << "and pan -300 on the right";
  s->Release();

  EXPECT_FALSE(resources_->LoadGroup("Missing"));
  EXPECT_EQ(resources_->GetErrorText(), "Failed to load sound: nothing");
  // Uses up the remaining ids, so that the next group finds none. The loop ends early once the
  // manager answers with a negative id.
  for (int i = 0; i < 256; ++i) {
    if (app_->GetSoundManager()->GetFreeSoundId() < 0) break;
    app_->GetSoundManager()->LoadSoundAt(app_->GetSoundManager()->GetFreeSoundId(), "tone");
  }
  EXPECT_FALSE(resources_->LoadGroup("More"));
  EXPECT_EQ(resources_->GetErrorText(), "Out of free sound ids");
  // The two sounds of the group give their ids back, and one of them is enough for "More".
  resources_->DeleteGroup("Common");
  EXPECT_EQ(resources_->GetSound("tone"), -1);
  EXPECT_TRUE(resources_->LoadGroup("More")) << "its ids went back to the manager";
  // Taken down in order of use: the resources give their sounds back to the manager, and the
  // manager lets go of the audio output, which is destroyed last.
  resources_.reset();
  app_->mSoundManager.reset();
}

}  // namespace
