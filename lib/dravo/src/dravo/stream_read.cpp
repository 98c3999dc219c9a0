/*
 * Reads values, strings, object graphs and data blocks, checking them as it goes. read_header
 * comes first: it settles which registry resolves tags and whether bodies carry lengths, and the
 * element readers rely on both. An object passes through read_new_element, which resolves its tag,
 * then read_object_body, which makes it, registers it and calls its load; nested objects come back
 * in through read_object. Short input sets end and fail, which throws or not by the mask, so
 * callers must also heed the returned value.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "dravo/AbstractFactory.h"
#include "dravo/Allocator.h"
#include "dravo/ErrorInfo.h"
#include "dravo/IoChannels.h"
#include "dravo/LogChannels.h"
#include "dravo/Registry1.h"
#include "dravo/StreamLog.h"
#include "dravo/io/StreamBufEx.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {

namespace {

const char kHeaderText[] = "dravo::io::Stream";
constexpr std::size_t kHeaderLength = sizeof kHeaderText - 1;

int32_t decode_int32(const unsigned char* bytes) {
  // Least significant byte first, whatever the host's own order: the bytes 1, 2, 0, 0 give 1 + 2 *
  // 256 = 513.
  const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

void encode_int32(int32_t value, unsigned char* bytes) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

IStream::IStream() { init(nullptr); }

IStream::IStream(std::streambuf* buffer) { init(buffer); }

IStream::~IStream() {
  // The legacy registry may be the stream's current one: let go of it first.
  if (registry() == legacy_registry_.get()) set_registry(nullptr);
}

void IStream::init(std::streambuf* buffer, Registry* registry) {
  Stream::init(buffer, registry);
  header_size_ = 0;
  end_known_ = false;
  depth_ = 0;
}

std::size_t IStream::read_some(void* bytes, std::size_t count) {
  if (!buffer() || count == 0) return 0;
  const std::streamsize got = buffer()->sgetn(static_cast<char*>(bytes), static_cast<std::streamsize>(count));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool IStream::read(void* bytes, std::size_t count) {
  if (!readable()) {
    set_state(fail_bit);
    return false;
  }
  if (read_some(bytes, count) == count) return true;
  set_state(end_bit | fail_bit);
  return false;
}

bool IStream::read_int32(int32_t& value) {
  unsigned char bytes[4];
  // The old value is laid down first so that bytes not read keep it: with 0x01020304 in the
  // variable and the single byte 0xFF read, the result is 0x010203FF.
  encode_int32(value, bytes);
  if (!readable()) {
    set_state(fail_bit);
    return false;
  }
  const bool whole = read_some(bytes, 4) == 4;
  value = decode_int32(bytes);
  if (!whole) set_state(end_bit | fail_bit);
  return whole;
}

bool IStream::read_float(float& value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool whole = read_int32(bits);
  std::memcpy(&value, &bits, sizeof value);
  return whole;
}

bool IStream::read_int32_array(int32_t* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!read_int32(values[i])) return false;
  return true;
}

std::streamoff IStream::bytes_left() {
  const std::streamoff now = tell();
  if (now < 0) return -1;
  if (!end_known_) {
    // Set before asking, so a buffer that cannot tell its end is asked only once; end_ then stays
    // -1.
    end_known_ = true;
    // A file says its size at once; seeking to its end and back would drop what was read ahead.
    end_ = buffer_ex() ? buffer_ex()->end_position() : -1;
    if (end_ >= 0) return end_ > now ? end_ - now : 0;
    end_ = buffer()->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (buffer()->pubseekpos(now, std::ios_base::in) != std::streampos(now)) {
      end_ = -1;
      set_state(fail_bit);
      return -1;
    }
  }
  if (end_ < 0) return -1;
  return end_ > now ? end_ - now : 0;
}

bool IStream::check_count(int32_t count, std::streamoff element_size) {
  if (count < 0) {
    set_state(fail_bit);
    return false;
  }
  const std::streamoff left = bytes_left();
  // The product is formed as a streamoff, since 1000000000 elements of 8 bytes would overflow an
  // int32. When the end is unknown the count passes, and the reads that follow have to find the
  // end themselves.
  if (left >= 0 && std::streamoff(count) * element_size > left) {
    set_state(end_bit | fail_bit);
    return false;
  }
  return readable();
}

bool IStream::read_string(std::string& text) {
  text.clear();
  int32_t length = 0;
  if (!read_int32(length)) return false;
  return length == -1 || read_chars(text, length);
}

bool IStream::read_chars(std::string& text, int32_t length) {
  text.clear();
  if (!check_count(length, 1)) return false;
  // A buffer that cannot tell its end is read in steps, so memory grows only with the data.
  constexpr std::size_t kStep = 1 << 16;
  const std::size_t total = static_cast<std::size_t>(length);
  for (std::size_t done = 0; done < total;) {
    const std::size_t step = std::min(kStep, total - done);
    text.resize(done + step);
    if (!read(&text[done], step)) {
      text.clear();
      return false;
    }
    done += step;
  }
  return true;
}

void IStream::read_header() {
  const std::streamoff start = tell();
  if (start == -1) set_mode(mode() & ~uint32_t(lengths_mode));
  // A new current-form registry is made when first needed.
  set_registry(nullptr);
  legacy_registry_.reset();
  end_known_ = false;
  depth_ = 0;

  char text[kHeaderLength];
  // A legacy stream may be shorter than four bytes, so end and fail must not throw during this
  // probe. The state is restored before the mask; the other way round, the probe's own fail bit
  // would throw.
  const uint32_t saved_state = state();
  const uint32_t saved_mask = exceptions();
  set_exceptions(bad_bit);
  const bool head = read(text, 4);
  clear(saved_state);
  set_exceptions(saved_mask);

  if (head && std::memcmp(text, kHeaderText, 4) == 0) {
    const std::size_t got = read_some(text + 4, kHeaderLength - 4);
    // A stream that ends right after its first four bytes gets the fail bit, and so throws under
    // the default mask; one that ends later in the text gets only end and goes on to the legacy
    // reading.
    if (got < kHeaderLength - 4) set_state(got == 0 ? end_bit | fail_bit : end_bit);
    if (got == kHeaderLength - 4 && std::memcmp(text, kHeaderText, kHeaderLength) == 0) {
      int32_t flags = 0;
      // A stream whose header text is whole but whose flags are missing is damaged, not
      // legacy: it stays failed.
      if (!read_int32(flags)) return;
      // The writer's flags decide the length mode alone, while their other bits are added to the
      // current mode and bit 0 is ignored. Mode 2 with the flags 0 gives 0: bodies without
      // lengths.
      set_mode((mode() & ~uint32_t(lengths_mode)) | (static_cast<uint32_t>(flags) & ~1u));
      header_size_ = static_cast<int32_t>(tell() - start);
      return;
    }
  }

  // seek refuses a stream whose fail bit is set, so the state has to be cleared before going back
  // to the start.
  clear();
  legacy_registry_.reset(new Registry1);
  set_registry(legacy_registry_.get());
  set_mode(mode() & ~uint32_t(lengths_mode));
  header_size_ = 0;
  if (!seek(start)) {
    const TextualErrorInfo info("Failed to open legacy stream.");
    set_state(fail_bit, &info);
  }
}

// Protects the casts of the callers: a tag that stood for a data block must not come back as an
// Object. An object asked for without a factory may be of any kind, but a data block without one
// must have been registered without a kind.
bool IStream::tag_mismatch(const ObjectRef& ref, bool as_data, const AbstractFactory* factory) {
  if (!ref.object) return false;  // null (a skipped object) is null whatever was asked
  const bool same = ref.is_data == as_data && (as_data ? ref.kind == (factory ? factory->kind() : nullptr)
                                                       : !factory || ref.kind == factory->kind());
  if (same) return false;
  log_line(error_channel(), "Tag read again as another kind of element.");
  set_state(fail_bit);
  return true;
}

// Reads an element's reference. True when a new element's body follows; otherwise `known` is
// what the reference resolved to: an element read before, or null (null, skipped, or failed).
bool IStream::read_new_element(AbstractFactory* factory, bool as_data, ObjectRef& ref, int32_t& tag,
                               void*& known) {
  known = nullptr;
  if (!readable()) {
    set_state(fail_bit);
    return false;
  }
  if (!registry()) create_registry();
  ref.factory = factory;
  if (registry()->read_object_ref(*this, ref, tag)) return true;
  if (ref.known && !tag_mismatch(ref, as_data, factory)) known = ref.object;
  return false;
}

Object* IStream::read_object(AbstractFactory* factory, bool* fresh) {
  if (fresh) *fresh = false;
  ObjectRef ref;
  int32_t tag = 0;
  void* known = nullptr;
  if (!read_new_element(factory, false, ref, tag, known)) return static_cast<Object*>(known);
  if (AbstractFactory* maker = ref.factory) {
    // A data size of 0 or more marks a factory for plain blocks; its storage holds no Object whose
    // load could be called.
    if (maker->data_size() >= 0) {
      log_line(error_channel(), "Data factory named for an object.");
      set_state(fail_bit);
      return nullptr;
    }
    return read_object_body(*maker, tag, fresh);
  }
  // The class is not registered here: its body is skipped, and its tag reads as null.
  int32_t length = 0;
  if ((mode() & lengths_mode) && !read_int32(length)) return nullptr;
  if (!skip_body(length)) return nullptr;
  registry()->register_loaded(nullptr, tag, false, nullptr);
  log_line(warning_channel(), "Object skipped.");
  // This throws under the default mask although the position is already past the body. The skipped
  // bit alone leaves the stream readable, so a caller that catches the failure can go on with the
  // next element.
  set_state(skipped_bit);
  return nullptr;
}

bool IStream::skip_body(int32_t length) {
  const char* failure = nullptr;
  if (!(mode() & lengths_mode)) {
    failure = "Failed to skip object.";
  } else if (length == -1) {
    failure = "Data length is not available for skipping.";
  } else {
    const std::streamoff left = bytes_left();
    const std::streamoff now = tell();
    if (length < 0 || (left >= 0 && length > left) || now < 0 || !seek(now + length))
      failure = "Seek failed while skipping data.";
  }
  if (!failure) return true;
  log_line(error_channel(), failure);
  set_state(fail_bit);
  return false;
}

Object* IStream::read_object_body(AbstractFactory& factory, int32_t tag, bool* fresh) {
  const bool lengths = (mode() & lengths_mode) != 0;
  int32_t length = 0;
  std::streamoff start = -1;
  if (lengths) {
    if (!read_int32(length)) return nullptr;
    const std::streamoff left = bytes_left();
    if (length < -1 || (left >= 0 && length > left)) {
      set_state(end_bit | fail_bit);
      return nullptr;
    }
    start = tell();
  }
  if (depth_ >= kMaxDepth) {
    log_line(error_channel(), "Objects nested too deeply.");
    set_state(fail_bit);
    return nullptr;
  }

  void* address = factory.create_obj();
  Object* object = static_cast<Object*>(address);
  // Recorded before the body is read, so that references to it from inside resolve to it.
  registry()->register_loaded(address, tag, false, factory.kind());
  ++depth_;
  try {
    object->load(*this);
    --depth_;
    if (lengths) {
      const std::streamoff now = tell();
      // The body must end exactly where its length says: start 100 and length 20 require 120. As
      // the state is set inside the try block, a throw from here gets the same clean-up as one
      // from load; without a throw the object is still returned, on a failed stream.
      if (now != start + length) {
        log_line(dravo::error_channel(), "Object: ", factory.name(), " - ",
                 start + length < now ? "loaded more than must" : "loaded less than must");
        set_state(bad_bit | fail_bit);
      }
    }
  } catch (...) {
    depth_ = 0;
    // Forgotten before the object is destroyed, so that no later reference to the tag can resolve
    // to freed memory.
    registry()->forget(tag);
    // An object that a count block read inside its own body took belongs to that block.
    if (!registry()->owner_of(address)) factory.destroy(address);
    // add_state never throws; set_state could replace the exception being passed on with another.
    add_state(fail_bit);
    throw;
  }
  if (fresh) *fresh = true;
  return object;
}

void* IStream::read_data_object(AbstractFactory* factory) {
  ObjectRef ref;
  int32_t tag = 0;
  void* known = nullptr;
  if (!read_new_element(factory, true, ref, tag, known)) return known;
  int32_t size = 0;
  if (!read_int32(size)) return nullptr;
  if (factory ? size != factory->data_size() : !check_count(size, 1)) {
    log_line(error_channel(), "Invalid data size (", size, ").");
    set_state(fail_bit);
    return nullptr;
  }
  void* storage = factory ? factory->create_obj() : Allocator::allocate(static_cast<std::size_t>(size));
  const auto give_back = [&] {
    if (factory)
      factory->destroy(storage);
    else
      Allocator::release(storage);
  };
  // A short read throws or returns false depending on the mask, so the storage has to be given
  // back on both paths.
  bool whole = false;
  try {
    whole = read(storage, static_cast<std::size_t>(size));
  } catch (...) {
    give_back();
    throw;
  }
  if (!whole) {
    give_back();
    return nullptr;
  }
  // Registered only once it is whole, unlike an object: the bytes of a block are copied as they
  // are, so nothing inside can refer back to its tag while it is read.
  registry()->register_loaded(storage, tag, true, factory ? factory->kind() : nullptr);
  return storage;
}

bool read_byte(IStream& in, unsigned char& value) { return in.read(&value, 1); }

bool read_byte(IStream& in, char& value) { return in.read(&value, 1); }

bool read_byte(IStream& in, bool& value) {
  // The stored byte may have any value, which a bool cannot hold, so it is read into a separate
  // byte. Starting that from the old value keeps it when nothing is read.
  unsigned char byte = value ? 1 : 0;
  const bool whole = in.read(&byte, 1);
  value = byte != 0;
  return whole;
}

bool read_raw8(IStream& in, void* bytes) { return in.read(bytes, 8); }

}  // namespace io
}  // namespace dravo
