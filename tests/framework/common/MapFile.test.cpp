// The map file: symbols and line numbers read from a small map, and the report's
// section:offset addresses replaced by them.
#include "framework/common/MapFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A symbol line: " ssss:oooooooo" padded to position 21, the name, blanks, the rest.
std::string SymbolLine(const char* address, const char* name) {
  std::string line = std::string(" ") + address;
  // The blank and the 13 characters of the address fill 14 positions; the padding brings the name
  // to its fixed column at 21.
  line.resize(21, ' ');
  return line + name + "       00401234 f   main.obj\r\n";
}

// Four line-number entries of 20 characters.
std::string LineEntries(const char* a, const char* b, const char* c, const char* d) {
  // For example "    12 0001:00001200": six characters of line number, a blank and 13 of address.
  // The entries have nothing else between them, so their width must be kept.
  return std::string(a) + b + c + d + "\r\n";
}

const std::string kMap =
    " Timestamp is 4f000000\r\n"
    "\r\n"
    "  Address         Publics by Value              Rva+Base     Lib:Object\r\n" +
    SymbolLine("0001:00001000", "_main") + SymbolLine("0001:00001200", "_ZN4Kite6Widget4DrawEv") +
    SymbolLine("0002:00000010", "_gTable") + SymbolLine("0001:zz001300", "_bad") +
    "Line numbers for .\\Release\\widget.obj(widget.cpp) segment .text\r\n" +
    LineEntries("    12 0001:00001200", "    14 0001:00001220", "    20 0001:00001240", "    31 0001:000012g0");

TEST(MapFile, ReadsSymbolsAndLineNumbers) {
  Kite::MapFile map;
  map.Read(kMap);
  // Four symbols and four line entries are in the map, but "zz001300" and "000012g0" are not hex,
  // so one of each is left out.
  EXPECT_EQ(map.SymbolCount(), 3u);
  EXPECT_EQ(map.LineCount(), 3u);
}

TEST(MapFile, AddressesBecomeSymbolsAndLines) {
  Kite::MapFile map;
  map.Read(kMap);
  struct Case {
    const char* report;
    const char* annotated;
  } cases[] = {
      {"at 0001:00001234 here", "at Kite::Widget::Draw()+0x34\r\n    widget.cpp line 14 +0x14 here"},
      {"0001:00001000", "_main"},
      {"0002:00000018", "_gTable+0x8"},
      {"0001:00000fff below every symbol", "0001:00000fff below every symbol"},
      {"0003:00000010 no such section", "0003:00000010 no such section"},
      {"0001:0000123 short", "0001:0000123 short"},
      {"no colon anywhere", "no colon anywhere"},
      {"x0001:00001000y0001:00001000",
       "x_main"
       "y_main"},
  };
  for (const Case& c : cases) {
    std::string report = c.report;
    map.Annotate(&report);
    EXPECT_EQ(report, c.annotated) << c.report;
  }
}

TEST(MapFile, ReplacedTextIsNotScannedAgain) {
  Kite::MapFile map;
  // A symbol whose name is itself an address.
  map.Read(SymbolLine("0001:00000000", "0001:00000000"));
  std::string report = "0001:00000004";
  map.Annotate(&report);
  EXPECT_EQ(report, "0001:00000000+0x4");
}

TEST(MapFile, LongLinesAreCut) {
  Kite::MapFile map;
  std::string line = SymbolLine("0001:00000100", "_long");
  // The filler goes in before the final "\r\n". The part that is cut off must not be read as
  // another line, and the next line must still be found: two symbols in all.
  line.insert(line.size() - 2, std::string(5000, 'x'));
  map.Read(line + SymbolLine("0001:00000200", "_next"));
  EXPECT_EQ(map.SymbolCount(), 2u);
}

TEST(MapFile, HexStringAcceptsOnlyHexDigits) {
  uint32_t value = 0;
  EXPECT_TRUE(Kite::HexStringToInt("00aF", &value));
  EXPECT_EQ(value, 0xAFu);
  // Nine digits are refused as well, since eight already fill 32 bits.
  for (const char* bad : {"", " 1", "0x1", "12g", "-1", "123456789"})
    EXPECT_FALSE(Kite::HexStringToInt(bad, &value)) << bad;
}

}  // namespace
