/*
 * Checks how result codes turn into text: a known code gives its symbolic name, another gives
 * lower-case hex without a prefix or leading zeros.
 */
#include "framework/graphics/DirectXResultName.h"

#include <gtest/gtest.h>

namespace Kite {
namespace {

TEST(DirectXResultName, NamesKnownCodesAndFormatsOthersInHex) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  const Case cases[] = {
      {0x887601C2, "DDERR_SURFACELOST"},
      {0x8878000A, "DSERR_ALLOCATED"},
      {0x80004005, "DSERR_GENERIC"},
      {0x8007000E, "E_OUTOFMEMORY"},
      {0x88760000 + 145, "DDERR_INVALIDPIXELFORMAT"},
      {0x88760000 + 2102, "D3DERR_NOTINBEGINSTATEBLOCK"},
      {0x88780000 + 150, "DSERR_BUFFERLOST"},
      {0x88760000 + 578, "88760242"},  // between two named codes
      {0x8876FFFF, "8876ffff"},
      {0x88780000 + 5, "88780005"},  // a DirectDraw number in the DirectSound range
      {0, "0"},
      {1, "1"},
  };
  // The codes are written unsigned because failures have the top bit set; the cast gives the
  // signed form the function takes, and std::hex prints a failing code as the table writes it.
  for (const Case& c : cases) EXPECT_EQ(c.name, DirectXResultName(static_cast<int32_t>(c.code))) << std::hex << c.code;
  EXPECT_EQ("DDERR_SURFACELOST", DirectXErrorText(static_cast<int32_t>(0x887601C2)));
}

}  // namespace
}  // namespace Kite
