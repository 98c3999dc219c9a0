/*
 * Turns compiler type names into readable ones through the C++ ABI's demangler, falling back to
 * the raw name.
 */
#include "dravo/TypeName.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dravo {

std::string type_name(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return type.name();
  std::string name(demangled);
  // The demangler allocates with malloc, so the text is copied first and released with free.
  std::free(demangled);
  return name;
}

void write_type_name(const std::type_info& type, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const std::string name = type_name(type);
  // One character is kept for the terminator: size 8 holds 7.
  const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
}

}  // namespace dravo
