/*
 * Keeps, for each object address, the shared pointer and the count block that stand for the object
 * in one stream. Looking up an unknown address gives an empty pointer, and a reference without a
 * count block is not stored.
 */
#include "dravo/BoostRegistry.h"

namespace dravo {
namespace io {

namespace stream {

BoostRegistry::~BoostRegistry() {
  for (auto& entry : entries_) entry.second.refs->release_weak();
  // The shared pointers go last, with the map.
}

RefPtr<Object> BoostRegistry::find_ptr(const Object* object) const {
  auto it = entries_.find(object);
  return it == entries_.end() ? RefPtr<Object>() : RefPtr<Object>(it->second.object, it->second.refs);
}

boost::shared_ptr<Object> BoostRegistry::find_shared_ptr(const Object* object) const {
  auto it = entries_.find(object);
  return it == entries_.end() ? boost::shared_ptr<Object>() : it->second.shared;
}

void BoostRegistry::insert(const boost::shared_ptr<Object>& shared, const RefPtr<Object>& ref) {
  if (!ref.refs()) return;
  // Taken before a replaced entry lets go below, so inserting the same block again cannot free it
  // in between.
  ref.refs()->add_ref();
  Entry entry{shared, ref.get(), ref.refs()};
  auto it = entries_.find(shared.get());
  if (it == entries_.end()) {
    entries_.emplace(shared.get(), entry);
    return;
  }
  it->second.refs->release_weak();
  it->second = entry;
}

}  // namespace stream

}  // namespace io
}  // namespace dravo
