#include "dravo/kite/ConfigDocument.h"

#include <algorithm>
#include <boost/algorithm/string/split.hpp>
#include <vector>

#include "dravo/kite/ConfigValue.h"
#include "dravo/kite/PropertyMap.h"
#include "dravo/kite/XmlRecordReader.h"
#include "dravo/kite/XmlWriting.h"

namespace dravo {
namespace kite {
namespace {

// A file past this size is damaged: a few options never come near it, and a larger one would
// cost its reading and its writing back at every start.
constexpr int64_t kMaxFileBytes = int64_t{1} << 20;

// Section and name of a key: the name follows the first "@", the section ends before the
// character in front of it.
void split_key(const std::string& key, std::string& section, std::string& name) {
  const size_t at = key.find('@');
  if (at == std::string::npos) {
    section = key;
    name.clear();
    return;
  }
  section = key.substr(0, at == 0 ? 0 : at - 1);
  name = key.substr(at + 1);
}

}  // namespace

bool ConfigDocument::load(const std::string& path) {
  sections_.clear();
  XmlRecordReader reader;
  reader.set_size_limit(kMaxFileBytes);
  if (!reader.open(path)) return false;
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind != Kite::XMLElementRecord::kStart || record.attributes.empty()) continue;
    std::vector<Entry>& entries = sections_[element_key_path(record.section, record.name)];
    for (const auto& a : record.attributes) entries.push_back(Entry{a.first, ConfigAttribute(a.second)});
  }
  // An empty file is what a save cut short on some disks leaves: damaged, not a fresh start.
  if (reader.failed() || reader.held_no_element()) (void)reader.keep_damaged_file_aside();
  return true;
}

std::string ConfigDocument::to_text() const {
  std::string text = std::string(kXmlDeclaration) + "\n<root>\n";
  for (const auto& section : sections_) {
    // A deeper section ("a/b") is written as elements nested in one another, which reads back
    // as the same section; a name with an empty part has no element to go in and is left out.
    std::vector<std::string> parts;
    boost::split(parts, section.first, [](char c) { return c == '/'; });
    if (std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); })) continue;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      text += std::string(2 * (i + 1), ' ') + "<" + xml_escape(parts[i]) + ">\n";
    }
    const std::string indent(2 * parts.size(), ' ');
    text += indent + "<" + xml_escape(parts.back());
    for (const Entry& entry : section.second) {
      text += "\n" + indent + "  " + xml_escape(entry.name) + "=\"" + xml_escape(entry.value.text()) + "\"";
    }
    // A section always has an entry; an empty one still closes its element.
    text += "/>\n";
    for (size_t i = parts.size() - 1; i-- > 0;) {
      text += std::string(2 * (i + 1), ' ') + "</" + xml_escape(parts[i]) + ">\n";
    }
  }
  return text + "</root>\n";
}

bool ConfigDocument::save(const std::string& path) const { return write_settings_file(path, to_text()); }

const ConfigAttribute* ConfigDocument::find(const std::string& key) const {
  return const_cast<ConfigDocument*>(this)->find(key);
}

ConfigAttribute* ConfigDocument::find(const std::string& key) {
  std::string section, name;
  split_key(key, section, name);
  const auto found = sections_.find(section);
  if (found == sections_.end()) return nullptr;
  for (Entry& entry : found->second) {
    if (entry.name == name) return &entry.value;
  }
  return nullptr;
}

void ConfigDocument::add(const std::string& key, const std::string& text) {
  std::string section, name;
  split_key(key, section, name);
  sections_[section].push_back(Entry{name, ConfigAttribute(text)});
}

bool ConfigDocument::get_bool(const std::string& key, bool default_value) const {
  const ConfigAttribute* value = find(key);
  return value ? value->to_bool() : default_value;
}

int32_t ConfigDocument::get_int(const std::string& key, int32_t default_value) const {
  const ConfigAttribute* value = find(key);
  return value ? value->to_int() : default_value;
}

float ConfigDocument::get_float(const std::string& key, float default_value) const {
  const ConfigAttribute* value = find(key);
  return value ? value->to_float() : default_value;
}

void ConfigDocument::set_(const std::string& key, const ConfigAttribute& value) {
  if (ConfigAttribute* existing = find(key)) {
    *existing = value;
  } else {
    add(key, value.text());
  }
}

void ConfigDocument::register_value(BasicConfigValue* value) {
  if (std::find(values_.begin(), values_.end(), value) == values_.end()) values_.push_back(value);
}

void ConfigDocument::sync_values() {
  for (BasicConfigValue* value : values_) value->sync();
}

ConfigDocument& application_config() {
  static ConfigDocument* const document = new ConfigDocument;
  return *document;
}

ConfigDocument& user_config() {
  static ConfigDocument* const document = new ConfigDocument;
  return *document;
}

}  // namespace kite
}  // namespace dravo
