#include "dravo/properties/Property.h"

#include "dravo/properties/Properties.h"
#include "dravo/properties/PropertyManager.h"

namespace dravo {
namespace properties {

Property::Property(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}

void Property::set_value(const std::string& text) {
  if (text == value_) return;
  const std::string old_value = value_;
  value_ = text;
  if (owner_) owner_->on_property_changed(*this, old_value);
  if (PropertyManager* manager = PropertyManager::instance()) {
    manager->set_modified(true);
    manager->notify_changed(*this);
  }
}

void Property::edit(const std::string& text) {
  const bool newly_edited = !edited_;
  edited_ = true;
  if (text != value_) {
    set_value(text);
  } else if (newly_edited) {
    if (PropertyManager* manager = PropertyManager::instance()) manager->set_modified(true);
  }
}

}  // namespace properties
}  // namespace dravo
