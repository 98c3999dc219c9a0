#pragma once
// Binds an object to one property set of the process-wide manager: reads values as text,
// integer or float with a default that is written into the set when missing, registers value
// updaters for later changes, and follows link properties to other sets.
//
// A child holder reads its own set but registers its updaters (and missing properties) with
// its parent's set under the parent's identity: they go when the parent goes. When the child
// goes first they stay registered but are never called again.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace dravo {
namespace properties {

class Properties;
class Property;
class PropertyValueUpdaterBase;

class PropertyHolder {
 public:
  using SetPtr = boost::shared_ptr<Properties>;
  using UpdaterPtr = boost::shared_ptr<PropertyValueUpdaterBase>;

  // The manager's set of the path, created when missing.
  explicit PropertyHolder(const std::string& set_path);
  PropertyHolder(PropertyHolder* parent, const SetPtr& set);
  PropertyHolder(const PropertyHolder&) = delete;
  PropertyHolder& operator=(const PropertyHolder&) = delete;
  ~PropertyHolder();

  // The property read under the name; a missing one is added with the default text. Null
  // without a set.
  boost::shared_ptr<Property> find_property(const std::string& name, const std::string& default_text,
                                            const UpdaterPtr& updater = UpdaterPtr());
  // An updater given is called once with the value before it is returned.
  std::string get_string(const std::string& name, const std::string& default_text,
                         const UpdaterPtr& updater = UpdaterPtr());
  int32_t get_int(const std::string& name, int32_t default_value, const UpdaterPtr& updater = UpdaterPtr());
  float get_float(const std::string& name, float default_value, const UpdaterPtr& updater = UpdaterPtr());

  // Marks the property as a link and links the holder's set to the set it names; null when
  // there is no such set.
  SetPtr link_property(const std::string& name, const std::string& default_path);
  // As link_property, creating the named set when it is missing.
  SetPtr get_linked_set(const std::string& name, const std::string& default_path);

  const SetPtr& set() const { return set_; }
  PropertyHolder* parent() const { return parent_; }

 private:
  SetPtr set_;
  PropertyHolder* parent_ = nullptr;
  // What a child registered with its parent's set, made inert when the child goes.
  std::vector<UpdaterPtr> lent_updaters_;
};

}  // namespace properties
}  // namespace dravo
