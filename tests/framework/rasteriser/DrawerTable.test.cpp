// The table: every one of the 128 entries holds the drawer its format and letters name.
#include "framework/rasteriser/DrawerTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "framework/rasteriser/Drawers.h"

namespace {

// The name the filling rule gives an index, spelled out independently of the library.
std::string ExpectedName(int index) {
  // Position here equals bits 5 and 6 of the index, so only indices 0 to 127 stay inside the
  // array.
  static const char* const kFormats[4] = {"8888", "888", "565", "555"};
  std::string format = kFormats[index >> 5];
  const bool f = index & 1, c = index & 2, v = index & 4, b = index & 8, t = index & 16;
  // Neither T nor V: the other three flags are ignored, so 8 indices in each format share this
  // name.
  if (!t && !v) return "None";
  // Without T only V and C count. B and F are dropped, so 0x04, 0x05, 0x0C and 0x0D all give
  // 8888_V.
  if (!t) return format + (c ? "_VC" : "_V");
  // 888 has no T or TF drawer of its own and borrows the 8888 one. F is not tested, so 0x30 and
  // 0x31 are both redirected, while 0x32 stays 888_TC.
  if (format == "888" && !b && !v && !c) format = "8888";
  // Appended from the highest flag bit down; the order must match the spelling of the map's keys.
  std::string letters = "T";
  if (b) letters += "B";
  if (v) letters += "V";
  if (c) letters += "C";
  if (f) letters += "F";
  return format + "_" + letters;
}

TEST(DrawerTable, EveryEntryHoldsItsNamedDrawer) {
  const std::map<std::string, Kite::TriangleDrawer> named = {
      {"None", &Kite::DrawTriangle_None},
      {"8888_V", &Kite::DrawTriangle_8888_V},
      {"8888_VC", &Kite::DrawTriangle_8888_VC},
      {"8888_T", &Kite::DrawTriangle_8888_T},
      {"8888_TF", &Kite::DrawTriangle_8888_TF},
      {"8888_TC", &Kite::DrawTriangle_8888_TC},
      {"8888_TCF", &Kite::DrawTriangle_8888_TCF},
      {"8888_TV", &Kite::DrawTriangle_8888_TV},
      {"8888_TVF", &Kite::DrawTriangle_8888_TVF},
      {"8888_TVC", &Kite::DrawTriangle_8888_TVC},
      {"8888_TVCF", &Kite::DrawTriangle_8888_TVCF},
      {"8888_TB", &Kite::DrawTriangle_8888_TB},
      {"8888_TBF", &Kite::DrawTriangle_8888_TBF},
      {"8888_TBC", &Kite::DrawTriangle_8888_TBC},
      {"8888_TBCF", &Kite::DrawTriangle_8888_TBCF},
      {"8888_TBV", &Kite::DrawTriangle_8888_TBV},
      {"8888_TBVF", &Kite::DrawTriangle_8888_TBVF},
      {"8888_TBVC", &Kite::DrawTriangle_8888_TBVC},
      {"8888_TBVCF", &Kite::DrawTriangle_8888_TBVCF},
      {"888_V", &Kite::DrawTriangle_888_V},
      {"888_VC", &Kite::DrawTriangle_888_VC},
      {"888_TC", &Kite::DrawTriangle_888_TC},
      {"888_TCF", &Kite::DrawTriangle_888_TCF},
      {"888_TV", &Kite::DrawTriangle_888_TV},
      {"888_TVF", &Kite::DrawTriangle_888_TVF},
      {"888_TVC", &Kite::DrawTriangle_888_TVC},
      {"888_TVCF", &Kite::DrawTriangle_888_TVCF},
      {"888_TB", &Kite::DrawTriangle_888_TB},
      {"888_TBF", &Kite::DrawTriangle_888_TBF},
      {"888_TBC", &Kite::DrawTriangle_888_TBC},
      {"888_TBCF", &Kite::DrawTriangle_888_TBCF},
      {"888_TBV", &Kite::DrawTriangle_888_TBV},
      {"888_TBVF", &Kite::DrawTriangle_888_TBVF},
      {"888_TBVC", &Kite::DrawTriangle_888_TBVC},
      {"888_TBVCF", &Kite::DrawTriangle_888_TBVCF},
      {"565_V", &Kite::DrawTriangle_565_V},
      {"565_VC", &Kite::DrawTriangle_565_VC},
      {"565_T", &Kite::DrawTriangle_565_T},
      {"565_TF", &Kite::DrawTriangle_565_TF},
      {"565_TC", &Kite::DrawTriangle_565_TC},
      {"565_TCF", &Kite::DrawTriangle_565_TCF},
      {"565_TV", &Kite::DrawTriangle_565_TV},
      {"565_TVF", &Kite::DrawTriangle_565_TVF},
      {"565_TVC", &Kite::DrawTriangle_565_TVC},
      {"565_TVCF", &Kite::DrawTriangle_565_TVCF},
      {"565_TB", &Kite::DrawTriangle_565_TB},
      {"565_TBF", &Kite::DrawTriangle_565_TBF},
      {"565_TBC", &Kite::DrawTriangle_565_TBC},
      {"565_TBCF", &Kite::DrawTriangle_565_TBCF},
      {"565_TBV", &Kite::DrawTriangle_565_TBV},
      {"565_TBVF", &Kite::DrawTriangle_565_TBVF},
      {"565_TBVC", &Kite::DrawTriangle_565_TBVC},
      {"565_TBVCF", &Kite::DrawTriangle_565_TBVCF},
      {"555_V", &Kite::DrawTriangle_555_V},
      {"555_VC", &Kite::DrawTriangle_555_VC},
      {"555_T", &Kite::DrawTriangle_555_T},
      {"555_TF", &Kite::DrawTriangle_555_TF},
      {"555_TC", &Kite::DrawTriangle_555_TC},
      {"555_TCF", &Kite::DrawTriangle_555_TCF},
      {"555_TV", &Kite::DrawTriangle_555_TV},
      {"555_TVF", &Kite::DrawTriangle_555_TVF},
      {"555_TVC", &Kite::DrawTriangle_555_TVC},
      {"555_TVCF", &Kite::DrawTriangle_555_TVCF},
      {"555_TB", &Kite::DrawTriangle_555_TB},
      {"555_TBF", &Kite::DrawTriangle_555_TBF},
      {"555_TBC", &Kite::DrawTriangle_555_TBC},
      {"555_TBCF", &Kite::DrawTriangle_555_TBCF},
      {"555_TBV", &Kite::DrawTriangle_555_TBV},
      {"555_TBVF", &Kite::DrawTriangle_555_TBVF},
      {"555_TBVC", &Kite::DrawTriangle_555_TBVC},
      {"555_TBVCF", &Kite::DrawTriangle_555_TBVCF},
  };
  // 71 is None, V and VC in four formats (8), and 16 T combinations in four formats less the two
  // that 888 borrows (62). The map drops a repeated key silently, so a name entered twice would
  // show here.
  ASSERT_EQ(named.size(), 71u);
  // Done here so that the test does not depend on another one having initialised the table.
  Kite::InitTriangleRasterisers();
  std::set<Kite::TriangleDrawer> distinct;
  for (int i = 0; i < Kite::kTriangleDrawerCount; ++i) {
    const std::string name = ExpectedName(i);
    // Asserted, not expected, because named.at would throw for a name that is missing from the
    // map.
    ASSERT_EQ(named.count(name), 1u) << name;
    EXPECT_EQ(Kite::gTriangleRasterisers[i], named.at(name)) << "entry 0x" << std::hex << i << " should be " << name;
    distinct.insert(Kite::gTriangleRasterisers[i]);
  }
  // Every entry already equals its named drawer, so 71 here means that each name is reached by
  // some index and that no two names share a function address.
  EXPECT_EQ(distinct.size(), 71u);
  // 0x5B is 2 in the format bits and 11011 in the flags: T, B, C and F on 565, worked out without
  // ExpectedName.
  EXPECT_EQ(Kite::gTriangleRasterisers[0x5B], &Kite::DrawTriangle_565_TBCF);
  // 0x31 is format 1 (888) with T and F, the borrowed case.
  EXPECT_EQ(Kite::gTriangleRasterisers[0x31], &Kite::DrawTriangle_8888_TF);
}

}  // namespace
