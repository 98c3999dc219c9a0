/*
 * Writes numbers, strings and object graphs to a stream buffer in a fixed byte order. The typed
 * writers all end in OStream::write, which refuses to go on once the stream is not writable, so a
 * caller may chain writes and look at the state afterwards. An object first goes to the registry,
 * which either settles it with a reference or lets its body follow; the body comes from the
 * object's own save, which writes through this same stream.
 */
#include <cstring>

#include "dravo/LogChannels.h"
#include "dravo/Registry.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {

namespace {
const char kHeaderText[] = "dravo::io::Stream";

// The writer's outline of the objects it writes, for a trace log; never part of the file.
void trace(const char* line) {
  if (LogStatement s = object_trace_channel().open_statement()) s << line << std::endl;
}

// Escapes angle brackets so that a template name stays inside the tag: List<int> is logged as
// List&lt;int&gt;.
void trace_object_start(const std::string& factory_name) {
  LogStatement s = object_trace_channel().open_statement();
  if (!s) return;
  s << "<object tag=\"";
  for (const char c : factory_name) {
    if (c == '<') {
      s << "&lt;";
    } else if (c == '>') {
      s << "&gt;";
    } else {
      s << c;
    }
  }
  s << "\">" << std::endl;
}
}  // namespace

OStream::OStream() { init(nullptr); }

OStream::OStream(std::streambuf* buffer) { init(buffer); }

void OStream::init(std::streambuf* buffer, Registry* registry) {
  Stream::init(buffer, registry);
  header_size_ = 0;
}

// A count of zero succeeds even without a buffer. A short write leaves the bytes already taken in
// place and sets both the end and fail bits.
bool OStream::write(const void* bytes, std::size_t count) {
  if (!writable()) return false;
  if (count == 0) return true;
  if (!buffer()) {
    set_state(fail_bit);
    return false;
  }
  const std::streamsize put = buffer()->sputn(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  if (put == static_cast<std::streamsize>(count)) return true;
  set_state(end_bit | fail_bit);
  return false;
}

// Shifts instead of copying memory, so the lowest byte comes first on any host: 0x01020304 goes
// out as 04 03 02 01.
bool OStream::write_int32(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                  static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  return write(bytes, 4);
}

// Sends the bit pattern, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
bool OStream::write_float(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return write_int32(bits);
}

bool OStream::write_int32_array(const int32_t* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!write_int32(values[i])) return false;
  return true;
}

// A zero or negative length is written as it is with no bytes after it, so bytes is not read then.
bool OStream::write_string(const char* bytes, int32_t length) {
  if (!write_int32(length)) return false;
  return length <= 0 || write(bytes, static_cast<std::size_t>(length));
}

bool OStream::write_string(const std::string& text) {
  return write_string(text.data(), static_cast<int32_t>(text.size()));
}

void OStream::write_header() {
  // The mode must be settled before it is written below, since write_object_body later follows the
  // same flag.
  const std::streamoff start = tell();
  // A buffer that cannot seek back cannot patch body lengths, and the header says so.
  if (start == -1) set_mode(mode() & ~uint32_t(lengths_mode));
  write(kHeaderText, sizeof kHeaderText - 1);
  write_int32(static_cast<int32_t>(mode()));
  const std::streamoff end = tell();
  // Measured, not assumed: 17 characters of text and 4 bytes of mode give 21. It is 0 where the
  // position is unknown.
  header_size_ = start >= 0 && end >= 0 ? static_cast<int32_t>(end - start) : 0;
}

void OStream::write_object(const Object* object, const std::string& factory_name, bool not_shared) {
  if (!registry()) create_registry();
  if (!registry()->write_object_ref(*this, object, factory_name, not_shared)) {
    trace("<reference/>");
    return;
  }
  trace_object_start(factory_name);
  write_object_body(*object);
  trace("</object>");
}

// With lengths_mode the length is known only after the save, so -1 holds its place. A body of 10
// bytes that starts at 100 ends at 114, and 114 - 100 - 4 = 10 is patched in.
void OStream::write_object_body(const Object& object) {
  if (!(mode() & lengths_mode)) {
    save_body(object);
    return;
  }
  const std::streamoff start = tell();
  write_int32(-1);
  if (!writable()) return;
  save_body(object);
  const std::streamoff end = tell();
  if (!seek(start)) {
    set_state(skipped_bit);  // the placeholder -1 stays
    return;
  }
  write_int32(static_cast<int32_t>(end - start - 4));
  // Back to the end, or the next write would overwrite the body.
  if (!seek(end)) set_state(fail_bit);
}

void OStream::save_body(const Object& object) {
  try {
    object.save(*this);
  } catch (...) {
    add_state(bad_bit | fail_bit);
    throw;
  }
}

// Raw memory in the host's layout, after its size; unlike write_object it gets no body length and
// no trace.
void OStream::write_data_object(const void* address, int32_t size, const std::string& type_name, bool not_shared) {
  if (!registry()) create_registry();
  if (!registry()->write_object_ref(*this, address, type_name, not_shared)) return;
  if (write_int32(size) && size > 0) write(address, static_cast<std::size_t>(size));
}

bool write_byte(OStream& out, unsigned char value) { return out.write(&value, 1); }

bool write_byte(OStream& out, char value) { return out.write(&value, 1); }

bool write_byte(OStream& out, bool value) { return write_byte(out, static_cast<unsigned char>(value ? 1 : 0)); }

bool write_raw8(OStream& out, const void* bytes) { return out.write(bytes, 8); }

}  // namespace io
}  // namespace dravo
