#pragma once
// The one reader of number lists in texts ("10; 20", "255,0,0", "800x600"): pairs, colours and
// cell lists of the data and the properties all go through it.
//
// Each number is a decimal integer with an optional sign; blanks before it are skipped. After a
// number, blanks are skipped, and then one character is dropped as the separator, unless that
// character is a digit, or a sign followed by a digit: then it starts the next number, so
// "10 20" reads as 10 and 20. The list ends at the end of the text, at the first place where a
// number cannot be read, or at a number outside 32 bits (which is not kept). The numbers read
// before are the result.
//
//   parse_numbers("10; 20")      -> {10, 20}
//   parse_numbers("1;;2")        -> {1}       (the second ";" is no number)
//   parse_numbers("5,6,7,8", 2)  -> {5, 6}
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace dravo {

// At most max_count numbers; the reading stops once it has them.
std::vector<int32_t> parse_numbers(const std::string& text,
                                   std::size_t max_count = std::numeric_limits<std::size_t>::max());

}  // namespace dravo
