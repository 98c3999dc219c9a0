#pragma once
// Numbers of the resource manifest, read the way the C library's "%d", "%x" and "%lf" read
// them (leading white space, the longest number at the start, the rest ignored) in the classic
// locale. A text without a number, or whose integer overflows, reads as 0.
#include <cstdint>
#include <string>
#include <vector>

namespace Kite {

// The most rows, columns, frames or list entries one image may ask for.
constexpr int kMaxResourceCount = 65536;

int ParseDecimal(const std::string& text);
uint32_t ParseHex(const std::string& text);
// False for a number that is not finite (it counts as not given); no number gives 0.
bool ParseFraction(const std::string& text, double* value);
// The numbers at the start of the text and after every comma (an empty text gives one 0), at
// most kMaxResourceCount of them.
std::vector<int32_t> ParseDecimalList(const std::string& text);
// Into 1 ... kMaxResourceCount.
int ClampCount(int count);

}  // namespace Kite
