#include "dravo/kite/PropertyMap.h"

#include "dravo/IoChannels.h"
#include "dravo/kite/XmlRecordReader.h"

namespace dravo {
namespace kite {

std::string element_key_path(const std::string& section, const std::string& name) {
  const std::string full = section + "/" + name;
  return full.substr(full.find('/') + 1);
}

bool PropertyMap::load(const std::string& path) {
  entries_.clear();
  loaded_ = false;
  XmlRecordReader reader;
  if (!reader.open(path)) return false;
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind != Kite::XMLElementRecord::kStart) continue;
    const std::string prefix = element_key_path(record.section, record.name) + "/@";
    for (const auto& a : record.attributes) entries_[prefix + a.first] = ConfigAttribute(a.second);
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
