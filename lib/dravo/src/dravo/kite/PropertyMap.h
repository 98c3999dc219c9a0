#pragma once
// A small settings file ("xml/language_id.xml") as a flat map from keys to texts. The key of an
// attribute is its element path without the top-level element, "/@" and its name: "dt" of an
// element "app" inside the top-level element gives "app/@dt", and an attribute "lang" of the
// top-level element "language" gives "language/@lang". A later attribute of the same key
// replaces an earlier one. A damaged file keeps what was read before the damage; so does a file
// whose keys (each its element's path, repeated for every attribute) would take more than
// kMaxKeyBytes, five times the keys of the largest file the game reads this way (the levels).
//
//   PropertyMap map;
//   if (map.load("xml/language_id.xml")) lang = map.get_string("language/@lang");
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "dravo/kite/ConfigAttribute.h"

namespace dravo {
namespace kite {

class PropertyMap {
 public:
  static constexpr size_t kMaxKeyBytes = 64 * 1024;

  // Empties the map; false when the file cannot be opened.
  bool load(const std::string& path);

  bool is_loaded() const { return loaded_; }
  bool has(const std::string& key) const { return entries_.count(key) != 0; }
  // The default when the key is missing; else the entry's strict conversion, which throws for
  // a text that is not an integer.
  int32_t get_int(const std::string& key, int32_t default_value) const;
  // "" when the key is missing.
  std::string get_string(const std::string& key) const;
  const std::map<std::string, ConfigAttribute>& entries() const { return entries_; }

 private:
  std::map<std::string, ConfigAttribute> entries_;
  bool loaded_ = false;
};

// The key prefix of a start tag's attributes: its section, "/" and its name, with everything up
// to and including the first "/" removed ("root/app" + "dt" gives "app"; a top-level "root"
// gives "root").
std::string element_key_path(const std::string& section, const std::string& name);
// The same path appended to `out`.
void append_element_key_path(std::string& out, const std::string& section, const std::string& name);

}  // namespace kite
}  // namespace dravo
