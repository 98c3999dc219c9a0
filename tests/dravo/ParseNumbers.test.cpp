/*
 * Runs one table of texts through parse_numbers and compares the list of int32 values each one
 * gives. One separator, with or without blanks around it, may stand between two numbers. Anything
 * else ends the list and keeps the numbers read so far.
 */
#include "dravo/ParseNumbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

using dravo::parse_numbers;

TEST(ParseNumbersTest, ReadsListsWithOneSeparatorBetweenNumbers) {
  // The largest size_t sets no practical bound; the row named "bounded" stops after two of its
  // four numbers.
  const size_t all = std::numeric_limits<size_t>::max();
  struct Case {
    const char* name;
    const char* text;
    size_t max_count;
    std::vector<int32_t> expected;
  } cases[] = {
      {"semicolon and blank", "10; 20", all, {10, 20}},
      {"comma", "10,20", all, {10, 20}},
      {"letter", "800x600", all, {800, 600}},
      {"blank alone separates", "10 20", all, {10, 20}},
      {"blanks around separator", "  1 ;  2 ; 3", all, {1, 2, 3}},
      {"signs", "-5;+6", all, {-5, 6}},
      {"sign before digit starts a number", "10-20", all, {10, -20}},
      {"sign after a separator", "10, -20", all, {10, -20}},
      {"sign alone is a separator", "10 - 20", all, {10, 20}},
      {"two separators end the list", "1;;2", all, {1}},
      {"trailing separator", "1;2;", all, {1, 2}},
      {"no number", "abc", all, {}},
      {"empty", "", all, {}},
      {"bounded", "5,6,7,8", 2, {5, 6}},
      {"int32 limits", "2147483647;-2147483648", all, {2147483647, -2147483647 - 1}},
      {"too large ends the list", "1;2147483648;3", all, {1}},
      {"cut number", "7;x", all, {7}},
  };
  // The int32 limits themselves are accepted, but 2147483648 is one too many and ends the list, so
  // the valid 3 after it is not read.
  for (const Case& c : cases) {
    EXPECT_THAT(parse_numbers(c.text, c.max_count), ::testing::ElementsAreArray(c.expected)) << c.name;
  }
}

}  // namespace
