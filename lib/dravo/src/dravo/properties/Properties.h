#pragma once
// A property set: named text values in the order they were added, links to other sets whose
// properties are found through this one, and the value updaters registered per name and per
// holder. A change of a property runs this set's updaters and then those of every set that
// links to it.
//
// Links are plain pointers between sets, kept valid both ways: a set that is destroyed or
// emptied cuts its links first. A cycle of links is walked once, never round and round.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

namespace dravo {
namespace properties {

class Property;
class PropertyValueUpdaterBase;

class Properties : public boost::enable_shared_from_this<Properties> {
 public:
  using PropertyPtr = boost::shared_ptr<Property>;
  using UpdaterPtr = boost::shared_ptr<PropertyValueUpdaterBase>;
  using UpdaterList = std::vector<UpdaterPtr>;
  // Holder identity to the updaters it registered, in the order of registration.
  using HolderUpdaters = std::map<const void*, UpdaterList>;

  explicit Properties(std::string path);
  Properties(const Properties&) = delete;
  Properties& operator=(const Properties&) = delete;
  ~Properties();

  const std::string& path() const { return path_; }

  // The property of the name in this set, else in the linked sets, depth first; null when none
  // has it.
  PropertyPtr find(const std::string& name) const;
  // Becomes the property's owner; a property of the same name is replaced in place.
  void add(const PropertyPtr& property);

  // The set linked under the path; else the manager's set of the path, which is linked now;
  // null (and nothing changes) when the manager has no such set.
  boost::shared_ptr<Properties> link(const std::string& target_path);
  // The set that was linked under the path, now unlinked; null when there was none.
  boost::shared_ptr<Properties> unlink(const std::string& target_path);

  // Runs the updaters of the property's name, follows a changed link, then tells the sets
  // that link to this one.
  void on_property_changed(Property& property, const std::string& old_value);

  void add_updater(const std::string& name, const void* holder, const UpdaterPtr& updater);
  // Removes every updater registered under the holder, and the names left without updaters.
  void remove_updaters(const void* holder);

  // Drops every property and every link to other sets; the sets linking to this one and the
  // updaters stay, so the set can be filled again in place.
  void clear();
  // Cuts every link, both the set's own and those of the sets that link to it.
  void detach_links();

  const std::map<std::string, PropertyPtr>& properties() const { return properties_; }
  const std::vector<PropertyPtr>& order() const { return order_; }
  const std::set<Properties*>& linked_sets() const { return linked_sets_; }
  const std::map<std::string, Properties*>& links() const { return links_; }
  const std::set<Properties*>& linked_from() const { return linked_from_; }
  const std::map<std::string, HolderUpdaters>& updaters() const { return updaters_; }

 private:
  PropertyPtr find_(const std::string& name, std::set<const Properties*>& visited) const;
  void announce_(Property& property, const std::string& old_value, std::set<Properties*>& visited);
  void run_updaters_(const Property& property);
  void follow_link_(Property& property, const std::string& old_value, std::set<Properties*>& visited);
  void drop_properties_();
  void unlink_all_();

  std::string path_;
  std::map<std::string, PropertyPtr> properties_;
  std::vector<PropertyPtr> order_;
  std::set<Properties*> linked_sets_;
  std::map<std::string, Properties*> links_;
  std::set<Properties*> linked_from_;
  std::map<std::string, HolderUpdaters> updaters_;
};

}  // namespace properties
}  // namespace dravo
