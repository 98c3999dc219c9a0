#pragma once
// What a property editor learns of the store: new sets, changed values, and the holders that
// come and go.
namespace dravo {
namespace properties {

class Properties;
class Property;
class PropertyHolder;

class PropertyManagerListener {
 public:
  virtual ~PropertyManagerListener() = default;
  virtual void set_created(Properties& set) {}
  virtual void property_changed(Property& property) {}
  virtual void holder_registered(PropertyHolder& holder) {}
  virtual void holder_unregistered(PropertyHolder& holder) {}
};

}  // namespace properties
}  // namespace dravo
