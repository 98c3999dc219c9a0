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
  // A change made by hand (the holders overlay, a property editor): as set_value, and the
  // property becomes one of the edits a layered store keeps in the user's file. Values the
  // program works out or fills in go through set_value and stay out of that file.
  void edit(const std::string& text);
  bool is_edited() const { return edited_; }
  void set_edited(bool edited) { edited_ = edited; }

 private:
  friend class Properties;

  std::string name_;
  std::string value_;
  Properties* owner_ = nullptr;
  bool link_ = false;
  bool edited_ = false;
};

}  // namespace properties
}  // namespace dravo
