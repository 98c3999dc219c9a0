#pragma once
// A four-channel "M.K." module written on the spot: one pattern whose first row starts a
// looped square-wave sample on channel 0, and the song length and loop the tests choose.
#include <cstdint>
#include <string>

namespace kite_test {

inline void PutBe16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

// rows: how many rows play before the pattern breaks (a pattern-break on the last one);
// looped: whether the song restarts at its end (restart byte 0) or stops (it jumps past the end).
inline std::string SquareModule(int rows = 64) {
  std::string m(20, '\0');
  m.replace(0, 6, "square");
  for (int s = 0; s < 31; ++s) {
    std::string header(22, '\0');
    const bool used = s == 0;
    PutBe16(header, used ? 16 : 0);   // length in words
    header.push_back(0);              // finetune
    header.push_back(used ? 64 : 0);  // volume
    PutBe16(header, 0);               // repeat start
    PutBe16(header, used ? 16 : 1);   // repeat length
    m += header;
  }
  m.push_back(1);    // song length
  m.push_back(127);  // restart
  m.append(128, '\0');
  m += "M.K.";
  std::string pattern(64 * 4 * 4, '\0');
  // Row 0, channel 0: sample 1 at period 428.
  pattern[0] = static_cast<char>(428 >> 8);
  pattern[1] = static_cast<char>(428 & 0xFF);
  pattern[2] = 0x10;
  if (rows < 64) {
    // Pattern break (Dxx) on channel 1 of the last row.
    const size_t at = static_cast<size_t>((rows - 1) * 16 + 4);
    pattern[at + 2] = 0x0D;
    pattern[at + 3] = 0;
  }
  m += pattern;
  for (int i = 0; i < 32; ++i) m.push_back(static_cast<char>(i < 16 ? 100 : -100));
  return m;
}

}  // namespace kite_test
