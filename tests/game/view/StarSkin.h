#pragma once
// A skin with the four star variants of a key prefix ("<prefix>t0" .. "t3"): sheets of four
// 8 x 8 frames that play in `play_time` seconds, looping or not. For the star trails and the
// location sparkles.
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace vindels_test {

constexpr int kStarFrame = 8;

inline std::unique_ptr<Kite::MemoryImage> StarSheet(uint32_t colour) {
  std::unique_ptr<Kite::MemoryImage> sheet = kite_test::SolidImage(4 * kStarFrame, kStarFrame, colour);
  sheet->mNumCols = 4;
  return sheet;
}

// The XML of the four variants under one element, e.g. "<t0 .../><t1 .../>...".
inline std::string StarVariants(const std::string& play_time, bool loop) {
  std::string xml;
  for (int i = 0; i < 4; ++i)
    xml += "<t" + std::to_string(i) + " position=\"0, 0\" play_time=\"" + play_time + "\" loop=\"" +
           (loop ? "true" : "false") + "\" additive=\"false\"/>";
  return xml;
}

// Adds the sheets of the variants under the resource id prefix (kept alive by `sheets`).
inline void AddStarSheets(kite_test::TableResources& resources, const std::string& prefix,
                          std::vector<std::unique_ptr<Kite::MemoryImage>>& sheets) {
  const uint32_t colours[] = {0xFFFFE070u, 0xFFFFFFFFu, 0xFF80E0FFu, 0xFFFFA0D0u};
  for (int i = 0; i < 4; ++i) {
    sheets.push_back(StarSheet(colours[i]));
    resources.AddImage("Common", prefix + std::to_string(i), sheets.back().get());
  }
}

}  // namespace vindels_test
