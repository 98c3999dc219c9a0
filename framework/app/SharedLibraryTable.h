#pragma once
// The one function table of a run-time library that every user shares: the first Acquire
// loads the library and builds the table (whose constructor looks the functions up and
// whose destructor frees the library), the last Release deletes it. The user count changes
// atomically; the table itself is built and deleted on the main thread.
#include <atomic>
#include <string>

#include "platform/sdl/Modules.h"

namespace Kite {

// A missing library or function of the sound and music code: a message box captioned
// "Error", then the program ends with exit code 0. Fatal tier.
[[noreturn]] void FatalLibraryError(const std::string& text);

template <typename Table>
class SharedLibraryTable {
 public:
  // Never returns when the library cannot be loaded (the text is shown).
  Table* Acquire(const char* libraryName, const char* missingText) {
    if (users_.fetch_add(1) > 0 && table_) return table_;
    w32::HMODULE module = nullptr;
    try {
      module = w32::LoadLibraryA(libraryName);
      if (!module) FatalLibraryError(missingText);
      table_ = new Table(module);
    } catch (...) {
      // An exit handler that unwinds (tests) leaves no user behind.
      if (module) w32::FreeLibrary(module);
      users_.fetch_sub(1);
      throw;
    }
    return table_;
  }

  void Release() {
    if (users_.fetch_sub(1) - 1 > 0) return;
    delete table_;
    table_ = nullptr;
  }

 private:
  Table* table_ = nullptr;
  std::atomic<int> users_{0};
};

}  // namespace Kite
