/*
 * Keeps the sets by path and reports their creation, changes to their properties and the coming
 * and going of holders to the listeners. The manager shares ownership of its sets, but holders and
 * listeners are plain pointers that must be removed before they die. Opening drops the current
 * sets and then loads through the virtual load, so a derived store can bring its own format.
 */
#include "dravo/properties/PropertyManager.h"

#include <unistd.h>

#include <vector>

#include "platform/base/FileNames.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/PropertyManagerListener.h"

namespace dravo {
namespace properties {
namespace {

PropertyManager* g_instance = nullptr;

// Listeners may come and go while they are told.
template <class F>
void tell(const std::set<PropertyManagerListener*>& listeners, F f) {
  // The copy keeps the loop valid while the set changes; the check against the live set skips a
  // listener removed meanwhile, and one added meanwhile waits for the next event.
  const std::vector<PropertyManagerListener*> copy(listeners.begin(), listeners.end());
  for (PropertyManagerListener* listener : copy) {
    if (listeners.count(listener)) f(*listener);
  }
}

}  // namespace

void PropertyManager::set_instance(PropertyManager* manager) { g_instance = manager; }
PropertyManager* PropertyManager::instance() { return g_instance; }

PropertyManager::PropertyManager() = default;

PropertyManager::~PropertyManager() {
  if (modified_ && !file_path_.empty()) {
    // Only this class's own format is still there to write.
    PropertyManager::save(file_path_);
    modified_ = false;
  }
  drop_sets_();
  if (g_instance == this) g_instance = nullptr;
}

void PropertyManager::open(const std::string& path) {
  // Taken even when no such file exists yet, so a later save has a path to create it under.
  file_path_ = path;
  drop_sets_();
  if (access(plat::ResolveFileName(path).c_str(), F_OK) == 0) load(path);
}

void PropertyManager::save_if_modified() {
  if (!modified_ || file_path_.empty()) return;
  // A virtual call, unlike the one in the destructor: a derived store writes its own format here,
  // so it must save before its destruction reaches this class.
  save(file_path_);
  modified_ = false;
}

PropertyManager::SetPtr PropertyManager::find_set(const std::string& path) const {
  const auto found = sets_.find(path);
  return found == sets_.end() ? SetPtr() : found->second;
}

PropertyManager::SetPtr PropertyManager::create_set(const std::string& path) {
  SetPtr set = replace_set_(path);
  modified_ = true;
  tell(listeners_, [&](PropertyManagerListener& l) { l.set_created(*set); });
  return set;
}

PropertyManager::SetPtr PropertyManager::replace_set_(const std::string& path) {
  SetPtr& slot = sets_[path];
  if (slot) {
    // Emptied, not replaced: holders and linking sets keep pointers to this very object, and its
    // updaters must survive the refill.
    slot->clear();
  } else {
    slot = boost::shared_ptr<Properties>(new Properties(path));
  }
  return slot;
}

void PropertyManager::drop_sets_() {
  // Swapped out first, so sets_ is already empty while the old sets are taken apart. Sets with no
  // other owner are destroyed when this function returns.
  SetMap dropped;
  dropped.swap(sets_);
  for (auto& entry : dropped) entry.second->detach_links();
}

void PropertyManager::add_holder(PropertyHolder* holder) {
  holders_.insert(holder);
  tell(listeners_, [&](PropertyManagerListener& l) { l.holder_registered(*holder); });
}

void PropertyManager::remove_holder(PropertyHolder* holder) {
  // Called from the holder's destructor, so listeners may use the reference during the call but
  // must not keep it.
  holders_.erase(holder);
  tell(listeners_, [&](PropertyManagerListener& l) { l.holder_unregistered(*holder); });
}

void PropertyManager::add_listener(PropertyManagerListener* listener) { listeners_.insert(listener); }
void PropertyManager::remove_listener(PropertyManagerListener* listener) { listeners_.erase(listener); }

void PropertyManager::notify_changed(Property& property) {
  tell(listeners_, [&](PropertyManagerListener& l) { l.property_changed(property); });
}

}  // namespace properties
}  // namespace dravo
