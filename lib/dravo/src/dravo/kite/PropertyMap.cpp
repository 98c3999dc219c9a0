#include "dravo/kite/PropertyMap.h"

#include "dravo/IoChannels.h"
#include "dravo/kite/XmlRecordReader.h"

namespace dravo {
namespace kite {

void append_element_key_path(std::string& out, const std::string& section, const std::string& name) {
  const size_t slash = section.find('/');
  if (slash != std::string::npos) out.append(section, slash + 1, std::string::npos).append(1, '/');
  out.append(name);
}

std::string element_key_path(const std::string& section, const std::string& name) {
  std::string path;
  append_element_key_path(path, section, name);
  return path;
}

bool PropertyMap::load(const std::string& path) {
  entries_.clear();
  loaded_ = false;
  XmlRecordReader reader;
  if (!reader.open(path)) return false;
  Kite::XMLElementRecord record;
  size_t key_bytes = 0;
  // One key at a time is built here, its room kept from element to element: a section may run
  // to kilobytes.
  std::string key;
  while (reader.next(record)) {
    if (record.kind != Kite::XMLElementRecord::kStart || record.attributes.empty()) continue;
    key.clear();
    append_element_key_path(key, record.section, record.name);
    key += "/@";
    const size_t prefix = key.size();
    // Each key repeats its element's whole path, so keys grow with the file's size times its
    // depth; past the bound the file is damaged, and what was read before it is kept.
    for (const auto& a : record.attributes) key_bytes += prefix + a.first.size();
    if (key_bytes > kMaxKeyBytes) {
      reader.reject("Keys Too Long");
      break;
    }
    for (const auto& a : record.attributes) {
      key.resize(prefix);
      // Keys mostly come in order (an element's attributes, an element's deeper elements): tried
      // at the end first, each goes in with one comparison, not one for every level of the map;
      // a key that is there already takes the later value.
      entries_.insert_or_assign(entries_.end(), key.append(a.first), ConfigAttribute(a.second));
    }
  }
  if (reader.failed()) {
    if (LogStatement s = io::error_channel().open_statement())
      s << "XML file not read whole: " << reader.error() << std::endl;
  }
  loaded_ = true;
  return true;
}

int32_t PropertyMap::get_int(const std::string& key, int32_t default_value) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? default_value : found->second.to_int();
}

std::string PropertyMap::get_string(const std::string& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? std::string() : found->second.text();
}

}  // namespace kite
}  // namespace dravo
