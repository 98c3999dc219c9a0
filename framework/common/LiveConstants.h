#pragma once
// Live constants: values in the source written as M(5), M("text") or M1(2.5) (M1 to M9 for
// further calls on one line) that a developer edits while the program runs; ModVal::Reparse
// reads the changed source files and the calls answer the new values from then on.
//
// Each call leaves a tag in the program's read-only data: a 5-byte header (a flag byte that is
// not 0 until the tag is registered, then a 32-bit index into the table of value records),
// "KITEMODVAL", the source file name, ",", the line, ",", the call's index on the line and a
// terminating zero. The first use of a tag registers it (the header is patched in place); the
// first Reparse finds every tag in the program's mappings. Errors of a reparse are shown in
// message boxes. Main thread only.
//
//   #include "framework/common/ModVal.h"
//   int speed = M(5);          // edit to M(7), press Alt+R: speed reads 7
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kite {

namespace ModVal {
// True when a source file of a used tag is newer than the newest time seen before.
bool Reparse();
}  // namespace ModVal

// The last write time of a file in seconds since 1970; 0 when there is none.
int64_t GetFileTimeSeconds(const std::string& path);

class LiveConstants {
 public:
  struct ValueRecord {
    bool mHasValue = false;
    int32_t mInt = 0;
    double mDouble = 0;
    std::string mString;
  };

  // Process-wide; never destroyed (tags may be used during exit).
  static LiveConstants& Get();

  // The record of a tag (its header), registering it on first use.
  ValueRecord* Lookup(const char* header);
  ValueRecord* RegisterTag(const char* header);
  ValueRecord* PatchTag(const char* header);
  // Every tag in [start, start + length) enters its file's table; answers how many.
  int ScanBlock(const char* start, size_t length);
  // The runs of the program's image mappings, scanned until one holds tags.
  void ScanMemory();
  bool Reparse();

  // Named constants that ParseInt accepts in place of a number.
  std::map<std::string, int32_t> mNamedConstants;

  // The value texts after '(' (each ends at ')'; ParseDouble also at "f)").
  static bool ParseString(const char* text, std::string* out);
  bool ParseInt(const char* text, int32_t* out) const;
  static bool ParseDouble(const char* text, double* out);

  LiveConstants() = default;
  ~LiveConstants();
  LiveConstants(const LiveConstants&) = delete;
  LiveConstants& operator=(const LiveConstants&) = delete;

  // Tests: forget the newest time seen and the scan, as before the first reparse; or take the
  // tags entered by hand (ScanBlock) as the only ones.
  void ResetForTest();
  void SkipMemoryScan() { mScanned = true; }

 private:
  struct TaggedFile {
    bool mUsed = false;
    std::map<std::pair<int, int>, const char*> mTags;  // (line, index) -> header
  };
  bool ParseFile(const std::string& name, TaggedFile& file);
  bool ReportError(const std::string& text, const char* caption);

  std::vector<ValueRecord*> mRecords;  // owned; index 0 is never handed out
  std::map<std::string, TaggedFile> mFiles;
  std::map<const char*, uint32_t> mUnpatched;  // tags whose header could not be written
  int64_t mNewestTime = 0;
  bool mScanned = false;
};

// What the M macros call.
int ModValue(const char* tag, int value);
double ModValue(const char* tag, double value);
const char* ModValue(const char* tag, const char* value);

}  // namespace Kite
