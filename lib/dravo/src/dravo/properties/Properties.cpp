/*
 * Looks names up, passes changes on and keeps the links between sets consistent. A link is
 * recorded in three places: links_ and linked_sets_ of the set that holds it, and linked_from_ of
 * the target; code that cuts a link must update all three. Lookups run forward along linked_sets_,
 * changes run backward along linked_from_, and both carry a visited set so that a cycle ends.
 * Updaters can alter these containers while a change is announced, so the announcing code walks
 * copies.
 */
#include "dravo/properties/Properties.h"

#include <algorithm>

#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "dravo/properties/ValueUpdater.h"

namespace dravo {
namespace properties {

Properties::Properties(std::string path) : path_(std::move(path)) {}

Properties::~Properties() {
  // Must happen before this set is gone: the sets at both ends hold plain pointers to it.
  detach_links();
  drop_properties_();
}

Properties::PropertyPtr Properties::find(const std::string& name) const {
  std::set<const Properties*> visited;
  return find_(name, visited);
}

Properties::PropertyPtr Properties::find_(const std::string& name, std::set<const Properties*>& visited) const {
  // A set met a second time answers null: with A linked to B and B back to A, a missing name is
  // looked up once in each and the search ends.
  if (!visited.insert(this).second) return PropertyPtr();
  const auto own = properties_.find(name);
  if (own != properties_.end()) return own->second;
  for (const Properties* linked : linked_sets_) {
    if (PropertyPtr found = linked->find_(name, visited)) return found;
  }
  return PropertyPtr();
}

void Properties::add(const PropertyPtr& property) {
  property->owner_ = this;
  PropertyPtr& slot = properties_[property->name()];
  if (slot) {
    if (slot != property) slot->owner_ = nullptr;
    // The slot must still hold the old property here, since that is the value searched for; the
    // new property takes over its position in the order.
    std::replace(order_.begin(), order_.end(), slot, property);
  } else {
    order_.push_back(property);
  }
  slot = property;
}

boost::shared_ptr<Properties> Properties::link(const std::string& target_path) {
  const auto existing = links_.find(target_path);
  if (existing != links_.end()) return existing->second->shared_from_this();
  PropertyManager* manager = PropertyManager::instance();
  if (!manager) return boost::shared_ptr<Properties>();
  boost::shared_ptr<Properties> target = manager->find_set(target_path);
  if (!target) return target;
  linked_sets_.insert(target.get());
  links_[target_path] = target.get();
  target->linked_from_.insert(this);
  return target;
}

boost::shared_ptr<Properties> Properties::unlink(const std::string& target_path) {
  const auto existing = links_.find(target_path);
  if (existing == links_.end()) return boost::shared_ptr<Properties>();
  Properties* target = existing->second;
  links_.erase(existing);
  linked_sets_.erase(target);
  target->linked_from_.erase(this);
  return target->shared_from_this();
}

void Properties::on_property_changed(Property& property, const std::string& old_value) {
  std::set<Properties*> visited;
  announce_(property, old_value, visited);
}

void Properties::announce_(Property& property, const std::string& old_value, std::set<Properties*>& visited) {
  if (!visited.insert(this).second) return;
  run_updaters_(property);
  // Only the set that holds the link follows it; the sets that link to it see the change.
  if (property.is_link() && property.owner() == this && property.value() != old_value)
    follow_link_(property, old_value, visited);
  const std::vector<Properties*> linking(linked_from_.begin(), linked_from_.end());
  for (Properties* set : linking) {
    // An updater may have cut the link (or destroyed the set) meanwhile.
    if (linked_from_.count(set)) set->announce_(property, old_value, visited);
  }
}

void Properties::run_updaters_(const Property& property) {
  const auto named = updaters_.find(property.name());
  if (named == updaters_.end()) return;
  // An updater may register or remove updaters while they run: run a copy, skipping those
  // whose holder went away meanwhile.
  UpdaterList run;
  for (const auto& holder : named->second) run.insert(run.end(), holder.second.begin(), holder.second.end());
  const std::string value = property.value();
  for (const UpdaterPtr& updater : run) {
    if (!updater->detached()) updater->update(value);
  }
}

// Moves the link from the set named by the old text to the one named by the new text, then
// announces the new target's properties, so that updaters here receive the values now found
// through the link. When the new text names no set, the old link is cut all the same.
void Properties::follow_link_(Property& property, const std::string& old_value, std::set<Properties*>& visited) {
  unlink(old_value);
  const boost::shared_ptr<Properties> target = link(property.value());
  if (!target) return;
  const std::vector<PropertyPtr> held = target->order_;
  for (const PropertyPtr& q : held) {
    // Each property needs its own visited set, or the sets reached by the first announcement would
    // ignore the rest. Passing the current value as the old one keeps a link property in the
    // target from being followed again.
    std::set<Properties*> fresh;
    target->announce_(*q, q->value(), fresh);
  }
}

void Properties::add_updater(const std::string& name, const void* holder, const UpdaterPtr& updater) {
  updaters_[name][holder].push_back(updater);
}

void Properties::remove_updaters(const void* holder) {
  for (auto named = updaters_.begin(); named != updaters_.end();) {
    const auto held = named->second.find(holder);
    if (held != named->second.end()) {
      // A run already under way works on its own copy of the list; only the detached mark makes it
      // skip these updaters.
      for (const UpdaterPtr& updater : held->second) updater->detach();
      named->second.erase(held);
    }
    named = named->second.empty() ? updaters_.erase(named) : std::next(named);
  }
}

void Properties::clear() {
  unlink_all_();
  drop_properties_();
}

void Properties::detach_links() {
  unlink_all_();
  for (Properties* set : linked_from_) {
    for (auto l = set->links_.begin(); l != set->links_.end();) l = l->second == this ? set->links_.erase(l) : std::next(l);
    set->linked_sets_.erase(this);
  }
  linked_from_.clear();
}

void Properties::unlink_all_() {
  for (Properties* target : linked_sets_) target->linked_from_.erase(this);
  linked_sets_.clear();
  links_.clear();
}

void Properties::drop_properties_() {
  for (const PropertyPtr& property : order_) {
    // A property since added to another set has that set as its owner, which must stay.
    if (property->owner_ == this) property->owner_ = nullptr;
  }
  order_.clear();
  properties_.clear();
}

}  // namespace properties
}  // namespace dravo
