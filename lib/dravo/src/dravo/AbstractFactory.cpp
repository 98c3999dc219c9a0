/*
 * Keeps the process-wide registry that finds factories by name and names by object type.
 * Registering appends to a list, lookups read its last entry, and destruction removes the factory
 * wherever it stands, so the newest remaining one answers. A list that becomes empty is removed
 * with its key, which lets lookups take the last entry without checking.
 */
#include "dravo/AbstractFactory.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "dravo/Exception.h"
#include "dravo/Throw.h"

namespace dravo {

namespace {

// Per name (and per type) the factories registered under it, the current one last. Kept as
// a list rather than a chain of hidden factories so that factories may go in any order.
struct FactoryMap {
  // The 100 is a starting bucket count, not a limit on the number of names.
  std::unordered_map<std::string, std::vector<AbstractFactory*>> by_name{100};
  std::unordered_map<std::type_index, std::vector<AbstractFactory*>> by_type{100};
};

// Made at first use and never destroyed: factories with static storage leave it at exit.
FactoryMap& factory_map() {
  static FactoryMap* map = new FactoryMap;
  return *map;
}

template <class Map, class Key>
void remove_entry(Map& map, const Key& key, AbstractFactory* factory) {
  auto it = map.find(key);
  if (it == map.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), factory), list.end());
  // An empty list left behind would break the lookups, which call back() on any list they find.
  if (list.empty()) map.erase(it);
}

AbstractFactory* lookup(const std::string& name) {
  const FactoryMap& map = factory_map();
  auto it = map.by_name.find(name);
  return it == map.by_name.end() ? nullptr : it->second.back();
}

}  // namespace

// The derived part is already gone here, so the maps are searched by address only and no virtual
// method of the factory is called.
AbstractFactory::~AbstractFactory() {
  if (name_.empty()) return;
  remove_entry(factory_map().by_name, name_, this);
  if (type_) remove_entry(factory_map().by_type, std::type_index(*type_), this);
}

// The stored name and type are what the destructor uses to find the entries again, so a factory is
// to be registered once.
void AbstractFactory::register_as(const std::string& name, const std::type_info* type) {
  name_ = name;
  type_ = type;
  factory_map().by_name[name].push_back(this);
  if (type) factory_map().by_type[std::type_index(*type)].push_back(this);
}

// The exact name is tried first, so a factory registered under a long name wins over one under the
// shortened form. Null means neither is registered.
AbstractFactory* AbstractFactory::find(const std::string& name) {
  if (AbstractFactory* found = lookup(name)) return found;
  std::string alias = name;
  if (!alias_factory_name(alias)) return nullptr;
  return lookup(alias);
}

AbstractFactory* AbstractFactory::find(const char* name) { return find(std::string(name ? name : "")); }

std::string AbstractFactory::name_of(const std::type_info& type) {
  const FactoryMap& map = factory_map();
  auto it = map.by_type.find(std::type_index(type));
  return it == map.by_type.end() ? std::string() : it->second.back()->name();
}

bool alias_factory_name(std::string& name) {
  static const char* const kAliases[][2] = {
      {"windows::", "win::"}, {"graphics::", "g::"}, {"mathematics::", "math::"},
      {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
  };
  bool changed = false;
  for (const auto& alias : kAliases) {
    const std::string from = alias[0];
    const std::string to = alias[1];
    // Every occurrence is replaced, and the search ends because no replacement contains the word
    // it replaces: "windows::graphics::X" becomes "win::g::X".
    for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at)) {
      name.replace(at, from.size(), to);
      changed = true;
    }
  }
  return changed;
}

void throw_factory_exception(const char* text) {
  throw_reported<FactoryExc>(SourceLocation{__FILE__, 291, "dravo::throw_factory_exception"}, text);
}

}  // namespace dravo
