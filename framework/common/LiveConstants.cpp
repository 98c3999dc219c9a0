/*
 * Finds the tags that the M calls leave in the program and answers their values from records that
 * a reparse of the sources can change. A call goes from ModValue to Lookup, which registers the
 * tag on first use by writing a record index into its header. Reparse first enters the tags it
 * finds in memory into the file table, then ParseFile scans the used sources and pairs their M
 * calls with tags by line and order. Until a record has a value, ModValue returns the one compiled
 * in.
 */
#include "framework/common/LiveConstants.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "framework/common/StringUtils.h"
#include "platform/base/MessageBox.h"

namespace Kite {
namespace {

constexpr char kTagText[] = "KITEMODVAL";
constexpr size_t kTagLength = sizeof kTagText - 1;
constexpr size_t kHeaderSize = 5;

uint32_t HeaderIndex(const char* header) {
  // Read through volatile: the header lies in read-only data that registration rewrites.
  const volatile uint8_t* h = reinterpret_cast<const volatile uint8_t*>(header);
  return h[1] | (uint32_t{h[2]} << 8) | (uint32_t{h[3]} << 16) | (uint32_t{h[4]} << 24);
}

bool HeaderRegistered(const char* header) { return *reinterpret_cast<const volatile uint8_t*>(header) == 0; }

struct Mapping {
  uintptr_t start = 0, end = 0;
  int protection = 0;
  bool image = false;  // mapped from a file
};

std::vector<Mapping> ReadMappings() {
  std::vector<Mapping> maps;
  std::ifstream in("/proc/self/maps");
  std::string line;
  while (std::getline(in, line)) {
    Mapping m;
    char perms[5] = {};
    unsigned long long start = 0, end = 0, offset = 0, inode = 0;
    char dev[16] = {};
    int path_at = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %4s %llx %15s %llu %n", &start, &end, perms, &offset, dev, &inode,
                    &path_at) < 6)
      continue;
    m.start = static_cast<uintptr_t>(start);
    m.end = static_cast<uintptr_t>(end);
    m.protection =
        (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) | (perms[2] == 'x' ? PROT_EXEC : 0);
    m.image = inode != 0 && path_at > 0 && line[static_cast<size_t>(path_at)] == '/';
    maps.push_back(m);
  }
  return maps;
}

// The protection of the mapping that holds an address. The map of the process is long (the
// sanitizers' shadow alone fills pages of it) and tags register one by one, so it is read once
// and again only for an address outside every mapping it knew: the tags lie in the program's
// images, whose mappings keep their place and, as WriteProtected restores it, their protection.
int ProtectionAt(uintptr_t address) {
  static std::mutex lock;
  static std::vector<Mapping> known;
  const std::lock_guard<std::mutex> hold(lock);
  for (int pass = 0; pass < 2; ++pass) {
    for (const Mapping& m : known)
      if (address >= m.start && address < m.end) return m.protection;
    if (pass == 0) known = ReadMappings();
  }
  return PROT_READ;
}

// Writes bytes into read-only memory, restoring the protection it had.
bool WriteProtected(const char* at, const uint8_t* bytes, size_t n) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(at) & ~(page - 1);
  // The last byte, not the end, picks the last page: with 4096-byte pages, 5 bytes at 0x403FFE
  // reach 0x404002, so the span is the two pages from 0x403000 to 0x404FFF.
  const uintptr_t last = (reinterpret_cast<uintptr_t>(at) + n - 1) & ~(page - 1);
  const int before = ProtectionAt(first);
  const size_t span = last - first + page;
  if (mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_WRITE) != 0) return false;
  volatile uint8_t* out = reinterpret_cast<volatile uint8_t*>(const_cast<char*>(at));
  for (size_t i = 0; i < n; ++i) out[i] = bytes[i];
  mprotect(reinterpret_cast<void*>(first), span, before);
  return true;
}

// The file name of a tag's text ("KITEMODVAL" + file + "," + line + "," + index), with its
// line and index; false when the text does not end that way.
bool ParseTagText(const char* text, size_t length, std::string* file, int* line, int* index) {
  size_t end = length;
  auto digits_back = [&](int* value) {
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    // Nine digits at most keep atoi within an int.
    if (start == end || end - start > 9) return false;
    *value = std::atoi(std::string(text + start, end - start).c_str());
    end = start;
    return true;
  };
  if (!digits_back(index) || end == 0 || text[end - 1] != ',') return false;
  --end;
  if (!digits_back(line) || end == 0 || text[end - 1] != ',') return false;
  --end;
  if (end <= kTagLength) return false;
  file->assign(text + kTagLength, end - kTagLength);
  return true;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int64_t GetFileTimeSeconds(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

LiveConstants& LiveConstants::Get() {
  static LiveConstants* constants = new LiveConstants;  // tags may be used during exit
  return *constants;
}

LiveConstants::ValueRecord* LiveConstants::Lookup(const char* header) {
  if (!HeaderRegistered(header)) {
    // A flag that is not 0 means the tag is new or its header could not be written. The address
    // table is asked first, so that the second kind does not get a new record at each use.
    auto it = mUnpatched.find(header);
    return it != mUnpatched.end() ? mRecords[it->second] : RegisterTag(header);
  }
  const uint32_t index = HeaderIndex(header);
  return index < mRecords.size() ? mRecords[index] : nullptr;
}

LiveConstants::ValueRecord* LiveConstants::RegisterTag(const char* header) {
  const char* text = header + kHeaderSize;
  std::string file;
  int line = 0, index = 0;
  if (ParseTagText(text, std::strlen(text), &file, &line, &index)) {
    TaggedFile& f = mFiles[file];
    // Reparse reads only files marked here, so a source whose tags were found by the scan alone is
    // left out.
    f.mUsed = true;
    f.mTags.emplace(std::make_pair(line, index), header);
  }
  // A tag whose text does not parse still gets a record, but ParseFile cannot reach it, so its
  // calls keep the compiled value.
  return PatchTag(header);
}

LiveConstants::ValueRecord* LiveConstants::PatchTag(const char* header) {
  if (mRecords.empty()) mRecords.push_back(new ValueRecord);  // index 0 stays unused
  const uint32_t index = static_cast<uint32_t>(mRecords.size());
  // Held by pointer, so a record handed out stays where it is when the vector grows.
  mRecords.push_back(new ValueRecord);
  // The zero flag byte marks the tag as registered; the index follows, low byte first, so 258 is
  // stored as 2, 1, 0, 0.
  const uint8_t bytes[kHeaderSize] = {0, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8),
                                      static_cast<uint8_t>(index >> 16), static_cast<uint8_t>(index >> 24)};
  // Where the header cannot be written, the tag is known by its address instead.
  if (!WriteProtected(header, bytes, kHeaderSize)) mUnpatched[header] = index;
  return mRecords[index];
}

namespace {

// The program's memory is read whole, redzones of the address sanitizer included: these
// reads are checked by hand against the block's end instead.
#if defined(__clang__) || defined(__GNUC__)
#define KITE_NO_SANITIZE_ADDRESS __attribute__((no_sanitize("address")))
#else
#define KITE_NO_SANITIZE_ADDRESS
#endif

// The next "KITEMODVAL" at or after p, or null.
KITE_NO_SANITIZE_ADDRESS const char* FindTagText(const char* p, const char* end) {
  for (; p + kTagLength <= end; ++p) {
    size_t i = 0;
    while (i < kTagLength && p[i] == kTagText[i]) ++i;
    if (i == kTagLength) return p;
  }
  return nullptr;
}

// The text from p up to its terminating zero (at most 4096 bytes); false without one.
KITE_NO_SANITIZE_ADDRESS bool CopyTagText(const char* p, const char* end, std::string* out) {
  out->clear();
  for (; p < end && out->size() < 4096; ++p) {
    if (*p == 0) return true;
    out->push_back(*p);
  }
  return false;
}

}  // namespace

int LiveConstants::ScanBlock(const char* start, size_t length) {
  int found = 0;
  const char* end = start + length;
  std::string text;
  for (const char* tag = FindTagText(start, end); tag; tag = FindTagText(tag + 1, end)) {
    if (tag - start < static_cast<ptrdiff_t>(kHeaderSize) || !CopyTagText(tag, end, &text)) continue;
    std::string file;
    int line = 0, index = 0;
    // kTagText itself also matches when it lies in the block, but no line and index follow it, so
    // it is dropped here.
    if (!ParseTagText(text.c_str(), text.size(), &file, &line, &index)) continue;
    // Only the file table changes: the tag is neither registered nor its file marked used until a
    // call or ParseFile reaches it.
    mFiles[file].mTags[std::make_pair(line, index)] = tag - kHeaderSize;
    ++found;
  }
  return found;
}

void LiveConstants::ScanMemory() {
  std::vector<Mapping> maps = ReadMappings();
  for (size_t i = 0; i < maps.size();) {
    if (!maps[i].image || !(maps[i].protection & PROT_READ)) {
      ++i;
      continue;
    }
    // A run of adjacent readable image mappings.
    std::vector<std::pair<uintptr_t, uintptr_t>> run{{maps[i].start, maps[i].end}};
    // The list is in address order, so the segments of one image follow each other. A gap, an
    // unreadable segment or a mapping without a file ends the run.
    size_t j = i + 1;
    for (; j < maps.size() && maps[j].image && (maps[j].protection & PROT_READ) && maps[j].start == maps[j - 1].end;
         ++j)
      run.emplace_back(maps[j].start, maps[j].end);
    int found = 0;
    for (const auto& [from, to] : run) found += ScanBlock(reinterpret_cast<const char*>(from), to - from);
    if (found > 0) return;
    i = j;
  }
}

bool LiveConstants::ReportError(const std::string& text, const char* caption) {
  w32::MessageBoxA(nullptr, text.c_str(), caption, w32::MB_OK | w32::MB_ICONERROR);
  return false;
}

bool LiveConstants::ParseString(const char* text, std::string* out) {
  if (*text != '"') return false;
  std::string s;
  for (const char* p = text + 1; *p; ++p) {
    if (*p == '"') {
      *out = s;
      return true;
    }
    if (*p != '\\') {
      s += *p;
      continue;
    }
    // A backslash at the end of the text reads the terminating zero here and fails in the default
    // case, so p does not run past it.
    switch (*++p) {
      case '"':
        s += '"';
        break;
      case '\\':
        s += '\\';
        break;
      case 'n':
        s += '\n';
        break;
      case 't':
        s += '\t';
        break;
      default:
        return false;
    }
  }
  return false;
}

bool LiveConstants::ParseInt(const char* text, int32_t* out) const {
  if (IsLetter(*text) || *text == '_') {
    const char* p = text;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
    auto it = mNamedConstants.find(std::string(text, p));
    if (it == mNamedConstants.end()) return false;
    *out = it->second;
    return true;
  }
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint32_t value = 0;
  bool hex = false, digits = false;
  for (;; ++p) {
    const char c = *p;
    // The x counts only as the second character, after a 0: "0x1F)" goes through 0, x, 1 and F and
    // gives 31.
    if ((c == 'x' || c == 'X') && p - text == 1 && value == 0 && digits && !hex) {
      hex = true;
      continue;
    }
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    // Unsigned arithmetic wraps instead of overflowing, so 0xFFFFFFFF comes out as -1.
    value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    digits = true;
  }
  // The closing bracket tells whole numbers from others: "2.5)" stops at the point and fails,
  // which lets ParseFile go on to ParseDouble.
  if (!digits || *p != ')') return false;
  *out = static_cast<int32_t>(negative ? 0u - value : value);
  return true;
}

bool LiveConstants::ParseDouble(const char* text, double* out) {
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  double value = 0;
  bool digits = false;
  for (; *p >= '0' && *p <= '9'; ++p, digits = true) value = value * 10 + (*p - '0');
  if (*p == '.') {
    double scale = 0.1;
    // Each digit weighs a tenth of the one before: "2.25f)" adds 2 * 0.1 and 5 * 0.01 to 2. ".5)"
    // passes too, but a lone point fails because it sets no digits.
    for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10, digits = true) value += (*p - '0') * scale;
  }
  if (!digits) return false;
  if (*p == 'f') ++p;
  if (*p != ')') return false;
  *out = negative ? -value : value;
  return true;
}

// Walks the source one character at a time, with flags for strings and comments that carry over
// from line to line, so an M call inside either is not taken. The tags are sorted by line, then
// index, so one iterator that only moves forward can pair the calls with them.
bool LiveConstants::ParseFile(const std::string& name, TaggedFile& file) {
  std::ifstream in(name);
  if (!in) return ReportError("ERROR: Unable to open " + name + " for reparsing.", "MODVAL ERROR!");
  auto error = [&](int line, const char* what) {
    return ReportError(FormatString("ERROR in %s on line %d: %s", name.c_str(), line, what), "MODVAL ERROR");
  };
  auto next_tag = file.mTags.begin();
  bool in_string = false, in_c_comment = false, in_cpp_comment = false;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (text.size() > 8192) text.resize(8192);
    // Comes before the backslash test, which would otherwise miss a continued line in a file with
    // CRLF line ends.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const bool continued = !text.empty() && text.back() == '\\';
    if (in_cpp_comment) {
      in_cpp_comment = continued;
      continue;
    }
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (in_c_comment) {
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
          in_c_comment = false;
          ++i;
        }
        continue;
      }
      if (in_string) {
        if (c == '\\') {
          ++i;
        } else if (c == '"') {
          in_string = false;
        }
        continue;
      }
      if (c == '"') {
        in_string = true;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
        in_c_comment = true;
        ++i;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
        in_cpp_comment = continued;
        break;
      } else if (c == '(' && i > 0) {
        // Steps back over one digit from 1 to 9 to find the M: "M2(" matches, while "SUM(" fails
        // because a letter stands before its M.
        size_t m = i - 1;
        if (text[m] >= '1' && text[m] <= '9' && m > 0) --m;
        if (text[m] != 'M' || (m > 0 && IsLetter(text[m - 1]))) continue;
        while (next_tag != file.mTags.end() && next_tag->first.first < number) ++next_tag;
        if (next_tag == file.mTags.end() || next_tag->first.first != number) continue;
        const char* header = next_tag->second;
        ++next_tag;
        const char* value = text.c_str() + i + 1;
        ValueRecord parsed;
        // The order matters: ParseDouble would accept "7)" as well, but would leave mInt at 0.
        if (ParseInt(value, &parsed.mInt)) {
          parsed.mDouble = parsed.mInt;  // a whole number typed into a double's call
        } else if (!ParseString(value, &parsed.mString) && !ParseDouble(value, &parsed.mDouble)) {
          return ReportError(FormatString("ERROR in %s on line %d.  Parsing Error.", name.c_str(), number),
                             "MODVAL ERROR");
        }
        // A call that has not run yet is registered here, so its first use already answers the
        // edited value. Its file and tag are in the tables by now, so RegisterTag inserts nothing
        // into mFiles while Reparse iterates it.
        ValueRecord* record = HeaderRegistered(header) ? Lookup(header) : RegisterTag(header);
        if (!record) continue;
        *record = parsed;
        record->mHasValue = true;
      }
    }
    // A string may go on only after a backslash at the end of its line.
    if (in_string && !continued) return error(number, "Error parsing quotes");
  }
  if (in_string) return error(number, "Error parsing quotes");
  if (in_c_comment) return error(number, "Error parsing c comment");
  if (in_cpp_comment) return error(number, "Error parsing c++ comment");
  return true;
}

bool LiveConstants::Reparse() {
  if (!mScanned) {
    mScanned = true;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // The program's own file time is the first mark to beat, so sources edited since the build
    // count as changed. When the link cannot be read, the mark is 0.
    mNewestTime = n > 0 ? GetFileTimeSeconds(std::string(exe, static_cast<size_t>(n))) : 0;
    ScanMemory();
  }
  bool changed = false;
  std::string parsed;
  for (auto& [name, file] : mFiles) {
    if (!file.mUsed) continue;
    const int64_t time = GetFileTimeSeconds(name);
    // Raising the mark inside the loop hides no change: with a mark of 100 and files at 120 and
    // 110, the first sets changed and the second is parsed all the same.
    if (time > mNewestTime) {
      mNewestTime = time;
      changed = true;
    }
    if (!parsed.empty()) parsed += "\r\n  ";
    parsed += name;
    if (!ParseFile(name, file)) return false;
  }
  if (changed) return true;
  const std::string text =
      "WARNING: No file changes detected.  Files parsed: \r\n  " + (parsed.empty() ? std::string("none") : parsed);
  w32::MessageBoxA(nullptr, text.c_str(), "MODVAL WARNING!", w32::MB_OK | w32::MB_ICONWARNING);
  return false;
}

LiveConstants::~LiveConstants() {
  for (ValueRecord* r : mRecords) delete r;
}

void LiveConstants::ResetForTest() {
  mNewestTime = 0;
  mScanned = false;
}

bool ModVal::Reparse() { return LiveConstants::Get().Reparse(); }

int ModValue(const char* tag, int value) {
  // On a tag's first use Lookup has just made an empty record, so the compiled value comes back.
  const LiveConstants::ValueRecord* r = LiveConstants::Get().Lookup(tag);
  return r && r->mHasValue ? r->mInt : value;
}

double ModValue(const char* tag, double value) {
  const LiveConstants::ValueRecord* r = LiveConstants::Get().Lookup(tag);
  return r && r->mHasValue ? r->mDouble : value;
}

const char* ModValue(const char* tag, const char* value) {
  const LiveConstants::ValueRecord* r = LiveConstants::Get().Lookup(tag);
  // The text belongs to the record, so the pointer holds only until a reparse assigns that record
  // again.
  return r && r->mHasValue ? r->mString.c_str() : value;
}

}  // namespace Kite
