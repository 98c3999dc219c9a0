#pragma once
// Where the system fonts come from: a face name resolves to a font file through the faces that
// tests pin to files, then fontconfig, then Debian's DejaVu Sans.
#include <string>

namespace plat {

struct FontFileMatch {
  std::string path;
  int index = 0;  // face within the file
};

// The file that is used whenever nothing better is found.
extern const char* const kFallbackFontFile;

// Tests: the face name (any letter case) always resolves to the file; an empty file removes
// the pin.
void PinFontFile(const std::string& face, const std::string& file);

// face is in the program's code page; weight as in LOGFONTA.
FontFileMatch FindFontFile(const std::string& face, int weight, bool italic);

}  // namespace plat
