#include "platform/base/LetterFolding.h"

#include <array>

namespace plat {
namespace {

// U+00C0..U+017F, the accented letters of Latin-1 and all of Latin Extended-A, by their base
// letters; null for the two signs among them (U+00D7 "×", U+00F7 "÷"). A capital ligature or
// thorn folds as a name writes it, capital first ("Ae", not "AE"); the Dutch IJ stays whole.
// clang-format off
constexpr std::array<const char*, 0x180 - 0xC0> kFolded = {
    // U+00C0
    "A", "A", "A", "A", "A", "A", "Ae", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "Th", "ss",
    // U+00E0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130 (the dotted capital I, the dotless small i, IJ, kra)
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140 (n preceded by an apostrophe at U+0149)
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    // U+0150
    "O", "o", "Oe", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170 (the long s at U+017F)
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};
// clang-format on

}  // namespace

const char* FoldedLatinLetter(uint32_t cp) {
  if (cp == 0x00AA) return "a";  // the ordinal indicators
  if (cp == 0x00BA) return "o";
  if (cp < 0xC0 || cp >= 0x180) return nullptr;
  return kFolded[cp - 0xC0];
}

}  // namespace plat
