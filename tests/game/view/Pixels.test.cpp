#include "game/view/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace view_test {
namespace {

using dravo::vindels::round_pixel;
using dravo::vindels::truncate_pixel;

// Clocks, progress lines and scaled sizes all reach integers through these two: a float from a
// damaged save or a runaway animation must land inside the range, never on an undefined cast.
TEST(Pixels, FloatsConvertTowardsZeroAndStayInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    float value;
    int32_t truncated, rounded;
  } rows[] = {{2.7f, 2, 3},
              {2.4f, 2, 2},
              {-2.7f, -2, -2},
              {-0.4f, 0, 0},
              {0.5f, 0, 1},
              {1.0e30f, 1000000, 1000000},
              {-1.0e30f, -1000000, -1000000},
              {inf, 1000000, 1000000},
              {-inf, -1000000, -1000000},
              {std::nanf(""), 0, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(truncate_pixel(row.value), row.truncated) << row.value;
    EXPECT_EQ(round_pixel(row.value), row.rounded) << row.value;
  }
}

}  // namespace
}  // namespace view_test
