/*
 * Reads go through the holder's own set, which also searches the sets it links to; a name found
 * nowhere is added with its default. The typed getters all pass through get_string, and that
 * through find_property, where updaters are registered. A child holder keeps a plain pointer to
 * its parent and uses the parent's set for registration, so the parent must still exist whenever
 * the child reads.
 */
#include "dravo/properties/PropertyHolder.h"

#include <boost/make_shared.hpp>

#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "dravo/properties/ValueUpdater.h"

namespace dravo {
namespace properties {
namespace {

boost::shared_ptr<Property> find_or_add(Properties& set, const std::string& name, const std::string& default_text) {
  boost::shared_ptr<Property> property = set.find(name);
  // A property found in a linked set counts as present, so no copy is added here. Adding a default
  // runs no updaters and does not mark the manager modified.
  if (!property) {
    property = boost::make_shared<Property>(name, default_text);
    set.add(property);
  }
  return property;
}

}  // namespace

PropertyHolder::PropertyHolder(const std::string& set_path) {
  PropertyManager* manager = PropertyManager::instance();
  // Without a manager the set stays null, and the getters return their defaults from then on, even
  // if a manager is installed later.
  if (!manager) return;
  set_ = manager->find_set(set_path);
  if (!set_) set_ = manager->create_set(set_path);
  manager->add_holder(this);
}

PropertyHolder::PropertyHolder(PropertyHolder* parent, const SetPtr& set) : set_(set), parent_(parent) {
  if (PropertyManager* manager = PropertyManager::instance()) manager->add_holder(this);
}

PropertyHolder::~PropertyHolder() {
  if (set_ && !parent_) set_->remove_updaters(this);
  // These stay in the parent's set under the parent's identity, so they can't be removed by this
  // holder's key; detaching keeps them from being called on an object that is gone.
  for (const UpdaterPtr& updater : lent_updaters_) updater->detach();
  if (PropertyManager* manager = PropertyManager::instance()) manager->remove_holder(this);
}

boost::shared_ptr<Property> PropertyHolder::find_property(const std::string& name, const std::string& default_text,
                                                          const UpdaterPtr& updater) {
  if (!set_) return boost::shared_ptr<Property>();
  boost::shared_ptr<Property> property = find_or_add(*set_, name, default_text);
  if (parent_) {
    if (const SetPtr& parent_set = parent_->set_) {
      find_or_add(*parent_set, name, default_text);
      if (updater) {
        // Registered anew on each call: reading a name twice with the same updater makes it run
        // twice per change.
        parent_set->add_updater(name, parent_, updater);
        lent_updaters_.push_back(updater);
      }
    }
  } else if (updater) {
    set_->add_updater(name, this, updater);
  }
  return property;
}

std::string PropertyHolder::get_string(const std::string& name, const std::string& default_text,
                                       const UpdaterPtr& updater) {
  const boost::shared_ptr<Property> property = find_property(name, default_text, updater);
  if (!property) return default_text;
  // Copied before the updater runs, so the caller gets the value as read even if the updater
  // changes the property.
  const std::string value = property->value();
  if (updater) updater->update(value);
  return value;
}

int32_t PropertyHolder::get_int(const std::string& name, int32_t default_value, const UpdaterPtr& updater) {
  if (!set_) return default_value;
  // The default travels as text: a default of 5 is stored as "5" when the name is missing, and the
  // result is parsed back from the stored text.
  return parse_int(get_string(name, std::to_string(default_value), updater));
}

float PropertyHolder::get_float(const std::string& name, float default_value, const UpdaterPtr& updater) {
  if (!set_) return default_value;
  return parse_float(get_string(name, format_float(default_value), updater));
}

PropertyHolder::SetPtr PropertyHolder::link_property(const std::string& name, const std::string& default_path) {
  if (!PropertyManager::instance() || !set_) return SetPtr();
  const boost::shared_ptr<Property> property = find_property(name, default_path);
  property->set_link(true);
  return set_->link(property->value());
}

PropertyHolder::SetPtr PropertyHolder::get_linked_set(const std::string& name, const std::string& default_path) {
  PropertyManager* manager = PropertyManager::instance();
  if (!manager || !set_) return SetPtr();
  if (SetPtr linked = link_property(name, default_path)) return linked;
  // Uses the property's value, not default_path: if the default is "a" but the property already
  // says "b", set "b" is the one to create. The second link_property then finds it.
  manager->create_set(find_property(name, default_path)->value());
  return link_property(name, default_path);
}

}  // namespace properties
}  // namespace dravo
