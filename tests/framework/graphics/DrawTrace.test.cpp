// The drawing's watcher hears where text goes: each string a font draws, each picture the
// context places (translation applied, clip not), and each picture whose contents go.
#include "framework/graphics/DrawTrace.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/framework/graphics/FontFixtures.h"

namespace Kite {
namespace {

// Names the images it is told about ("picture", "screen") and logs each call about them.
class Log : public DrawTrace {
 public:
  std::vector<std::string> lines;
  std::map<const Image*, std::string> names;

  // The position arrives without the context's translation, so it is added here: the draw at 1,5
  // under a translation of 3,2 logs as 4,7. OnImage logs its position as given, because there the
  // translation is already in it.
  void OnText(const Graphics& g, Font&, int x, int y, const std::string& text, const Color&) override {
    std::ostringstream line;
    line << "text " << text << " at " << x + g.mTransX << "," << y + g.mTransY << " into " << name(g.GetDestImage());
    lines.push_back(line.str());
  }
  void OnImage(const Graphics& g, Image* image, const Rect& src, float x, float y, float width, float height) override {
    if (!names.count(image)) return;  // the font's glyph sheet
    std::ostringstream line;
    line << name(image) << " " << src.mX << "," << src.mY << " " << src.mWidth << "x" << src.mHeight << " to " << x
         << "," << y << " " << width << "x" << height << " into " << name(g.GetDestImage());
    lines.push_back(line.str());
  }
  // The image serves only as a key into names and is not read through, so a report about a picture
  // being destroyed can be logged too. A null rect means the whole picture, any other rect adds "
  // part".
  void OnErase(const Image* image, const Rect* rect) override {
    if (names.count(image)) lines.push_back("erase " + name(image) + (rect ? " part" : ""));
  }
  void OnWidget(const void*) override {}

 private:
  std::string name(const Image* image) const {
    const auto it = names.find(image);
    return it == names.end() ? "?" : it->second;
  }
};

class DrawTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kite_test::WriteGlyphSheet("glyphs.png", 4, 5, 6));
    ASSERT_TRUE(kite_test::WriteFile("font.txt", kite_test::kFourGlyphFont));
    font_ = std::make_unique<ImageFont>(GetFontHost(), "font.txt");
    ASSERT_TRUE(font_->IsLoaded());
    // The watcher is a bare pointer to a member of the fixture, so TearDown must take it out again
    // before log_ is destroyed.
    DrawTrace::Install(&log_);
  }
  void TearDown() override { DrawTrace::Install(nullptr); }

  kite_test::InTempFolder folder_;
  std::unique_ptr<ImageFont> font_;
  Log log_;
};

TEST_F(DrawTraceTest, TextIsFollowedIntoItsPictureAndOntoTheScreen) {
  auto picture = std::make_unique<MemoryImage>();
  MemoryImage screen;
  picture->Create(30, 10);
  screen.Create(100, 50);
  // Named only after Create, so whatever Create might report about the two images would be ignored
  // by the log.
  log_.names[picture.get()] = "picture";
  log_.names[&screen] = "screen";
  {
    Graphics g(picture.get());
    g.Translate(3, 2);
    font_->DrawString(&g, 1, 5, "AB", Color::White, g.GetClipRect());
  }
  Graphics on_screen(&screen);
  on_screen.Translate(10, 20);
  on_screen.DrawImage(picture.get(), 5, 6);
  // The target comes first and the source second, while the log prints them the other way round:
  // 15x5 of the picture goes to 60x10 at 10,20.
  on_screen.DrawImageStretchedPart(picture.get(), Rect(0, 0, 60, 10), Rect(0, 0, 15, 5));
  on_screen.DrawImageRotated(picture.get(), 0, 0, 1.0, 0, 0);
  // Three ways for contents to go: a given rectangle logs as a part, Clear as the whole, and
  // destroying the picture as the whole once more, hence the two equal lines at the end of the
  // expected list.
  picture->ClearRect(Rect(0, 0, 4, 4));
  picture->Clear();
  picture.reset();
  const std::vector<std::string> expected = {
      "text AB at 4,7 into picture",
      "picture 0,0 30x10 to 15,26 30x10 into screen",
      "picture 0,0 15x5 to 10,20 60x10 into screen",
      // (not the rotated draw)
      "erase picture part",
      "erase picture",
      "erase picture"};
  EXPECT_EQ(log_.lines, expected);
}

}  // namespace
}  // namespace Kite
