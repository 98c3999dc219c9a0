/*
 * Feeds small documents to XMLParser and checks the items it returns, its error text and the line
 * it stops at. Trace turns a whole parse into one string, so a table row needs only a document and
 * the string expected. The table runs twice, with the documents as loose files and inside packs.
 * The tests after it cover what a trace doesn't show, such as attribute order, limits, failed
 * reads and the entity decoder alone. Each test enters its temporary folder before it writes a
 * file.
 */
#include "framework/graphics/XMLParser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/graphics/PakWriter.h"
#include "support/FileFixtures.h"

namespace {

using Kite::XMLElementRecord;
using Kite::XMLParser;
using kite_test::InTempFolder;
using kite_test::WriteFile;

// Every item as "<name attr=value ...>@section", "</name>@section", "text'...'",
// "?target|instruction", then "END" or "ERR(text)@line".
std::string Trace(const std::string& file) {
  XMLParser parser;
  if (!parser.OpenFile(file))
    return "OPEN(" + parser.GetErrorText() + ")@" + std::to_string(parser.GetCurrentLineNum());
  // One record serves the whole parse, so anything ReadElement failed to replace would show up in
  // the next item.
  XMLElementRecord rec;
  std::string out;
  while (parser.ReadElement(&rec)) {
    switch (rec.kind) {
      case XMLElementRecord::kStart:
        out += "<" + rec.name;
        // This follows the container; the order list is checked in a test of its own.
        for (const auto& a : rec.attributes) out += " " + a.first + "=" + a.second;
        out += ">@" + rec.section;
        break;
      case XMLElementRecord::kEnd:
        out += "</" + rec.name + ">@" + rec.section;
        break;
      case XMLElementRecord::kText:
        out += "text'" + rec.name + "'";
        break;
      case XMLElementRecord::kInstruction:
        out += "?" + rec.name + "|" + rec.instruction;
        break;
      // A kind not known here is printed as a number, so it breaks the comparison instead of
      // vanishing.
      default:
        out += "kind" + std::to_string(rec.kind);
    }
    out += " ";
  }
  // ReadElement returns false both at the end and on an error; only HasFailed tells the two apart.
  if (parser.HasFailed())
    return out + "ERR(" + parser.GetErrorText() + ")@" + std::to_string(parser.GetCurrentLineNum());
  return out + "END@" + std::to_string(parser.GetCurrentLineNum());
}

struct Case {
  const char* name;
  // A std::string because the UTF-16 rows hold zero bytes and need an explicit length: 2 bytes of
  // signature and 8 units of 2 bytes make 18.
  std::string xml;
  const char* trace;
};

const Case kCases[] = {
    {"self-closing with attributes", R"(<a x="1" y="2"/>)", "<a x=1 y=2>@ </a>@a END@1"},
    {"self-closing after name", "<a/><b />", "<a>@ </a>@a <b>@ </b>@b END@1"},
    {"single quotes are no quotes", "<a v='x y'/>", "<a v='x y'/=>@ END@1"},
    {"single-quoted last value", "<a v='x'/>", "<a v='x'>@ </a>@a END@1"},
    {"quoted value ending in slash closes", R"(<a v="p/">)", "<a v=p>@ </a>@a END@1"},
    {"nested sections", "<a><b><c/></b></a>", "<a>@ <b>@a <c>@a/b </c>@a/b/c </b>@a/b </a>@a END@1"},
    {"valueless attributes", R"(<a b c="1" d>)", "<a b= c=1 d=>@ END@1"},
    {"spaces around equals", R"(<a x = "1"/>)", "<a x=1>@ </a>@a END@1"},
    {"repeated attribute keeps the last", R"(<a x="1" x="2"/>)", "<a x=2>@ </a>@a END@1"},
    {"comment is dropped", "<!-- a <b> c --><a/>", "<a>@ </a>@a END@1"},
    {"no comment without white space", "<!--x--><a/>", "<!--x-->@ <a>@!--x-- </a>@!--x--/a END@1"},
    {"text white space folds", "<a>\n  two  \n\t words \n</a>", "<a>@ text'two words' </a>@a END@4"},
    {"quoted text keeps everything", "<a>say \"x  <y>\" ok</a>", "<a>@ text'say \"x  <y>\" ok' </a>@a END@1"},
    {"gt in text", "<a>x > y</a>", "<a>@ ERR(Unexpected '>')@1"},
    {"lt in tag", "<a <b>", "ERR(Unexpected '<')@1"},
    {"control character", "<a>\x01</a>", "<a>@ ERR(Illegal Character)@1"},
    {"control character in quotes", "<a v=\"\x01\"/>", "<a v=\x01>@ </a>@a END@1"},
    {"text after the last end tag", "<a/>\ntail", "<a>@ </a>@a ERR(Unexpected End of File)@2"},
    {"white space after the last end tag", "<a/>\n  \n", "<a>@ </a>@a END@3"},
    {"entities decode once", "<a>&amp;lt;</a>", "<a>@ text'&lt;' </a>@a END@1"},
    {"unknown and numeric entities", "<a>&foo bar;x &#65; a & b</a>", "<a>@ text'&x & a & b' </a>@a END@1"},
    {"entities in attributes", R"(<a v="&lt;&quot;&gt;&apos;&nbsp;&cr;"/>)", "<a v=<\">' \n>@ </a>@a END@1"},
    {"processing instruction", R"(<?xml version="1.0"?><a/>)", "?xml| version=\"1.0\" <a>@ </a>@a END@1"},
    {"end tag mismatch", "<a>\n\n</b>", "<a>@ ERR(End 'b' Doesn't Match Start 'a')@3"},
    {"end tag with nothing open", "</a>", "ERR(Unexpected End)@1"},
    {"three lines", "<a>\n</a>\n\n", "<a>@ </a>@a END@4"},
    {"carriage returns are white space", "<a\r\nx=\"1\">\r\n</a>\r\n", "<a x=1>@ </a>@a END@4"},
    {"windows-1251 bytes pass through", "<a v=\"\xC0\xE1\">\xC2\xE3</a>",
     "<a v=\xC0\xE1>@ text'\xC2\xE3' </a>@a END@1"},
    {"UTF-8 signature", "\xEF\xBB\xBF<a v=\"\xD0\x90\">\xD0\xA0\xD1\x8F</a>",
     "<a v=\xC0>@ text'\xD0\xFF' </a>@a END@1"},
    {"UTF-8 beyond the code page", "\xEF\xBB\xBF<a v=\"\xE2\x82\xAC\xE4\xB8\x80\">\xE4\xB8\x80</a>",
     "<a v=>@ text'?' </a>@a END@1"},
    {"UTF-8 illegal between items", "\xEF\xBB\xBF<a/>\xC0\x80", "<a>@ </a>@a ERR(Illegal Character)@1"},
    {"UTF-8 illegal inside an item", "\xEF\xBB\xBF<a>x\xFF", "<a>@ ERR(Unexpected End of File)@1"},
    {"UTF-16 little-endian", std::string("\xFF\xFE<\0a\0>\0\x20\x04<\0/\0a\0>\0", 18), "<a>@ text'\xD0' </a>@a END@1"},
    {"UTF-16 big-endian", std::string("\xFE\xFF\0<\0a\0/\0>", 10), "<a>@ </a>@a END@1"},
};

class XMLParserTable : public ::testing::TestWithParam<bool> {
 protected:
  // The file as it is read: loose on disk, or in a pack.
  std::string Place(const std::string& name, const std::string& bytes) {
    if (!GetParam()) {
      WriteFile(name, bytes);
      return name;
    }
    std::string pak, error;
    // Stored with a backslash and small letters but asked for as "XML/", so the lookup has to
    // ignore both differences. EXPECT is used because ASSERT can't stand in a function that
    // returns a value.
    EXPECT_TRUE(BuildPak({{"xml\\" + name, bytes, {}}}, pak, error));
    WriteFile(name + ".pak", pak);
    EXPECT_TRUE(pak_.AddPack(name + ".pak"));
    return "XML/" + name;
  }

  // Declared before the pack interface, so the folder is entered first and left only after that is
  // destroyed.
  InTempFolder folder_;
  PakInterface pak_;
};

TEST_P(XMLParserTable, Cases) {
  int n = 0;
  for (const Case& c : kCases) {
    // The number gives each row a file of its own. In the pack run the packs of earlier rows stay
    // added, so a repeated name could find an old document.
    const std::string file = Place("case" + std::to_string(n++) + ".xml", c.xml);
    EXPECT_EQ(Trace(file), c.trace) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(DiskAndPack, XMLParserTable, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pack" : "Disk"; });

TEST(XMLParser, OpenFailure) {
  InTempFolder folder;
  EXPECT_EQ(Trace("missing.xml"), "OPEN(Unable to open file missing.xml)@0");
}

TEST(XMLParser, AttributeOrderAndRecordState) {
  InTempFolder folder;
  WriteFile("a.xml", R"(<a z="1" y="2" z="3" / b="4"><c/></a>)");
  XMLParser parser;
  ASSERT_TRUE(parser.OpenFile("a.xml"));
  EXPECT_EQ(parser.GetFileName(), "a.xml");
  XMLElementRecord rec;
  ASSERT_TRUE(parser.ReadElement(&rec));
  std::string order;
  // The entries refer to the attributes and hold no values of their own, so the first z already
  // shows 3, the value set by the second.
  for (auto it : rec.attribute_order) order += it->first + "=" + it->second + " ";
  EXPECT_EQ(order, "z=3 y=2 z=3 b=4 ");  // a repeated name again, "/" never
  EXPECT_EQ(rec.attributes.count("/"), 1u);
  // The order list is the caller's to empty.
  ASSERT_TRUE(parser.ReadElement(&rec));
  EXPECT_EQ(rec.name, "c");
  // The attributes these entries referred to are gone by now, so only the size may be looked at. A
  // caller has to use the list before the next read.
  EXPECT_EQ(rec.attribute_order.size(), 4u);
  EXPECT_TRUE(rec.attributes.empty());
}

// Nesting stops at the limits, and each item then costs the same however deep the file goes.
TEST(XMLParser, NestingPastTheLimitsIsDamage) {
  InTempFolder folder;
  auto nested = [](int depth, const std::string& name) {
    std::string open, close;
    // The comma puts both assignments into the loop body, so there is one end tag for each start
    // tag.
    for (int i = 0; i < depth; ++i) open += "<" + name + ">", close = "</" + name + ">" + close;
    return open + close;
  };
  // Looks only at the end of the trace, which also keeps a failure message short.
  auto last_items = [](const std::string& trace) { return trace.substr(trace.size() > 40 ? trace.size() - 40 : 0); };
  WriteFile("limit.xml", nested(XMLParser::kMaxDepth, "a"));
  EXPECT_NE(last_items(Trace("limit.xml")).find("</a>@a END@1"), std::string::npos);
  WriteFile("deeper.xml", nested(XMLParser::kMaxDepth + 1, "a"));
  EXPECT_NE(last_items(Trace("deeper.xml")).find("ERR(Nesting Too Deep)@1"), std::string::npos);
  // Three names of half the limit each come to about one and a half times the section limit at a
  // depth of only three.
  WriteFile("long.xml", nested(3, std::string(XMLParser::kMaxSectionBytes / 2, 'n')));
  EXPECT_NE(last_items(Trace("long.xml")).find("ERR(Nesting Too Deep)@1"), std::string::npos);
  // A hundred thousand levels are refused as soon as the limit is passed.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<s>";
  WriteFile("deep.xml", deep);
  XMLParser parser;
  ASSERT_TRUE(parser.OpenFile("deep.xml"));
  XMLElementRecord rec;
  int items = 0;
  while (parser.ReadElement(&rec)) ++items;
  // Each start tag is one item, and the tag that passes the limit is not returned.
  EXPECT_EQ(items, XMLParser::kMaxDepth);
  EXPECT_EQ(parser.GetErrorText(), "Nesting Too Deep");
}

TEST(XMLParser, AFileOverItsSizeLimitFailsAtItsFirstItem) {
  InTempFolder folder;
  WriteFile("ten.xml", "<a>12</a>\n");
  XMLParser parser;
  // The document is exactly 10 bytes with its line feed, so the limit itself is still allowed and
  // 9 is the first to fail. Opening succeeds either way; the error comes with the first read.
  parser.SetSizeLimit(10);
  XMLElementRecord rec;
  ASSERT_TRUE(parser.OpenFile("ten.xml"));
  EXPECT_TRUE(parser.ReadElement(&rec));
  parser.SetSizeLimit(9);
  ASSERT_TRUE(parser.OpenFile("ten.xml"));
  EXPECT_FALSE(parser.ReadElement(&rec));
  EXPECT_EQ(parser.GetErrorText(), "File Too Large");
}

// A file that gives fewer bytes than it held when it was opened (a read failed, or it was cut
// meanwhile) is told from one whose content ends early: nothing is known of the rest of it.
TEST(XMLParser, AFileCutWhileItIsReadIsAReadFailure) {
  InTempFolder folder;
  std::string xml = "<root>";
  while (xml.size() < 20000) xml += "<item name=\"value\"/>";
  xml += "</root>";
  WriteFile("cut.xml", xml);
  XMLParser parser;
  XMLElementRecord rec;
  ASSERT_TRUE(parser.OpenFile("cut.xml"));
  // The cut comes after the open and leaves 8192 of about 20000 bytes. The test depends on
  // OpenFile not having read the whole file already.
  ASSERT_EQ(truncate("cut.xml", 8192), 0);
  while (parser.ReadElement(&rec)) {
  }
  EXPECT_TRUE(parser.HasReadFailed());
  EXPECT_TRUE(parser.HasFailed());
  EXPECT_EQ(parser.GetErrorText(), "Read Error");

  // The same 8192 bytes, but now they are the whole file. The parser is reused, so this also shows
  // that opening clears the earlier read failure.
  WriteFile("short.xml", xml.substr(0, 8192));
  ASSERT_TRUE(parser.OpenFile("short.xml"));
  while (parser.ReadElement(&rec)) {
  }
  EXPECT_FALSE(parser.HasReadFailed()) << "read whole; its content ends early";
  EXPECT_NE(parser.GetErrorText(), "Read Error");

  // A file that says it is empty is read all the same: one whose reads fail (EIO) is no empty
  // file, while an empty one is.
  ASSERT_EQ(symlink("/proc/self/mem", "failing.xml"), 0);
  WriteFile("empty.xml", "");
  // The failing file goes first, so the empty one also proves that the flag doesn't carry over.
  for (const bool failing : {true, false}) {
    ASSERT_TRUE(parser.OpenFile(failing ? "failing.xml" : "empty.xml"));
    while (parser.ReadElement(&rec)) {
    }
    EXPECT_EQ(parser.HasReadFailed(), failing) << failing;
    EXPECT_EQ(parser.GetErrorText() == "Read Error", failing) << parser.GetErrorText();
  }
}

TEST(XMLParser, EntityDecoder) {
  EXPECT_EQ(Kite::XMLDecodeEntities("&amp;lt;"), "&lt;");
  EXPECT_EQ(Kite::XMLDecodeEntities("a&b"), "a&b");
  // An unknown name with its semicolon shrinks to a single '&', while a known name without a
  // semicolon stays as written.
  EXPECT_EQ(Kite::XMLDecodeEntities("&x;&gt"), "&&gt");
  EXPECT_EQ(Kite::XMLDecodeEntities(u"&\u0100t;&lt;"), u"&<");
  // Each '&' takes the first ';' after it, also when another ';' came before it.
  EXPECT_EQ(Kite::XMLDecodeEntities("a;&&lt;b&gt;&"), "a;&b>&");
  // The first '&' takes all the text up to the only ';' as its name. That name is unknown, so the
  // whole run becomes one '&'.
  EXPECT_EQ(Kite::XMLDecodeEntities(std::string(5000, '&') + "lt;"), std::string(1, '&'));
}

}  // namespace
