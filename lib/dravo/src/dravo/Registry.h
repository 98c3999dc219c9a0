#pragma once
// The per-stream bookkeeping of object streams: which objects were written or read under
// which tag, and which factories were named under which number. `BasicRegistry` keeps the
// tables; `Registry2` (streams with header) and `Registry1` (legacy streams) write and read
// the two forms of factory references.
//
// Tags carry no type in the file, so every tag read is kept with what it stood for (an object
// or a data block, and the kind of its maker); the stream fails when a tag comes back as
// something else. Objects read back are also kept with the owner that took them (a count
// block), so that a failed load never deletes an object that someone already owns.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dravo/ErrorInfo.h"

namespace dravo {

class AbstractFactory;

namespace io {

class IStream;
class OStream;

// The reference record a stream hands to read_object_ref.
struct ObjectRef {
  void* object = nullptr;              // out: the earlier object of a known tag
  AbstractFactory* factory = nullptr;  // in: the factory asked for; out: the one named (or null)
  bool known = false;                  // out: the tag was read before; is_data and kind are its record's
  bool is_data = false;
  const void* kind = nullptr;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  virtual ~Registry() = default;

  virtual void reset() {
    reset_objects();
    reset_factories();
  }
  virtual void reset_objects() = 0;
  virtual void reset_factories() = 0;
  // Writes the tag; true when the factory reference and a body must follow.
  virtual bool write_object_ref(OStream& out, const void* address, const std::string& factory_name,
                                bool not_shared) = 0;
  // Reads the tag; true when a body follows (the factory reference is then read already).
  virtual bool read_object_ref(IStream& in, ObjectRef& ref, int32_t& tag) = 0;
  // Records what a tag stands for: an object or a data block made by a maker of that kind.
  virtual void register_loaded(void* address, int32_t tag, bool is_data, const void* kind) = 0;
  virtual void forget(int32_t tag) = 0;
  virtual bool skip_object_ref(IStream& in) = 0;

  // Records that an object read from the stream now belongs to an owner (a count block).
  virtual void claim(const void* object, const void* owner) = 0;
  // The owner an object was given to, or null.
  virtual const void* owner_of(const void* object) const = 0;

  // The number of bytes of the tag record a reader provides: one int32 tag.
  int32_t reference_size() const { return 4; }
};

class BasicRegistry : public Registry {
 public:
  BasicRegistry();

  void reset_objects() override;
  void reset_factories() override;
  bool write_object_ref(OStream& out, const void* address, const std::string& factory_name, bool not_shared) override;
  bool read_object_ref(IStream& in, ObjectRef& ref, int32_t& tag) override;
  void register_loaded(void* address, int32_t tag, bool is_data, const void* kind) override;
  void forget(int32_t tag) override;
  bool skip_object_ref(IStream& in) override;
  void claim(const void* object, const void* owner) override;
  const void* owner_of(const void* object) const override;

  virtual bool write_factory(OStream& out, const std::string& name) = 0;
  virtual AbstractFactory* read_factory(IStream& in, bool report_missing) = 0;

  static constexpr int32_t kMaxNameLength = 4096;

 protected:
  AbstractFactory* read_factory_name(IStream& in, int32_t length, bool report_missing);
  // The factory of an id read from the stream; fails the stream for an id not named yet.
  AbstractFactory* resolve_factory_id(IStream& in, int32_t id);
  // The id of a name written before, or 0.
  int32_t written_factory_id(const std::string& name) const;
  void add_written_factory(const std::string& name);

 private:
  struct Loaded {
    void* address;
    bool is_data;
    const void* kind;
  };
  struct Written {
    int32_t tag;
    bool with_body;
  };
  int32_t tag_for(const void* address);

  std::unordered_map<int32_t, Loaded> loaded_objects_;
  std::vector<AbstractFactory*> loaded_factories_;
  // Addresses are wider than tags: each address written gets the next number of the stream,
  // starting at 2 (0 is null and 1 means not shared).
  std::unordered_map<const void*, Written> written_objects_;
  uint32_t next_tag_ = 2;
  std::unordered_map<std::string, int32_t> written_factories_;
  std::unordered_map<const void*, const void*> owners_;
};

// "Invalid factory name length (n)."
class InvalidFactoryNameLengthError : public ErrorInfo {
 public:
  explicit InvalidFactoryNameLengthError(int32_t length) : length_(length) {}
  int format(char* buffer, int size) const override;

 private:
  int32_t length_;
};

// "Invalid factory id (v) while loading object. There are n factories loaded at this time."
class InvalidFactoryIdError : public ErrorInfo {
 public:
  InvalidFactoryIdError(int32_t id, int32_t count) : id_(id), count_(count) {}
  int format(char* buffer, int size) const override;

 private:
  int32_t id_;
  int32_t count_;
};

}  // namespace io
}  // namespace dravo
