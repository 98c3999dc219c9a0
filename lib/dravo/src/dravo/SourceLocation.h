#pragma once
// Where a failure was raised: filled by the thrower with its own file, line and function.
#include <cstdint>

namespace dravo {

struct SourceLocation {
  const char* file = nullptr;      // may be null or empty
  int32_t line = 0;                // 0 = not given
  const char* function = nullptr;  // may be null or empty

  // The caller's own location: `dravo::SourceLocation::here()` at a throw site.
  static SourceLocation here(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                             const char* function = __builtin_FUNCTION()) {
    return SourceLocation{file, static_cast<int32_t>(line), function};
  }
};

}  // namespace dravo
