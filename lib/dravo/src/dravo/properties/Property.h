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
  // manager modified and tells its listeners; the current text again does nothing. This is the
  // change made from outside the program (a property editor, the holders overlay, a test): the
  // property becomes one of the edits that a layered store keeps in the user's file.
  void set_value(const std::string& text);
  // As set_value, for a value the program works out itself (a size measured from a text, a
  // position laid out from a label): it reaches the updaters but is not an edit, so the
  // user's file does not pin it against the next release's layout.
  void set_derived_value(const std::string& text);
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
