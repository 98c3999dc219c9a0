#pragma once
// What a player types keeps the letters windows-1251 lacks as their base letters: "José Müller"
// is kept as "Jose Muller", not as "Jos Mller". Only what the code page cannot hold is folded.
#include <cstdint>

namespace plat {

// The ASCII letters a Latin letter of Latin-1 or Latin Extended-A stands for ("e" for "é",
// "ss" for "ß", "Ae" for "Æ"); null for any other code point, a letter of those blocks or not.
const char* FoldedLatinLetter(uint32_t cp);

}  // namespace plat
