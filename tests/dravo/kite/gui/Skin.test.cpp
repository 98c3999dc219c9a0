/*
 * Checks the Skin against small XML files and a table of resources made by the test: values read
 * by element path and attribute, texts, images, fonts and load errors. The fixture writes the
 * files into a temporary folder, names them through Skin's static setters and only then creates
 * the one shared skin, which each test reads through skin_. Values missing from the XML give
 * defaults or the id itself, whereas an image demanded by an id that is not loaded throws.
 */
#include "dravo/kite/gui/Skin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/MemoryImage.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/TableResources.h"

namespace dravo {
namespace kite {
namespace {

// The folder and the resource table are members, so they are ready before the constructor body
// writes the files and creates the skin. The destructor body destroys the skin while both still
// exist.
class SkinTest : public ::testing::Test {
 protected:
  SkinTest() {
    // The box element occurs twice on purpose. The later one replaces only the position, 10; 20 by
    // 7; 8, while the offset and colour of the first stay readable.
    kite_test::WriteFile("skin.xml",
                         "<root top=\"1\">\n"
                         "  <box position=\"10; 20\" dimensions=\"50; 50; 50\" offset=\"3x4\" color=\"255,0,0\"/>\n"
                         "  <alpha color=\"255,0,0,128\" more=\"True\" one=\"1\" yes=\"true\" n=\"12px\" f=\"0.5\"/>\n"
                         "  <five color=\"1;2;3;4;5\" path=\"images/a.png\"/>\n"
                         "  <box position=\"7; 8\"/>\n"
                         "</root>\n");
    kite_test::WriteFile("text.xml", "<root><hello>Hello, %name%!</hello><menu><title>Menu</title></menu></root>");
    Skin::set_skin_file("skin.xml");
    Skin::set_text_file("text.xml");
    Skin::set_language("en");
    // Has to be on disk before the skin is created, as a test looks for the group right
    // afterwards. Of the two Image entries the group is expected to count one.
    kite_test::WriteFile("properties/resources.xml",
                         "<ResourceManifest><Resources id=\"Manifest\"><Image path=\"!program\" id=\"P\"/>"
                         "<Image path=\"a.png\"/></Resources></ResourceManifest>");
    skin_ = Skin::create(&resources_);
  }
  ~SkinTest() override { Skin::destroy(); }

  kite_test::InTempFolder folder_;
  kite_test::TableResources resources_;
  Skin* skin_ = nullptr;
};

TEST_F(SkinTest, ReadsValuesByElementPathAndAttribute) {
  EXPECT_EQ(Skin::instance(), skin_);
  EXPECT_EQ(resources_.CountGroupResources("manifest"), 1) << "the manifest named by the settings was read";
  EXPECT_EQ(skin_->attribute("/root", "top"), "1");                        // the top-level element's own attributes
  EXPECT_EQ(skin_->position("root/box"), math::Point2<int>(7, 8));         // the later key wins
  EXPECT_EQ(skin_->dimensions("root/box"), math::Dimensions2<int>(0, 0));  // three numbers are not two
  EXPECT_EQ(skin_->offset("root/box"), math::Vector2<int>(3, 4));
  EXPECT_EQ(skin_->dimensions("root/missing"), math::Dimensions2<int>(0, 0));
  // Reading stops at the first character that is not part of the number, so "12px" gives 12.
  EXPECT_EQ(skin_->attribute_int("root/alpha", "n"), 12);
  EXPECT_EQ(skin_->attribute_float("root/alpha", "f"), 0.5f);
  EXPECT_EQ(skin_->attribute("root/alpha", "missing"), "");
  EXPECT_EQ(skin_->path("root/five"), "data/images/a.png");
  // The box has no path attribute, so only the fixed "data/" prefix is left.
  EXPECT_EQ(skin_->path("root/box"), "data/");
  // Starts with a recognisable value, to show that a failed lookup leaves the output alone instead
  // of clearing it.
  std::string out = "kept";
  EXPECT_FALSE(skin_->try_attribute("root/box", "missing", out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(skin_->try_attribute("root/box", "offset", out));
  EXPECT_EQ(out, "3x4");
}

// Commas and semicolons both separate the parts. A fourth number is the alpha, a fifth is ignored,
// and a missing colour is opaque black. Of the spellings tried for a flag, "True" and "1" count as
// false and only "true" as true.
TEST_F(SkinTest, ColoursAndFlags) {
  struct Case {
    const char* path;
    Kite::Color expected;
  } cases[] = {{"root/box", Kite::Color(255, 0, 0)},
               {"root/alpha", Kite::Color(255, 0, 0, 128)},
               {"root/five", Kite::Color(1, 2, 3, 4)},
               {"root/missing", Kite::Color(0, 0, 0, 255)}};
  for (const Case& c : cases) EXPECT_TRUE(skin_->color(c.path) == c.expected) << c.path;
  EXPECT_FALSE(skin_->attribute_bool("root/alpha", "more"));
  EXPECT_FALSE(skin_->attribute_bool("root/alpha", "one"));
  EXPECT_TRUE(skin_->attribute_bool("root/alpha", "yes"));
}

TEST_F(SkinTest, TextsFallBackToTheirIds) {
  EXPECT_EQ(skin_->text("root/menu/title"), "Menu");
  EXPECT_TRUE(skin_->has_text("root/menu/title"));
  EXPECT_EQ(skin_->text("root/%name%"), "root/%name%");
  TextSubstitutions subs;
  subs.set("%name%", "Ann");
  EXPECT_EQ(skin_->format_text("root/hello", subs), "Hello, Ann!");
  // Substitution applies to a text that was found, not to the id returned in its place, so %name%
  // stays although a value for it is set.
  EXPECT_EQ(skin_->format_text("root/%name%", subs), "root/%name%");
  EXPECT_EQ(Skin::language(), "en");
}

TEST_F(SkinTest, ResourcesComeFromTheManager) {
  Kite::MemoryImage picture;
  // Adding to the table only registers the image. Until its group is loaded, find_image() answers
  // null and image() throws, which is the difference between the two lookups.
  resources_.AddImage("Common", "IMAGE_A", &picture);
  EXPECT_EQ(skin_->find_image("IMAGE_A"), nullptr);  // not loaded yet
  EXPECT_THROW(skin_->image("IMAGE_A"), Kite::ResourceManagerException);
  skin_->load_resources("Common");
  EXPECT_EQ(skin_->image("IMAGE_A"), &picture);
  EXPECT_EQ(skin_->find_font("FONT"), nullptr);
  EXPECT_EQ(skin_->font_by_id("root/box"), nullptr);  // no id: no font, no error
}

TEST_F(SkinTest, AGroupThatFailsToLoadIsReportedAndThrown) {
  resources_.AddFailingResource("Broken", "IMAGE_BAD");
  try {
    skin_->load_resources("Broken");
    // Without this line the test would go on quietly if the load did not throw.
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to load resource: IMAGE_BAD");
  }
  const std::string log = kite_test::CaptureLog([this] { skin_->load_resources("Broken"); });
  // The logged position is compared as text, so if the number reported for Skin.cpp changes, this
  // string has to change with it.
  EXPECT_NE(log.find("Skin.cpp(237)"), std::string::npos) << log;
  EXPECT_NE(log.find("dravo::kite::Skin::load_resources"), std::string::npos) << log;
}

TEST_F(SkinTest, ImageFilesAreLoadedOnce) {
  const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
  ASSERT_TRUE(kite_test::WriteArgbPng("a.png", pixels, 2, 2));
  const Skin::ImagePtr first = skin_->image_from_file("a.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mWidth, 2);
  // With the file gone, the same pointer can only come from the cache. The next calls show that
  // passing true still returns an image already cached.
  ASSERT_EQ(unlink("a.png"), 0);
  EXPECT_EQ(skin_->image_from_file("a.png"), first);  // from the cache
  EXPECT_EQ(skin_->image_from_file("a.png", true), first);
  ASSERT_TRUE(kite_test::WriteArgbPng("b.png", pixels, 2, 2));
  const Skin::ImagePtr uncached = skin_->image_from_file("b.png", true);
  ASSERT_TRUE(uncached);
  // Passing true does not store the image, so each call reads b.png anew. `uncached` keeps the
  // first image alive, so the second cannot end up at the same address and pass for the same one.
  EXPECT_NE(skin_->image_from_file("b.png", true), uncached);
  // A file that cannot be found gives an empty pointer, not an exception.
  EXPECT_FALSE(skin_->image_from_file("missing.png"));
}

TEST_F(SkinTest, FontAndImageUpdatersLookTheirIdsUp) {
  Kite::MemoryImage picture;
  resources_.AddImage("Common", "IMAGE_A", &picture);
  skin_->load_resources("Common");
  Kite::Image* image = nullptr;
  // The pointer is only compared, never dereferenced. Starting from null would not show whether
  // the updater had written its null for the unknown font id.
  Kite::Font* font = reinterpret_cast<Kite::Font*>(&picture);  // anything not null
  properties::make_value_updater(&image)->update("IMAGE_A");
  properties::make_value_updater(&font)->update("NO_FONT");
  EXPECT_EQ(image, &picture);
  EXPECT_EQ(font, nullptr);
  // From here on skin_ must not be used. The fixture's destructor calls destroy() a second time,
  // so that call has to work with no skin present.
  Skin::destroy();
  properties::make_value_updater(&image)->update("NO_IMAGE");  // without a skin: unchanged
  EXPECT_EQ(image, &picture);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
