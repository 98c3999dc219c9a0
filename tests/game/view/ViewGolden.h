#pragma once
// Pictures of the game's view compared with the goldens of this folder's expected/.
#include <gtest/gtest.h>

#include <string>

#include "framework/graphics/MemoryImage.h"
#include "support/GoldenImage.h"

namespace vindels_test {

inline ::testing::AssertionResult MatchesViewGolden(Kite::MemoryImage& image, const std::string& name) {
  return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, image.GetPixels(), image.mWidth,
                                  image.mHeight);
}

}  // namespace vindels_test
