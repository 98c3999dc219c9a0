/*
 * Checks how XML text on disk becomes a tree of nodes and how a property map flattens such a tree
 * into path keys. A test writes a small file, loads it by its bare name and then looks at the
 * nodes, the error text or the map entries. The damaged, too deep and missing inputs pin down what
 * may still be read after a failure. Some objects are loaded twice, since a failed load must also
 * drop what the earlier one held.
 */
#include "dravo/kite/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "dravo/kite/PropertyMap.h"
#include "support/FileFixtures.h"

namespace {

namespace xml = dravo::kite::xml;
using dravo::kite::PropertyMap;

class XmlDocumentTest : public ::testing::Test {
 protected:
  kite_test::InTempFolder folder_;
};

TEST_F(XmlDocumentTest, KeepsTreesOfNodes) {
  ASSERT_TRUE(kite_test::WriteFile("d.xml",
                                   "<root a=\"1\">\n"
                                   "  <item name=\"first\" count=\"3\"/>\n"
                                   "  <item name=\"second\"/>\n"
                                   "  <note>one<sub/>two</note>\n"
                                   "</root>\n"
                                   "<other/>\n"));
  xml::Document doc("d.xml");
  ASSERT_EQ(doc.nodes().size(), 2u);
  EXPECT_TRUE(doc.error().empty()) << doc.error();
  const xml::NodePtr root = doc.nodes()[0];
  EXPECT_EQ(root->name, "root");
  EXPECT_EQ(root->attribute("a")->to_int(), 1);
  ASSERT_EQ(root->children.size(), 3u);

  // Backslashes and slashes find the same node; only the first of two siblings is reachable.
  const xml::NodePtr item = xml::find_node(doc, "root/item");
  ASSERT_TRUE(item);
  EXPECT_EQ(xml::find_node(doc, "root\\item"), item);
  EXPECT_EQ(item->attribute("name")->value, "first");
  EXPECT_EQ(item->attribute("count")->to_float(), 3.f);
  // An absent attribute comes back as null, so a caller has to check before converting it.
  EXPECT_EQ(item->attribute("missing"), nullptr);

  // The last text of an element is kept.
  EXPECT_EQ(xml::find_node(doc, "root/note")->text, "two");
  EXPECT_TRUE(xml::find_node(doc, "other"));
  EXPECT_FALSE(xml::find_node(doc, "root/nothing"));
  EXPECT_FALSE(xml::find_node(doc, "root/item/deeper"));
}

TEST_F(XmlDocumentTest, AttributesConvertAsTheCLibraryDoes) {
  // Leading digits count and the rest is ignored, so 12abc gives 12, while text without a number
  // gives 0 and no error. The word true counts as true, but 1 doesn't.
  const xml::Attribute a{"n", "12abc"}, b{"n", "abc"}, t{"n", "true"}, t1{"n", "1"};
  EXPECT_EQ(a.to_int(), 12);
  EXPECT_EQ(b.to_int(), 0);
  EXPECT_EQ(b.to_float(), 0.f);
  EXPECT_TRUE(t.is_true());
  EXPECT_FALSE(t1.is_true());
}

TEST_F(XmlDocumentTest, DamagedFilesKeepWhatWasRead) {
  // children counts the elements kept under the root. The unfinished c is dropped, leaving a and
  // b; the stray end tag of b stops the reading after a.
  struct Case {
    const char* name;
    std::string text;
    size_t children;
  } cases[] = {
      {"cut inside a tag", "<root><a/><b/><c", 2},
      {"cut after a tag", "<root><a/><b/>", 2},
      {"wrong end tag", "<root><a/></b></root>", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(kite_test::WriteFile("bad.xml", c.text));
    xml::Document doc;
    // Damage doesn't make load() fail; the error text, which names the file, is what tells a
    // caller about it.
    EXPECT_TRUE(doc.load("bad.xml")) << c.name;
    EXPECT_NE(doc.error().find("bad.xml"), std::string::npos) << c.name << ": " << doc.error();
    ASSERT_EQ(doc.nodes().size(), 1u) << c.name;
    EXPECT_EQ(doc.nodes()[0]->children.size(), c.children) << c.name;
  }
}

TEST_F(XmlDocumentTest, NestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<n>";
  for (int i = 0; i < 300; ++i) deep += "</n>";
  ASSERT_TRUE(kite_test::WriteFile("deep.xml", deep));
  xml::Document doc("deep.xml");
  EXPECT_NE(doc.error().find("deeper than " + std::to_string(xml::Document::kMaxDepth)), std::string::npos)
      << doc.error();
  int depth = 0;
  // Follows the first child down until a node has none, so depth is the number of nested elements
  // kept; at(0) throws should nothing have been read.
  for (xml::NodePtr n = doc.nodes().at(0); n; n = n->children.empty() ? xml::NodePtr() : n->children[0]) ++depth;
  EXPECT_EQ(depth, xml::Document::kMaxDepth);
}

TEST_F(XmlDocumentTest, MissingFileLeavesTheDocumentEmpty) {
  ASSERT_TRUE(kite_test::WriteFile("d.xml", "<root/>"));
  xml::Document doc("d.xml");
  EXPECT_FALSE(doc.load("missing.xml"));
  EXPECT_TRUE(doc.nodes().empty());
}

TEST_F(XmlDocumentTest, PropertyMapKeysDropTheTopLevelElement) {
  ASSERT_TRUE(kite_test::WriteFile("p.xml",
                                   "<language lang=\"en\">\n"
                                   "  <app dt=\"0.5\" n=\"7\"><inner x=\"1\"/></app>\n"
                                   "  <app n=\"8\"/>\n"
                                   "</language>\n"));
  PropertyMap map;
  EXPECT_FALSE(map.is_loaded());
  // Elements below the top one lose its name from their keys, but its own attributes keep it:
  // language/@lang beside app/@dt.
  ASSERT_TRUE(map.load("p.xml"));
  EXPECT_TRUE(map.is_loaded());
  EXPECT_EQ(map.get_string("language/@lang"), "en");
  EXPECT_EQ(map.get_string("app/@dt"), "0.5");
  EXPECT_EQ(map.get_int("app/@n", 0), 8);  // the later element wins
  EXPECT_EQ(map.get_string("app/inner/@x"), "1");
  EXPECT_TRUE(map.has("app/@dt"));
  // A missing key gives the default without converting anything.
  EXPECT_EQ(map.get_int("app/@missing", -3), -3);
  EXPECT_EQ(map.get_string("app/@missing"), "");
  // The default is for missing keys only. A value that is there but isn't a whole number throws
  // instead of being cut to 0.
  EXPECT_THROW(map.get_int("app/@dt", 0), std::domain_error);

  EXPECT_FALSE(map.load("missing.xml"));
  EXPECT_TRUE(map.entries().empty());
  EXPECT_FALSE(map.is_loaded());
}

// A file of deep elements, each with an attribute: keys repeat the whole path, so the file's
// keys would take 1,000 x 1,000 bytes. Reading stops at the bound, keeping the shallow entries.
TEST_F(XmlDocumentTest, PropertyMapStopsWhereKeysPassTheirBound) {
  constexpr int kDepth = 1000;
  std::string text = "<root>";
  std::string key;
  for (int i = 0; i < kDepth; ++i) text += "<n v=\"" + std::to_string(i) + "\">";
  for (int i = 0; i < kDepth; ++i) text += "</n>";
  ASSERT_TRUE(kite_test::WriteFile("deep.xml", text + "</root>"));
  PropertyMap map;
  ASSERT_TRUE(map.load("deep.xml"));
  // Values count from 0 at the outermost n, so the third level holds 2.
  EXPECT_EQ(map.get_int("n/n/n/@v", -1), 2);
  for (int i = 0; i < kDepth; ++i) key += i == 0 ? "n" : "/n";
  EXPECT_FALSE(map.has(key + "/@v"));
  size_t bytes = 0;
  for (const auto& entry : map.entries()) bytes += entry.first.size();
  EXPECT_LE(bytes, PropertyMap::kMaxKeyBytes);
  EXPECT_GT(map.entries().size(), 100u);
}

}  // namespace
