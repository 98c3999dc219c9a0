#pragma once
// One named text value of a property set.
#include <string>

namespace dravo {
namespace properties {

class Properties;

class Property {
 public:
  Property(std::string name, std::string value);
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  const std::string& name() const { return name_; }
  const std::string& value() const { return value_; }
  // The set that holds the property; null before it is added, and once that set let it go.
  Properties* owner() const { return owner_; }
  // True when the value names a set that the owner links to.
  bool is_link() const { return link_; }
  void set_link(bool link) { link_ = link; }

  // A new text reaches the owner's updaters and the sets linking to the owner, marks the
  // manager modified and tells its listeners; the current text again does nothing.
  void set_value(const std::string& text);

 private:
  friend class Properties;

  std::string name_;
  std::string value_;
  Properties* owner_ = nullptr;
  bool link_ = false;
};

}  // namespace properties
}  // namespace dravo
