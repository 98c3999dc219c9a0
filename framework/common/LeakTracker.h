#pragma once
// The memory-leak tracker: allocations entered with their size, file and line, removed when
// freed, and a report of what is left written to "mem_leaks.txt" in the writable data folder
// (and the debugger output). The report is off by default; nothing in the program enters
// allocations unless a developer hooks them in. Thread-safe.
//
//   LeakTracker& t = LeakTracker::Get();
//   t.Add(p, 16, __FILE__, __LINE__);
//   ...
//   t.Remove(p);
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Kite {

class LeakTracker {
 public:
  // Process-wide; never destroyed, so frees during exit still find it.
  static LeakTracker& Get();

  void Add(const void* address, size_t size, const char* file, int line);
  void Remove(const void* address);
  size_t Count();
  // Writes the report when the report switch is on (the end of the process calls it).
  void ReportAtExit();
  // Only while enabled; false when the file cannot be written.
  bool WriteReport(const std::string& path);
  bool WriteReport();

  bool mReport = false;
  bool mEnabled = true;

 private:
  struct Allocation {
    size_t mSize;
    std::string mFile;  // at most 260 characters
    int mLine;
  };
  std::recursive_mutex mLock;
  std::map<uintptr_t, Allocation> mAllocations;
};

}  // namespace Kite
