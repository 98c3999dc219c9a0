#pragma once
// Counted references in object streams. A reference is written as its object (a shared
// object, under the name registered for its dynamic class) and then its count block (a shared
// data block at the address of its use count, type "long", 4 bytes, always holding 0), so
// that all references read back from one stream share one object and one block.
//
// Reading trusts neither the stored count (each reference read counts itself) nor the
// pairing of objects and blocks: an object gets at most one block per stream, a block keeps
// the object it was read with, and an object that a block took is never deleted by a failed
// load of its own body.
#include <typeinfo>

#include "dravo/AbstractFactory.h"
#include "dravo/Object.h"
#include "dravo/RefPtr.h"
#include "dravo/Registry.h"
#include "dravo/stream.h"

namespace dravo {

namespace io {
namespace detail {
// The kind shared by every count-block factory, whatever its class.
const void* refs_block_kind();
// Deletes an object this reading made when nothing took it.
void drop_unowned(IStream& in, Object* object, bool fresh);
// Fails the stream for a reference that does not hold together (after dropping an object
// this reading made and nothing took).
void refuse_reference(IStream& in, Object* object, bool fresh, const char* text);
// The name registered for the object's dynamic class.
std::string factory_name_of(const Object* object);
}  // namespace detail
}  // namespace io

// Makes the count blocks of one object while a reference to it is read. It is never
// registered and never copies.
template <class T>
class RefsIoFactory : public AbstractFactory {
 public:
  using Block = PtrRefsImpl<T*, CheckedDeleter<T>>;

  // `owns_object`: whether releasing a block that was made but not kept deletes the object
  // (only for an object that this reading made and that nothing else took).
  RefsIoFactory(T* object, bool owns_object) : object_(object), owns_object_(owns_object) {}

  void* allocate() override { return ::operator new(sizeof(Block)); }
  // Releases a block as a reference would: use count minus 1, dispose at or below 0; weak
  // count minus 1, destroy at or below 0.
  void destroy(void* counts) override {
    if (!counts) return;
    Block* block = static_cast<Block*>(static_cast<PtrRefsData*>(counts));
    if (block == made_) {
      made_ = nullptr;
      block->use_count = 0;  // a partly read count is no count
      if (!owns_object_) block->release_object();
    }
    block->release();
  }
  // A block for the object with counts 0; its use count is where the stored count is read.
  void* create_obj() override {
    made_ = new Block(object_);
    made_any_ = true;
    return static_cast<PtrRefsData*>(made_);
  }
  void uninitialized_copy(void*, const void*) override {
    throw_factory_exception("d::Factory::uninitialized_copy(): The factory does not support this method.");
  }
  int data_size() const override { return 4; }
  const void* kind() const override { return io::detail::refs_block_kind(); }

  Block* made() const { return made_; }
  bool made_any() const { return made_any_; }
  // Deletes the block made without touching its object.
  void discard() {
    if (!made_) return;
    made_->release_object();
    made_->destroy();
    made_ = nullptr;
  }

 private:
  T* object_;
  bool owns_object_;
  Block* made_ = nullptr;
  bool made_any_ = false;
};

template <class T>
void RefPtr<T>::save(io::OStream& out) const {
  const io::Object* object = object_;
  out.write_object(object, io::detail::factory_name_of(object));
  if (!refs_) {
    out.write_data_object(nullptr, 4, "long");
    return;
  }
  // The file holds 0; the writer's own count is put back whatever happens.
  const int32_t use_count = refs_->use_count;
  refs_->use_count = 0;
  try {
    out.write_data_object(&refs_->use_count, 4, "long");
  } catch (...) {
    refs_->use_count = use_count;
    throw;
  }
  refs_->use_count = use_count;
}

template <class T>
void RefPtr<T>::load(io::IStream& in) {
  bool fresh = false;
  io::Object* read = in.read_object(nullptr, &fresh);
  T* object = read ? dynamic_cast<T*>(read) : nullptr;
  if (read && !object) return io::detail::refuse_reference(in, read, fresh, "Reference to an object of another class.");
  if (!in.readable()) return io::detail::drop_unowned(in, read, fresh);

  io::Registry& registry = *in.registry();
  const void* owner = read ? registry.owner_of(read) : nullptr;
  RefsIoFactory<T> factory(object, fresh && !owner);
  void* counts = nullptr;
  try {
    counts = in.read_data_object(&factory);
  } catch (...) {
    if (!factory.made_any()) io::detail::drop_unowned(in, read, fresh);
    throw;
  }
  if (!in.readable()) {
    if (!factory.made_any()) io::detail::drop_unowned(in, read, fresh);
    return;
  }

  PtrRefs* refs = counts ? static_cast<PtrRefs*>(static_cast<PtrRefsData*>(counts)) : nullptr;
  if (refs && refs == factory.made()) {
    refs->use_count = 0;  // never the stored count: each reference read counts itself
    if (!object || owner) {
      factory.discard();
      return io::detail::refuse_reference(in, read, fresh, "Count block without an object of its own.");
    }
    registry.claim(read, refs);
  } else if (refs ? !object || owner != refs : owner != nullptr) {
    return io::detail::refuse_reference(in, read, fresh, "Count block of another object.");
  }

  if (!object) {
    reset();
  } else {
    reset(object, refs);
    if (!refs) registry.claim(read, refs_);
  }
}

}  // namespace dravo
