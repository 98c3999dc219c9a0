#pragma once
// The program's map file, as the crash report reads it to name its addresses. Symbol lines
// carry a section, an offset and a name; after a "Line numbers ... (file)" line, 80-character
// lines carry four entries of a source line number with its section and offset. Each
// "ssss:oooooooo" address in a report (4 and 8 hexadecimal digits) is replaced by the symbol
// that holds it (the nearest at or below it in the same section) with "+0x<difference>" when
// it is not the symbol's own address, and the source line found the same way. Addresses with no
// symbol at or below them in their section stay as they are; replaced text is never scanned
// again.
//
//   MapFile map;
//   map.Read(mapText);
//   map.Annotate(&report);
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Kite {

// The name read back from its mangled form; the name itself when it is not one.
std::string UnDecorateSymbolName(const std::string& name);

// 0-9, A-F and a-f only; false (and *out 0) for any other character or an empty text.
bool HexStringToInt(const std::string& text, uint32_t* out);

class MapFile {
 public:
  // Adds the symbols and line numbers of the text. Lines longer than 4096 characters are cut
  // there.
  void Read(const std::string& text);
  void Annotate(std::string* report) const;
  size_t SymbolCount() const { return mSymbols.size(); }
  size_t LineCount() const { return mLines.size(); }

 private:
  using Key = std::pair<uint32_t, uint32_t>;  // section, offset
  struct SourceLine {
    std::string mFile;
    int mLine = 0;
  };
  void ReadLine(const std::string& line, std::string* sourceFile);
  // The entry with the greatest key not above the address, in the address's section.
  template <typename T>
  static const typename std::map<Key, T>::value_type* Find(const std::map<Key, T>& table, Key address);

  std::map<Key, std::string> mSymbols;
  std::map<Key, SourceLine> mLines;
};

}  // namespace Kite
