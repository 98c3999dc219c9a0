// Reading the resource manifest into records: defaults, ids, animation, numbers, group names,
// and every error text with the line and file it was found at.
#include <gtest/gtest.h>

#include <string>

#include "framework/app/ResourceManager.h"
#include "support/FileFixtures.h"

namespace {

using Kite::ResourceManager;

std::string Manifest(const std::string& body) {
  return "<ResourceManifest>\n<Resources id=\"Common\">\n" + body + "</Resources>\n</ResourceManifest>\n";
}

// The manager is made without an application: these tests read records and do not load what they
// name, so the paths need not exist. The folder is declared first, so it is entered before the
// manager is made and left after it is gone.
class ManifestTest : public ::testing::Test {
 protected:
  bool Read(const std::string& text) {
    kite_test::WriteFile("resources.xml", text);
    return resources_.ReadManifest("resources.xml");
  }
  kite_test::InTempFolder folder_;
  ResourceManager resources_;
};

TEST_F(ManifestTest, DefaultsGiveIdsAndPaths) {
  ASSERT_TRUE(
      Read(Manifest("<SetDefaults path=\"data\" idprefix=\"IMAGE_\"/>\n"
                    "<Image path=\"images/Button.png\"/>\n"
                    "<SetDefaults path=\"data/\" idprefix=\"\"/>\n"
                    "<Image path=\"a.png\" id=\"A1\"/>\n"
                    "<SetDefaults path=\"data\\\"/>\n"
                    "<Image path=\"b.png\" id=\"B1\"/>\n"
                    "<Image path=\"!program\" id=\"P\"/>\n"
                    "<Sound path=\"sounds/click.ogg\"/>\n"
                    "</Resources><Resources id=\"other\"><Font path=\"!sys:Face\" size=\"9\" id=\"F\"/>\n")))
      << resources_.GetErrorText();
  ResourceManager::ImageRes* button = resources_.FindImageRes("IMAGE_Button");
  ASSERT_NE(button, nullptr);
  // The default path and the element's path are joined by one "/", whether the default ends in
  // none, in "/" or in a backslash. The id is the prefix plus the bare file name: "IMAGE_" and
  // "Button".
  EXPECT_EQ(button->mPath, "data/images/Button.png");
  EXPECT_EQ(button->mResGroup, "Common");
  EXPECT_EQ(resources_.FindImageRes("A1")->mPath, "data/a.png") << "a trailing '/' is the same default";
  EXPECT_EQ(resources_.FindImageRes("B1")->mPath, "data/b.png") << "a trailing '\\' is the same default";
  EXPECT_TRUE(resources_.FindImageRes("P")->mFromProgram);
  // A path that starts with "!program" is a marker and not a file, so the default path is not put
  // before it.
  EXPECT_EQ(resources_.FindImageRes("P")->mPath, "!program");
  EXPECT_NE(resources_.FindSoundRes("click"), nullptr);
  EXPECT_EQ(resources_.FindImageRes("image_button"), nullptr) << "ids count letter case";

  // Four are Button, A1, B1 and the click sound.
  EXPECT_EQ(resources_.CountGroupResources("COMMON"), 4) << "group names do not; !program is not counted";
  EXPECT_EQ(resources_.CountGroupResources("Other"), 1);
  // The empty name counts the records of the whole manifest, and here P is included: four images,
  // one sound and one font make 6.
  EXPECT_EQ(resources_.CountGroupResources(""), 6);
  ResourceManager::FontRes* font = resources_.FindFontRes("F");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->mSysFont);
  // The "!sys:" prefix is cut off and turned into the flag; what remains is the face name.
  EXPECT_EQ(font->mPath, "Face");
  EXPECT_EQ(font->mSize, 9);
}

TEST_F(ManifestTest, Animations) {
  struct Case {
    const char* attributes;
    // The map is filled only where the order is not simply 0, 1, 2. A sheet of two rows and four
    // columns animates over 4 cels, not 8, and pingpong runs back without repeating either end: 0
    // 1 2 3 2 1. An empty framemap attribute reads as the single frame 0.
    std::vector<int32_t> frameMap;
    // Filled only where single frames differ. A begin or end delay replaces the first or last
    // entry. In "0,9,4" with framedelay 2 and two mapped frames, the 0 falls back to 2, the 9
    // stays and the 4 has no frame, which leaves 2 and 9.
    std::vector<int32_t> delays;
    // A frame map sets the count by its own length, so pingpong over 4 cels gives 4 + 2 = 6.
    int frames;
    // The sum of the delays: 5 x 10 + 50 = 100 for the first case and 7 + 1 + 1 = 9 where no
    // framedelay is given and 1 stands in. With "none" it is 0 in spite of the framedelay.
    int total;
  } cases[] = {
      {"rows=\"2\" cols=\"4\" anim=\"pingpong\" framedelay=\"10\" enddelay=\"50\"",
       {0, 1, 2, 3, 2, 1},
       {10, 10, 10, 10, 10, 50},
       6,
       100},
      {"cols=\"3\" anim=\"LOOP\" framedelay=\"5\"", {}, {}, 3, 15},
      {"cols=\"3\" anim=\"once\" begindelay=\"7\"", {}, {7, 1, 1}, 3, 9},
      {"cols=\"4\" anim=\"loop\" framedelay=\"2\" framemap=\"3, 1\" perframedelay=\"0,9,4\"", {3, 1}, {2, 9}, 2, 11},
      {"cols=\"2\" anim=\"loop\" framemap=\"\"", {0}, {}, 1, 1},
      {"cols=\"2\" anim=\"none\" framedelay=\"9\"", {}, {}, 1, 0},
  };
  std::string body;
  // The images share a path, so each needs an id of its own; two records with the same id are an
  // error.
  for (size_t i = 0; i < std::size(cases); ++i)
    body += "<Image path=\"x.png\" id=\"I" + std::to_string(i) + "\" " + cases[i].attributes + "/>\n";
  ASSERT_TRUE(Read(Manifest(body))) << resources_.GetErrorText();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].attributes);
    const Kite::AnimInfo& anim = resources_.FindImageRes("I" + std::to_string(i))->mAnimInfo;
    EXPECT_EQ(anim.mFrameMap, cases[i].frameMap);
    EXPECT_EQ(anim.mPerFrameDelay, cases[i].delays);
    EXPECT_EQ(anim.mNumCels, cases[i].frames);
    EXPECT_EQ(anim.mTotalAnimTime, cases[i].total);
  }
}

// Numbers read as "%d", "%x" and "%lf" read them; the sizes the drawing code divides by or
// allocates from are kept in bounds.
TEST_F(ManifestTest, NumbersAndTheirLimits) {
  ASSERT_TRUE(
      Read(Manifest("<Image path=\"a\" rows=\"0\" cols=\"-3\"/>\n"
                    "<Image path=\"b\" rows=\"1000000000\" cols=\"99999999999\" anim=\"pingpong\"/>\n"
                    "<Image path=\"c\" rows=\" 3px\" cols=\"x\" alphacolor=\"ff00\"/>\n"
                    "<Image path=\"d\" alphacolor=\"0x12345678\" perframedelay=\"1,2,3\" cols=\"2\"/>\n"
                    "<Sound path=\"s1\" volume=\"0.25\" pan=\"-300\"/>\n"
                    "<Sound path=\"s2\" volume=\"nan\"/>\n"
                    "<Sound path=\"s3\" volume=\"1e999\" pan=\"3000000000\"/>\n"
                    "<Sound path=\"s4\" volume=\"abc\"/>\n")))
      << resources_.GetErrorText();
  ResourceManager::ImageRes* a = resources_.FindImageRes("a");
  // Zero and negative counts are raised to 1, so that dividing the image into cells stays
  // possible.
  EXPECT_EQ(a->mRows, 1);
  EXPECT_EQ(a->mCols, 1);
  ResourceManager::ImageRes* b = resources_.FindImageRes("b");
  EXPECT_EQ(b->mRows, 65536);
  EXPECT_EQ(b->mCols, 1) << "an integer that overflows is no number";
  // Pingpong over n cels takes 2n - 2 entries. The cap of 65536 rows therefore holds the map to
  // 131070 entries, where the number in the manifest would have asked for some two billion.
  EXPECT_EQ(b->mAnimInfo.mFrameMap.size(), 2u * 65536 - 2);
  ResourceManager::ImageRes* c = resources_.FindImageRes("c");
  // Leading blanks are skipped and reading stops at the first character that is no digit, so "
  // 3px" gives 3, while "x" gives nothing and leaves the default of 1.
  EXPECT_EQ(c->mRows, 3);
  EXPECT_EQ(c->mCols, 1);
  EXPECT_EQ(c->mAlphaColor, 0xFF00u);
  // Only the low 24 bits are kept, so the leading 0x12 is lost.
  EXPECT_EQ(resources_.FindImageRes("d")->mAlphaColor, 0x345678u);
  EXPECT_EQ(resources_.FindSoundRes("s1")->mVolume, 0.25);
  EXPECT_EQ(resources_.FindSoundRes("s1")->mPanning, -300);
  EXPECT_EQ(resources_.FindSoundRes("s2")->mVolume, -1.0) << "not finite: not given";
  // 1e999 is too large for a double and becomes infinity, which counts as not given, just like
  // nan. The pan does not fit 32 bits and falls back to 0.
  EXPECT_EQ(resources_.FindSoundRes("s3")->mVolume, -1.0);
  EXPECT_EQ(resources_.FindSoundRes("s3")->mPanning, 0);
  EXPECT_EQ(resources_.FindSoundRes("s4")->mVolume, 0.0) << "no number reads as 0";
}

TEST_F(ManifestTest, ErrorTexts) {
  struct Case {
    // Ids come from the bare file name, so "a.png" and "b/a.png" collide. A font size of 0 is
    // refused like a missing one.
    std::string text;
    std::string error;
  } cases[] = {
      {Manifest("<Image path=\"a.png\"/>\n<Image path=\"b/a.png\"/>\n"),
       "Resource already defined. on Line 4 in File 'resources.xml'"},
      {"<Other/>\n", "Expecting ResourceManifest tag on Line 1 in File 'resources.xml'"},
      {"", " on Line 1 in File 'resources.xml'"},
      {Manifest("<Font path=\"!sys:DejaVu Sans\"/>\n"), "SysFont needs point size on Line 3 in File 'resources.xml'"},
      {Manifest("<Font path=\"!sys:DejaVu Sans\" size=\"0\"/>\n"),
       "SysFont needs point size on Line 3 in File 'resources.xml'"},
      {Manifest("<Picture path=\"a\"/>\n"), "Invalid Section 'Picture' on Line 3 in File 'resources.xml'"},
      {"<ResourceManifest><Group id=\"x\"/></ResourceManifest>",
       "Invalid Section 'Group' on Line 1 in File 'resources.xml'"},
      {"<ResourceManifest>hello<Resources id=\"x\"/></ResourceManifest>",
       "Element Not Expected 'hello' on Line 1 in File 'resources.xml'"},
      {Manifest("text\n"), "Element Not Expected 'text' on Line 4 in File 'resources.xml'"},
      {"<ResourceManifest><Resources/></ResourceManifest>", "No id specified. on Line 1 in File 'resources.xml'"},
      {Manifest("<Image path=\"a\"><Image path=\"b\"/></Image>\n"),
       "Unexpected element found. on Line 3 in File 'resources.xml'"},
      {Manifest("<Image id=\"a\"/>\n"), "No path specified. on Line 3 in File 'resources.xml'"},
      {Manifest("<Image path=\"a\" anim=\"bounce\"/>\n"), "Invalid animation type. on Line 3 in File 'resources.xml'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh manager for each case, because the first error would otherwise stay and hide the
    // later ones.
    ResourceManager resources;
    kite_test::WriteFile("resources.xml", c.text);
    EXPECT_FALSE(resources.ReadManifest("resources.xml"));
    EXPECT_TRUE(resources.HadError());
    EXPECT_EQ(resources.GetErrorText(), c.error);
  }
  ResourceManager resources;
  EXPECT_FALSE(resources.ReadManifest("missing.xml"));
  // The file was not opened, so there is no line to add to the text.
  EXPECT_EQ(resources.GetErrorText(), "Resource file not found: missing.xml");
}

// The first error stays, also in the throwing lookups' texts, until a group load clears it.
TEST_F(ManifestTest, TheFirstErrorWinsUntilALoadClearsIt) {
  ASSERT_TRUE(Read(Manifest("<Image path=\"a.png\"/>\n")));
  EXPECT_EQ(resources_.GetImage("a").GetImage(), nullptr) << "not loaded";
  EXPECT_EQ(resources_.GetImage("nothing").GetImage(), nullptr);
  EXPECT_EQ(resources_.GetFont("nothing"), nullptr);
  struct Case {
    // Wraps three lookups with different return types so that one table can hold them.
    std::function<void()> lookup;
    const char* text;
  } cases[] = {
      {[&] { resources_.GetImageOrThrow("a"); }, "Image resource not found: a"},
      {[&] { resources_.GetSoundOrThrow("s"); }, "Sound resource not found: s"},
      {[&] { resources_.GetFontOrThrow("f"); }, "Font resource not found: f"},
  };
  for (const Case& c : cases) {
    // Starting a group load clears the error, even for a group that does not exist. Without this
    // the second and third lookups would throw the text of the first.
    resources_.StartGroupLoad("none");
    try {
      c.lookup();
      ADD_FAILURE() << "no throw";
    } catch (const Kite::ResourceManagerException& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  try {
    // No group load comes between the last case and this lookup, so the font error is still
    // pending and hides the one for "b".
    resources_.GetImageOrThrow("b");
    ADD_FAILURE() << "no throw";
  } catch (const Kite::ResourceManagerException& e) {
    EXPECT_STREQ(e.what(), "Font resource not found: f") << "the pending error is thrown";
  }
  // Nothing is left to load, so the call succeeds, clears the pending error and marks the unknown
  // group as loaded.
  EXPECT_TRUE(resources_.LoadGroup("Nowhere")) << "a group the manifest lacks is empty";
  EXPECT_TRUE(resources_.IsGroupLoaded("NOWHERE"));
  EXPECT_FALSE(resources_.HadError());
}

}  // namespace
