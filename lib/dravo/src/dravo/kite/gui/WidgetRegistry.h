#pragma once
// The process-wide registry of one kind of skinned framework widget (edit boxes, slide bars,
// list boxes): the framework tells its listeners a numeric id, and the registry maps it back to
// the object. Ids start at 1 and are never reused; an id that is no longer registered finds
// nothing.
#include <cstdint>
#include <map>

namespace dravo {
namespace kite {

template <class T>
class WidgetRegistry {
 public:
  int32_t take_id() { return ++last_id_; }
  void enter(int32_t id, T* object) { objects_[id] = object; }
  void leave(int32_t id) { objects_.erase(id); }
  // Null for an id that is not registered.
  T* find(int32_t id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
  }

 private:
  std::map<int32_t, T*> objects_;
  int32_t last_id_ = 0;
};

}  // namespace kite
}  // namespace dravo
