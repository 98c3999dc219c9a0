/*
 * Stores the new text before telling anyone, so updaters and listeners read the new value from the
 * property. The owning set hears first, then the manager is marked modified and tells its
 * listeners.
 */
#include "dravo/properties/Property.h"

#include "dravo/properties/Properties.h"
#include "dravo/properties/PropertyManager.h"

namespace dravo {
namespace properties {

Property::Property(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}

void Property::set_value(const std::string& text) {
  // Checked here as well, so that setting the current text again does not count as an edit.
  if (text == value_) return;
  edited_ = true;
  set_derived_value(text);
}

void Property::set_derived_value(const std::string& text) {
  if (text == value_) return;
  const std::string old_value = value_;
  value_ = text;
  if (owner_) owner_->on_property_changed(*this, old_value);
  if (PropertyManager* manager = PropertyManager::instance()) {
    manager->set_modified(true);
    manager->notify_changed(*this);
  }
}

}  // namespace properties
}  // namespace dravo
