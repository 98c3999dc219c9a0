#pragma once
// Readable type names for messages and logs ("dravo::Exception", not the mangled name).
#include <string>
#include <typeinfo>

namespace dravo {

std::string type_name(const std::type_info& type);

// Writes the readable name of a type into a buffer of `size` characters, cut to fit and
// always terminated.
void write_type_name(const std::type_info& type, char* buffer, int size);

}  // namespace dravo
