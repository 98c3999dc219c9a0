/*
 * Writes and reads string containers as a count followed by the elements. The readers share
 * read_counted, which checks the count against the smallest possible element size before looping,
 * and give it a step that reads and stores one element. The stream's own state carries a failure
 * to the caller, as the functions return nothing.
 */
#include "dravo/StreamContainers.h"

namespace dravo {
namespace io {

namespace {

// Every string takes at least its 4 length bytes.
constexpr std::streamoff kMinString = 4;

// A failure midway leaves a count in the stream that is larger than the number of strings behind
// it.
template <class Strings>
void write_strings(OStream& out, const Strings& strings) {
  if (!out.write_int32(static_cast<int32_t>(strings.size()))) return;
  for (const std::string& text : strings)
    if (!out.write_string(text)) return;
}

// Reads the count and then one element per step until the count is done or a step fails.
template <class Step>
void read_counted(IStream& in, int32_t count, std::streamoff element_size, Step step) {
  // Without this check a damaged count could keep the loop going far beyond the data. The size is
  // a lower bound, so a count that passes can still run out of bytes in a step.
  if (!in.check_count(count, element_size)) return;
  for (int32_t i = 0; i < count; ++i)
    if (!step()) return;
}

}  // namespace

void write_string_set(OStream& out, const std::set<std::string>& strings) { write_strings(out, strings); }

void read_string_set(IStream& in, std::set<std::string>& strings) {
  strings.clear();
  int32_t count = 0;
  if (!in.read_int32(count)) return;
  std::string text;
  read_counted(in, count, kMinString, [&] {
    if (!in.read_string(text)) return false;
    // Equal strings merge, so the set may end up smaller than the count.
    strings.insert(text);
    return true;
  });
}

void write_string_vector(OStream& out, const std::vector<std::string>& strings) { write_strings(out, strings); }

void read_string_vector(IStream& in, std::vector<std::string>& strings) {
  strings.clear();
  int32_t count = 0;
  if (!in.read_int32(count)) return;
  // Just one -2 is skipped: after -2 and 5, five strings are read.
  if (count == -2 && !in.read_int32(count)) return;
  std::string text;
  read_counted(in, count, kMinString, [&] {
    if (!in.read_string(text)) return false;
    strings.push_back(text);
    return true;
  });
}

void write_string_int_map(OStream& out, const std::map<std::string, int32_t>& map) {
  if (!out.write_int32(static_cast<int32_t>(map.size()))) return;
  for (const auto& entry : map)
    if (!out.write_string(entry.first) || !out.write_int32(entry.second)) return;
}

void read_string_int_map(IStream& in, std::map<std::string, int32_t>& map) {
  map.clear();
  int32_t count = 0;
  if (!in.read_int32(count)) return;
  std::string key;
  // The smallest entry is an empty key with its value, 4 + 4 = 8 bytes.
  read_counted(in, count, kMinString + 4, [&] {
    int32_t value = 0;
    // Both parts are read before the map is touched, so a key whose value is cut off is not
    // stored.
    if (!in.read_string(key) || !in.read_int32(value)) return false;
    map[key] = value;
    return true;
  });
}

}  // namespace io
}  // namespace dravo
