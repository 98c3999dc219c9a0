/*
 * Holds the parts of the throw protocol that are compiled once, turning a null message into an
 * empty text.
 */
#include "dravo/Throw.h"

#include <stdexcept>

#include "dravo/Exception.h"
#include "platform/base/Process.h"

namespace dravo {

void debug_break() { w32::DebugBreak(); }

template <class E>
void throw_with_location(const SourceLocation& location, const char* message) {
  throw_reported<E>(location, message ? message : "");
}

// The template's body is visible in this source alone, so another exception type needs its own
// line here to link.
template void throw_with_location<std::logic_error>(const SourceLocation&, const char*);
template void throw_with_location<std::domain_error>(const SourceLocation&, const char*);
template void throw_with_location<std::runtime_error>(const SourceLocation&, const char*);

void throw_exception(const char* text) { throw Exception(text); }

}  // namespace dravo
