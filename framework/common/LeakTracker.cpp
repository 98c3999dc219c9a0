/*
 * Keeps a table of live allocations by address and prints what is left in it as a leak report. Get
 * creates the one tracker and registers ReportAtExit, so the report comes when the process ends.
 * Add and Remove keep the table under one lock, and WriteReport walks it in address order, sending
 * its text to both the file and the debugger.
 */
#include "framework/common/LeakTracker.h"

#include <cstdio>
#include <ctime>

#include "framework/common/DataFolders.h"
#include "framework/common/StringUtils.h"
#include "platform/base/Process.h"

namespace Kite {
namespace {

constexpr size_t kMaxFileName = 260;

}  // namespace

LeakTracker& LeakTracker::Get() {
  static LeakTracker* tracker = [] {
    auto* t = new LeakTracker;  // frees during exit still reach it
    std::atexit([] { LeakTracker::Get().ReportAtExit(); });
    return t;
  }();
  return *tracker;
}

void LeakTracker::Add(const void* address, size_t size, const char* file, int line) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (!mEnabled) return;
  std::string name = file ? file : "";
  if (name.size() > kMaxFileName) name.resize(kMaxFileName);
  // An address entered again without a Remove replaces its old entry, so Count stays the same.
  mAllocations[reinterpret_cast<uintptr_t>(address)] = {size, std::move(name), line};
}

void LeakTracker::Remove(const void* address) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  mAllocations.erase(reinterpret_cast<uintptr_t>(address));
}

size_t LeakTracker::Count() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mAllocations.size();
}

void LeakTracker::ReportAtExit() {
  // Comes before mEnabled is cleared, as WriteReport refuses to run once it is off.
  if (mReport) WriteReport();
  std::lock_guard<std::recursive_mutex> lock(mLock);
  mEnabled = false;
  mAllocations.clear();
}

bool LeakTracker::WriteReport() { return WriteReport(GetWritableDataFolder() + "mem_leaks.txt"); }

bool LeakTracker::WriteReport(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (!mEnabled) return false;
  std::FILE* file = std::fopen(path.c_str(), "wt");
  if (!file) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[64] = {};
  asctime_r(&local, when);
  // asctime_r ends its text with a newline of its own, so a blank line follows the heading.
  const std::string header = FormatString("Memory Leak Report for %s\n", when);
  std::fputs(header.c_str(), file);
  w32::OutputDebugStringA((header + "\n").c_str());
  auto both = [&](const std::string& text) {
    w32::OutputDebugStringA(text.c_str());
    std::fputs(text.c_str(), file);
  };
  size_t total = 0;
  for (const auto& [address, a] : mAllocations) {
    both(FormatString("%s(%d) : Leak %d byte%s\n", a.mFile.c_str(), a.mLine, static_cast<int>(a.mSize),
                      a.mSize > 1 ? "s" : ""));
    total += a.mSize;
  }
  both("-----------------------------------------------------------\n");
  // Whole kilobytes, rounded down: 1536 bytes print as 1KB.
  both(FormatString("Total Unfreed: %d bytes (%dKB)\n\n", static_cast<int>(total), static_cast<int>(total / 1024)));
  return std::fclose(file) == 0;
}

}  // namespace Kite
