#pragma once
// Objects held by boost shared pointers go into object streams as counted references: the
// stream's BoostRegistry pairs each shared pointer with one dravo::RefPtr, so every shared
// pointer to an object written into one stream goes out with the same count block, and every
// reference read back from one stream comes back as shared pointers that share one count.
//
// The shared pointers own the objects: an entry never gives back its unit of the block's use
// count, so the block never deletes the object, and at the end it gives back only its weak
// unit (the block goes when no reference is left).
#include <map>

#include <boost/shared_ptr.hpp>

#include "dravo/Object.h"
#include "dravo/RefPtr.h"
#include "dravo/RefsIo.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {
namespace stream {

class BoostRegistry {
 public:
  BoostRegistry() = default;
  BoostRegistry(const BoostRegistry&) = delete;
  BoostRegistry& operator=(const BoostRegistry&) = delete;
  virtual ~BoostRegistry();

  RefPtr<Object> find_ptr(const Object* object) const;
  boost::shared_ptr<Object> find_shared_ptr(const Object* object) const;
  // Stores both under the object's address, in place of an entry that is there.
  void insert(const boost::shared_ptr<Object>& shared, const RefPtr<Object>& ref);

 private:
  struct Entry {
    boost::shared_ptr<Object> shared;
    Object* object;
    PtrRefs* refs;
  };
  std::map<const Object*, Entry> entries_;
};

// A block for objects that shared pointers own: it never deletes them.
struct NoDelete {
  void operator()(Object*) const {}
};

}  // namespace stream

template <class T>
void write_ref_ptr(OStream& out, const boost::shared_ptr<T>& pointer) {
  Object* object = pointer.get();
  stream::BoostRegistry& registry = out.boost_registry();
  RefPtr<Object> ref = registry.find_ptr(object);
  if (!ref && object) {
    ref.reset(object, new PtrRefsImpl<Object*, stream::NoDelete>(object));
    registry.insert(pointer, ref);
  }
  ref.save(out);
}

// Leaves the pointer as it was when the stream fails.
template <class T>
void read_ref_ptr(IStream& in, boost::shared_ptr<T>& pointer) {
  RefPtr<T> ref;
  ref.load(in);
  if (!in.readable()) return;
  if (!ref) {
    pointer.reset();
    return;
  }
  stream::BoostRegistry& registry = in.boost_registry();
  if (boost::shared_ptr<Object> found = registry.find_shared_ptr(ref.get())) {
    pointer = boost::shared_ptr<T>(found, ref.get());
    return;
  }
  boost::shared_ptr<T> made(ref.get());
  registry.insert(made, RefPtr<Object>(ref.get(), ref.refs()));
  pointer = made;
}

}  // namespace io
}  // namespace dravo
