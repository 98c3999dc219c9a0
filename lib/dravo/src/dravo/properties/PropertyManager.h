#pragma once
// The property store: every property set by its path, the file they are kept in, and the
// listeners and holders that use them. One manager is the process-wide instance; without it
// holders read their defaults and keep nothing.
//
// Sets are shared: a holder keeps its set alive even when the manager drops it. Replacing a set
// of a path empties the existing set in place, so holders and the sets linking to it stay bound.
#include <map>
#include <set>
#include <string>

#include <boost/shared_ptr.hpp>

namespace dravo {
namespace properties {

class Properties;
class Property;
class PropertyHolder;
class PropertyManagerListener;

class PropertyManager {
 public:
  using SetPtr = boost::shared_ptr<Properties>;
  using SetMap = std::map<std::string, SetPtr>;

  static void set_instance(PropertyManager* manager);
  static PropertyManager* instance();

  PropertyManager();
  PropertyManager(const PropertyManager&) = delete;
  PropertyManager& operator=(const PropertyManager&) = delete;
  // Saves the binary file when modified; stops being the instance.
  virtual ~PropertyManager();

  // Drops every set, takes the path as the file path and loads the file when it exists.
  void open(const std::string& path);
  void save_if_modified();

  SetPtr find_set(const std::string& path) const;
  // An empty set of the path (an existing one is emptied in place); marks the manager modified
  // and tells the listeners.
  SetPtr create_set(const std::string& path);

  void add_holder(PropertyHolder* holder);
  void remove_holder(PropertyHolder* holder);
  void add_listener(PropertyManagerListener* listener);
  void remove_listener(PropertyManagerListener* listener);
  void notify_changed(Property& property);

  // The binary property file. A file that cannot be read is reported and kept; the manager is
  // left without sets. Saving replaces the file whole or leaves it as it was.
  virtual void load(const std::string& path);
  virtual void save(const std::string& path);

  bool modified() const { return modified_; }
  void set_modified(bool modified) { modified_ = modified; }
  const std::string& file_path() const { return file_path_; }
  const SetMap& sets() const { return sets_; }
  const std::set<PropertyHolder*>& holders() const { return holders_; }
  const std::set<PropertyManagerListener*>& listeners() const { return listeners_; }

 protected:
  // For loaders: a set of the path, entered without telling anyone or marking the manager
  // modified; an existing set is emptied in place.
  SetPtr replace_set_(const std::string& path);
  // For loaders: drops every set; sets still held elsewhere lose their links to the others.
  void drop_sets_();
  void set_file_path_(const std::string& path) { file_path_ = path; }

 private:
  SetMap sets_;
  bool modified_ = false;
  std::string file_path_;
  std::set<PropertyManagerListener*> listeners_;
  std::set<PropertyHolder*> holders_;
};

}  // namespace properties
}  // namespace dravo
