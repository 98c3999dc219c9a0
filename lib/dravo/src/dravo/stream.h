#pragma once
// Object streams: binary files of plain values (int32, bytes, 8-byte values, strings, data
// blocks) and whole object graphs, the format of every players' file. A stream file starts
// with the 17 bytes "dravo::io::Stream" and the writer's int32 mode flags; a legacy stream
// has no header. Objects are written with their factory's name, and shared objects once,
// later occurrences being their tag alone (dravo/Registry.h).
//
// State: four bits (1 bad, 2 end, 4 fail, 8 skipped). An operation throws dravo::io::Failure
// only when it sets a bit that is in the exception mask (13 by default). Writes do nothing on
// a stream whose state is other than 0 or 8; reads on such a stream fail again.
//
// Nothing read from a stream is trusted: every length and count is checked against the bytes
// left before anything is allocated or read, every tag against what it stood for before.
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <memory>
#include <set>
#include <streambuf>
#include <string>

#include "dravo/ErrorInfo.h"
#include "dravo/Object.h"

namespace dravo {

class AbstractFactory;

namespace io {

class Registry;
class Registry1;
struct ObjectRef;
class StreamBufEx;
namespace stream {
class BoostRegistry;
}

class Stream {
 public:
  enum StateBits : uint32_t { bad_bit = 1, end_bit = 2, fail_bit = 4, skipped_bit = 8 };
  static constexpr uint32_t kDefaultExceptions = bad_bit | fail_bit | skipped_bit;
  // Mode flags: 2 every object body is preceded by its int32 length; 4 opening neither reads
  // nor writes the header.
  enum ModeBits : uint32_t { lengths_mode = 2, raw_mode = 4 };
  static constexpr uint32_t kDefaultMode = lengths_mode;

  // The failure of a stream: the code (its state bits) and the stream, whose own description
  // (its buffer's last system error) is the text. The stream must outlive every formatting.
  class Error : public ErrorInfo {
   public:
    Error(uint32_t code, const Stream& stream, const char* context = nullptr, const ErrorInfo* inner = nullptr)
        : ErrorInfo(context, inner), code_(code), stream_(stream) {}
    int format(char* buffer, int size) const override;
    uint32_t code() const { return code_; }
    const Stream& stream() const { return stream_; }

   private:
    uint32_t code_;
    const Stream& stream_;
  };

  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual const char* name() const { return ""; }
  virtual ~Stream();

  // Binds the stream to a buffer (not owned) and a registry (not owned; null to make one when
  // first needed); state 0 (bad without buffer), mask 13, mode 2. A buffer that is also a
  // StreamBufEx names the file in failures.
  void init(std::streambuf* buffer, Registry* registry = nullptr);
  void create_registry();
  void set_registry(Registry* registry);
  Registry* registry() const { return registry_; }
  // Tags and factory ids start again; the boost registry and the kept objects go.
  void reset();

  uint32_t state() const { return state_; }
  bool good() const { return state_ == 0; }
  // Writing goes on while the state is 0 or exactly skipped; reading while it has no bit but
  // skipped.
  bool writable() const { return (state_ & ~uint32_t(skipped_bit)) == 0; }
  bool readable() const { return writable(); }
  // Adds the bits (and bad without buffer); throws when the state shares a bit with the mask.
  void set_state(uint32_t bits, const ErrorInfo* info = nullptr);
  // Sets the state to exactly the bits (and bad without buffer); throws by the mask.
  void clear(uint32_t state = 0);
  uint32_t exceptions() const { return exceptions_; }
  // Takes the mask; throws when the state shares a bit with it.
  void set_exceptions(uint32_t mask);
  uint32_t mode() const { return mode_; }
  void set_mode(uint32_t mode) { mode_ = mode; }

  // Throws the stream's failure: the information (or "i/o error") wrapped with the buffer's
  // name as context.
  [[noreturn]] void throw_failure_(const ErrorInfo* info = nullptr) const;
  // Throws the stream's failure when its state shares a bit with the mask; readers of lists
  // call it when an element could not be read.
  void throw_by_mask() const;

  // The stream's map between shared pointers and counted references, made on first use.
  stream::BoostRegistry& boost_registry();
  // Keeps the object alive at least as long as the stream (until its reset).
  void keep_object(const boost::shared_ptr<const void>& object);
  // The objects kept so far; the set is made on first use.
  std::set<boost::shared_ptr<const void>>& kept_objects();

  std::streambuf* buffer() const { return buffer_; }
  StreamBufEx* buffer_ex() const { return buffer_ex_; }

 protected:
  Stream();
  // Sets state bits without throwing.
  void add_state(uint32_t bits);
  void drop_boost_registry_and_kept_objects();

  // Position on one side of the buffer: -1 without buffer, with fail set, or when the buffer
  // cannot tell.
  std::streamoff tell(std::ios_base::openmode side) const;
  bool seek(std::streamoff position, std::ios_base::openmode side);

 private:
  std::streambuf* buffer_ = nullptr;
  StreamBufEx* buffer_ex_ = nullptr;
  Registry* registry_ = nullptr;
  bool registry_owned_ = false;
  uint32_t state_ = bad_bit;
  uint32_t exceptions_ = kDefaultExceptions;
  uint32_t mode_ = kDefaultMode;
  std::unique_ptr<stream::BoostRegistry> boost_registry_;
  std::unique_ptr<std::set<boost::shared_ptr<const void>>> kept_objects_;
};

class IStream : public virtual Stream {
 public:
  IStream();
  explicit IStream(std::streambuf* buffer);
  ~IStream() override;

  void init(std::streambuf* buffer, Registry* registry = nullptr);
  // Reads and checks the header; without one the stream is legacy and reads from its start.
  void read_header();
  int32_t header_size() const { return header_size_; }

  // Each returns true when the whole value was read. Bytes that were not read leave the
  // variable's bytes unchanged.
  bool read_int32(int32_t& value);
  // A float stored as the int32 of its bit pattern.
  bool read_float(float& value);
  bool read_int32_array(int32_t* values, std::size_t count);
  bool read(void* bytes, std::size_t count);
  // An int32 length, then the bytes; -1 reads as the empty string.
  bool read_string(std::string& text);
  // Exactly `length` bytes into the text, once the length is known to fit the bytes left.
  bool read_chars(std::string& text, int32_t length);

  // The object read, the object read before under the same tag, or null. With a factory, the
  // factory named in the stream is still read but the given one makes the object. `fresh`
  // tells whether this call made the object (it then belongs to the caller, unless a count
  // block read inside its own body already took it).
  Object* read_object(AbstractFactory* factory = nullptr, bool* fresh = nullptr);
  // The address of a data block: storage from the factory (whose data size the block must
  // have), or, without one, from dravo::Allocator (the caller releases it); null for the tag
  // 0 or a failure; the earlier address for a tag read before.
  void* read_data_object(AbstractFactory* factory = nullptr);

  std::streamoff tell() const { return Stream::tell(std::ios_base::in); }
  bool seek(std::streamoff position) { return Stream::seek(position, std::ios_base::in); }
  // The bytes between the read position and the end of the buffer; -1 when the buffer cannot
  // tell.
  std::streamoff bytes_left();
  // Checks a count read from the stream whose elements take at least `element_size` bytes:
  // a negative count, or one beyond the bytes left, fails the stream.
  bool check_count(int32_t count, std::streamoff element_size);

  // Bodies nested deeper than this fail the stream rather than the program's stack.
  static constexpr int kMaxDepth = 256;

 protected:
  void forget_header() { header_size_ = 0; }

 private:
  std::size_t read_some(void* bytes, std::size_t count);
  Object* read_object_body(AbstractFactory& factory, int32_t tag, bool* fresh);
  bool skip_body(int32_t length);
  bool tag_mismatch(const ObjectRef& ref, bool as_data, const AbstractFactory* factory);
  bool read_new_element(AbstractFactory* factory, bool as_data, ObjectRef& ref, int32_t& tag, void*& known);

  std::unique_ptr<Registry1> legacy_registry_;
  int32_t header_size_ = 0;
  std::streamoff end_ = -1;  // the buffer's end, once asked for
  bool end_known_ = false;
  int depth_ = 0;
};

class OStream : public virtual Stream {
 public:
  OStream();
  explicit OStream(std::streambuf* buffer);

  void init(std::streambuf* buffer, Registry* registry = nullptr);
  // Writes the header; a buffer that cannot tell its position gets the flags 0 and no body
  // lengths.
  void write_header();
  int32_t header_size() const { return header_size_; }

  bool write_int32(int32_t value);
  bool write_float(float value);
  bool write_int32_array(const int32_t* values, std::size_t count);
  bool write(const void* bytes, std::size_t count);
  bool write_string(const char* bytes, int32_t length);
  bool write_string(const std::string& text);

  // The object's tag and, unless it was written before (or is null), its factory reference
  // and body (through Object::save). An empty factory name throws for a new object.
  void write_object(const Object* object, const std::string& factory_name, bool not_shared = false);
  // A data block: the tag and, unless written before, the type name's factory reference, the
  // int32 size and the bytes.
  void write_data_object(const void* address, int32_t size, const std::string& type_name, bool not_shared = false);

  std::streamoff tell() const { return Stream::tell(std::ios_base::out); }
  bool seek(std::streamoff position) { return Stream::seek(position, std::ios_base::out); }

 protected:
  void forget_header() { header_size_ = 0; }

 private:
  void write_object_body(const Object& object);
  void save_body(const Object& object);

  int32_t header_size_ = 0;
};

// One byte: a bool as 0 or 1, or a character.
bool write_byte(OStream& out, unsigned char value);
bool write_byte(OStream& out, char value);
bool write_byte(OStream& out, bool value);
bool read_byte(IStream& in, unsigned char& value);
bool read_byte(IStream& in, char& value);
// Any byte other than 0 reads as true.
bool read_byte(IStream& in, bool& value);

// Eight bytes copied as they lie in memory (for example the two int32 values of a point).
bool write_raw8(OStream& out, const void* bytes);
bool read_raw8(IStream& in, void* bytes);

}  // namespace io
}  // namespace dravo
