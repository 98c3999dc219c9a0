#pragma once
// Containers of strings in object streams: an int32 count, then the elements. Each reader
// empties its container first and stops at the first failure of the stream, keeping what it
// read so far; a count that the bytes left cannot hold fails the stream before anything is
// read.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dravo/stream.h"

namespace dravo {
namespace io {

// The strings in the set's ascending byte order.
void write_string_set(OStream& out, const std::set<std::string>& strings);
void read_string_set(IStream& in, std::set<std::string>& strings);

// The strings in order. Reading takes the count -2 as a signal that the real count follows.
void write_string_vector(OStream& out, const std::vector<std::string>& strings);
void read_string_vector(IStream& in, std::vector<std::string>& strings);

// Per entry in ascending key order, the key and the int32 value; a later equal key
// overwrites an earlier one.
void write_string_int_map(OStream& out, const std::map<std::string, int32_t>& map);
void read_string_int_map(IStream& in, std::map<std::string, int32_t>& map);

}  // namespace io
}  // namespace dravo
