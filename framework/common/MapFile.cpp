/*
 * Turns the section and offset addresses of a report into symbol names and source lines. Read cuts
 * the map text into lines, and ReadLine enters what it recognises into a symbol table or a line
 * table, both sorted by section and offset. Annotate looks addresses up in them through Find, so
 * Read has to come first. A source file name carries over from its heading to the number lines
 * below it.
 */
#include "framework/common/MapFile.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace Kite {
namespace {

constexpr size_t kMaxLine = 4096;
constexpr size_t kEntryWidth = 20;
constexpr size_t kLineNumberLine = 80;

bool HexAt(const std::string& text, size_t position, size_t count, uint32_t* out) {
  if (position + count > text.size()) return false;
  return HexStringToInt(text.substr(position, count), out);
}

// The line number of an entry: blanks, then decimal digits, as atoi reads it.
int LineNumber(const std::string& text) { return std::atoi(text.c_str()); }

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%X", value);
  return text;
}

}  // namespace

std::string UnDecorateSymbolName(const std::string& name) {
  int status = 0;
  // With no buffer given, the demangler allocates its result, which has to be freed here.
  char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !readable) return name;
  std::string result(readable);
  std::free(readable);
  return result;
}

bool HexStringToInt(const std::string& text, uint32_t* out) {
  *out = 0;
  if (text.empty() || text.size() > 8) return false;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  *out = value;
  return true;
}

void MapFile::Read(const std::string& text) {
  std::string sourceFile;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, std::min(end - start, kMaxLine));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    ReadLine(line, &sourceFile);
    start = end + 1;
  }
}

void MapFile::ReadLine(const std::string& line, std::string* sourceFile) {
  uint32_t section = 0, offset = 0;
  if (line.size() > 22 && line[5] == ':') {
    if (HexAt(line, 1, 4, &section) && HexAt(line, 6, 8, &offset) && line[20] == ' ') {
      // The name starts at column 21 and needs a blank after it; without one the symbol is not
      // entered.
      const size_t blank = line.find(' ', 22);
      if (blank != std::string::npos) mSymbols[Key(section, offset)] = line.substr(21, blank - 21);
    }
    return;
  }
  if (line.compare(0, 12, "Line numbers") == 0) {
    // The first opening and the last closing bracket count, so "(a(1).cpp)" gives "a(1).cpp".
    const size_t open = line.find('('), close = line.rfind(')');
    *sourceFile = open != std::string::npos && close != std::string::npos && close > open
                      ? line.substr(open + 1, close - open - 1)
                      : std::string();
    return;
  }
  if (sourceFile->empty() || line.size() != kLineNumberLine) return;
  for (size_t at = 0; at < kLineNumberLine; at += kEntryWidth) {
    const std::string entry = line.substr(at, kEntryWidth);
    // The line number takes columns 0 to 5 of an entry, the section 7 to 10 and the offset 12 to
    // 19.
    if (entry[11] == ':' && HexAt(entry, 7, 4, &section) && HexAt(entry, 12, 8, &offset))
      mLines[Key(section, offset)] = SourceLine{*sourceFile, LineNumber(entry.substr(0, 6))};
  }
}

template <typename T>
const typename std::map<MapFile::Key, T>::value_type* MapFile::Find(const std::map<Key, T>& table, Key address) {
  // The entry before the first one above the address is the nearest at or below it. With entries
  // at 0001:00000010 and 0001:00000040, 0001:0000003F finds the first; 0002:00000000 steps back to
  // the second, whose section differs, and gets null.
  auto it = table.upper_bound(address);
  if (it == table.begin()) return nullptr;
  --it;
  return it->first.first == address.first ? &*it : nullptr;
}

void MapFile::Annotate(std::string* report) const {
  std::string& r = *report;
  for (size_t i = 0; i + 13 <= r.size(); ++i) {
    uint32_t section = 0, offset = 0;
    if (r[i + 4] != ':' || !HexAt(r, i, 4, &section) || !HexAt(r, i + 5, 8, &offset)) continue;
    const Key address(section, offset);
    const auto* symbol = Find(mSymbols, address);
    if (!symbol) continue;
    std::string text = UnDecorateSymbolName(symbol->second);
    if (offset != symbol->first.second) text += "+0x" + Hex(offset - symbol->first.second);
    if (const auto* line = Find(mLines, address)) {
      text += "\r\n    " + line->second.mFile + " line " + std::to_string(line->second.mLine) + " +0x" +
              Hex(offset - line->first.second);
    }
    r.replace(i, 13, text);
    // Leaves i on the last character of the new text, so the loop goes on just after it. Symbol
    // names hold at least one character, so the subtraction does not wrap.
    i += text.size() - 1;
  }
}

}  // namespace Kite
