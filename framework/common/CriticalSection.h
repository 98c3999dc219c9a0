#pragma once
// The framework's lock object. It is recursive: the thread that holds it may enter it again.
#include "platform/base/CriticalSection.h"

namespace Kite {

class CriticalSection {
 public:
  CriticalSection() { w32::InitializeCriticalSection(&section_); }
  ~CriticalSection() { w32::DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { w32::EnterCriticalSection(&section_); }
  bool TryEnter() { return w32::TryEnterCriticalSection(&section_); }
  void Leave() { w32::LeaveCriticalSection(&section_); }
  w32::CRITICAL_SECTION* Native() { return &section_; }

 private:
  w32::CRITICAL_SECTION section_;
};

// Holds a critical section for its scope.
class AutoCrit {
 public:
  explicit AutoCrit(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~AutoCrit() { section_.Leave(); }
  AutoCrit(const AutoCrit&) = delete;
  AutoCrit& operator=(const AutoCrit&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace Kite
