#pragma once
// A configuration file ("*.cfg.xml") in memory: sections by name, each a list of entries (name
// and text) in the order they were read or added. A key is a section, "/@" and a name
// ("app/@dt"); it is split at its first "@". Lookups take the first entry of a name.
//
// The file is written with the sections sorted by name, each as one element whose attributes
// are the entries in list order, one per line (CR LF line ends), names and texts escaped.
// A file the parser stops on keeps the entries read before the damage, is reported and a copy
// is kept aside, so that the next save does not lose it.
//
// The application's and the user's documents live for the whole process; configuration values
// (ConfigValue.h) register with them at start-up and `sync_values` writes their defaults into
// a document that lacks them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dravo/kite/ConfigAttribute.h"

namespace dravo {
namespace kite {

class BasicConfigValue;

class ConfigDocument {
 public:
  struct Entry {
    std::string name;
    ConfigAttribute value;
  };
  using Sections = std::map<std::string, std::vector<Entry>>;

  ConfigDocument() = default;
  ConfigDocument(const ConfigDocument&) = delete;
  ConfigDocument& operator=(const ConfigDocument&) = delete;

  // Empties the sections (registered values stay); false when the file cannot be opened.
  bool load(const std::string& path);
  // False when the file could not be written whole; the previous file then stays.
  [[nodiscard]] bool save(const std::string& path) const;
  // The file's bytes as `save` writes them.
  std::string to_text() const;

  bool has(const std::string& key) const { return find(key) != nullptr; }
  // The first entry of the key; null when there is none.
  const ConfigAttribute* find(const std::string& key) const;
  ConfigAttribute* find(const std::string& key);
  // Appends an entry to the key's section, creating the section; callers add missing keys only.
  void add(const std::string& key, const std::string& text);

  // The default when the key is missing; else the strict conversion, which throws
  // std::domain_error for a text that does not convert.
  bool get_bool(const std::string& key, bool default_value) const;
  int32_t get_int(const std::string& key, int32_t default_value) const;
  float get_float(const std::string& key, float default_value) const;
  // Replaces the entry's text in place, or adds the key; bools are written "true"/"false".
  void set_bool(const std::string& key, bool value) { set_(key, ConfigAttribute::from_bool(value)); }
  void set_int(const std::string& key, int32_t value) { set_(key, ConfigAttribute::from_int(value)); }
  void set_float(const std::string& key, float value) { set_(key, ConfigAttribute::from_float(value)); }

  // Borrowed: a value must outlive the document's use of it. A value registered twice is kept
  // once.
  void register_value(BasicConfigValue* value);
  // `sync` of every registered value, in registration order.
  void sync_values();

  const Sections& sections() const { return sections_; }

 private:
  void set_(const std::string& key, const ConfigAttribute& value);

  std::vector<BasicConfigValue*> values_;
  Sections sections_;
};

// The process-wide documents, made on first use and never destroyed (settings may be read
// while the process ends).
ConfigDocument& application_config();
ConfigDocument& user_config();

}  // namespace kite
}  // namespace dravo
