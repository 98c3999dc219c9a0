#include "dravo/kite/ConfigDocument.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "dravo/IoChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/kite/ConfigValue.h"
#include "dravo/kite/XmlRecordReader.h"
#include "dravo/kite/XmlWriting.h"
#include "platform/base/FileNames.h"
#include "platform/base/KeepAside.h"
#include "platform/base/LeftUnread.h"

namespace dravo {
namespace kite {
namespace {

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

void leave_unread(const std::string& path, int error) {
  io::log_line(io::warning_channel(), "Settings file ", plat::LeaveUnread(path, error),
               "; this run goes on without it and saves nothing over it");
}

}  // namespace

bool ConfigDocument::load(const std::string& path) {
  root_ = Section();
  plat::ForgetLeftUnread(path);
  XmlRecordReader reader;
  reader.set_size_limit(kMaxFileBytes);
  if (!reader.open(path)) {
    switch (reader.what_did_not_open()) {
      case plat::Unread::kNothing:
        break;
      case plat::Unread::kNoFile:
        // A folder or a FIFO in the file's place would fail every save, or be replaced by the
        // next one: it goes aside as a damaged file does, and the file starts afresh.
        (void)reader.keep_damaged_file_aside();
        break;
      case plat::Unread::kPassing:
        leave_unread(path, reader.open_error());
        break;
    }
    return false;
  }
  // The open elements: where their children go, and the list the element's own section was put
  // at the end of. The top-level element's name drops out of the names: its own attributes form
  // the section named after it, its children the top-level sections.
  struct OpenElement {
    Section* inner;
    Section* parent;
    Children::iterator slot;
  };
  std::vector<OpenElement> open;
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind == Kite::XMLElementRecord::kEnd && !open.empty()) {
      // An element that holds nothing would be written as nothing: it takes no room meanwhile.
      const OpenElement& closed = open.back();
      const Section& own = *closed.slot->second.back();
      if (own.entries.empty() && own.children.empty()) {
        closed.slot->second.pop_back();
        if (closed.slot->second.empty()) closed.parent->children.erase(closed.slot);
      }
      open.pop_back();
    }
    if (record.kind != Kite::XMLElementRecord::kStart) continue;
    if (open.size() > static_cast<size_t>(kMaxSectionDepth)) {
      reader.reject("Sections Nested Too Deep");
      break;
    }
    Section& parent = open.empty() ? root_ : *open.back().inner;
    const Children::iterator slot = parent.children.emplace(record.name, Children::mapped_type()).first;
    slot->second.emplace_back(new Section);
    Section& section = *slot->second.back();
    open.push_back(OpenElement{open.empty() ? &root_ : &section, &parent, slot});
    for (const auto& a : record.attributes) section.entries.push_back(Entry{a.first, ConfigAttribute(a.second)});
  }
  if (reader.read_failed()) {
    // A disk that failed midway says nothing of the file's content, which may be whole.
    root_ = Section();
    leave_unread(path, 0);
    return false;
  }
  if (reader.failed()) {
    // What was read before the damage is not kept: the next save would write it back as if the
    // file had been sound, beside the copy kept aside.
    root_ = Section();
    (void)reader.keep_damaged_file_aside();
  } else if (reader.held_no_element()) {
    // An empty file is what a save cut short on some disks leaves: damaged, not a fresh start.
    (void)reader.keep_damaged_file_aside();
  }
  return true;
}

std::string ConfigDocument::to_text() const {
  std::string text = std::string(kXmlDeclaration) + "\n<root>\n";
  for (const auto& named : root_.children) {
    for (const auto& section : named.second) write_section(text, named.first, *section, 1);
  }
  return text + "</root>\n";
}

// An element that would hold neither an entry nor a deeper section is left out, and so is one
// with an empty name, which has no element to go in, with all it holds.
void ConfigDocument::write_section(std::string& text, const std::string& name, const Section& section, size_t level) {
  if (name.empty()) return;
  const size_t start = text.size();
  const std::string indent(2 * level, ' ');
  text += indent + "<" + xml_escape(name);
  for (const Entry& entry : section.entries) {
    text += "\n" + indent + "  " + xml_escape(entry.name) + "=\"" + xml_escape(entry.value.text()) + "\"";
  }
  const size_t head_end = text.size();
  text += ">\n";
  const size_t inner = text.size();
  for (const auto& named : section.children) {
    for (const auto& deeper : named.second) write_section(text, named.first, *deeper, level + 1);
  }
  if (text.size() > inner) {
    text += indent + "</" + xml_escape(name) + ">\n";
  } else if (!section.entries.empty()) {
    text.resize(head_end);
    text += "/>\n";
  } else {
    text.resize(start);
  }
}

int64_t ConfigDocument::file_bytes(const std::string& text) {
  return static_cast<int64_t>(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
}

bool ConfigDocument::save(const std::string& path) {
  if (plat::IsLeftUnread(path)) {
    io::log_line(io::warning_channel(), "Settings file ", path,
                 " not saved: it could not be read at the start and keeps what it holds");
    return true;
  }
  std::string text = to_text();
  if (file_bytes(text) > kMaxFileBytes && !keep_known_settings_only_(path, text)) return false;
  return write_settings_file(path, text);
}

// Past the bound the file would be refused when read back, and every setting with it: the
// previous file goes aside whole, and the document keeps the first entry of each registered
// value, so the settings the program knows come back at the next start. When even those pass
// the bound, or the previous file cannot be moved, nothing changes and the save fails.
bool ConfigDocument::keep_known_settings_only_(const std::string& path, std::string& text) {
  ConfigDocument known;
  for (const BasicConfigValue* value : values_) {
    const ConfigAttribute* entry = find(value->key());
    if (entry && !known.has(value->key())) known.add(value->key(), entry->text());
  }
  std::string known_text = known.to_text();
  if (file_bytes(known_text) > kMaxFileBytes) {
    io::log_line(io::error_channel(), "Settings file ", path, " not saved: its known settings alone pass ",
                 kMaxFileBytes, " bytes");
    errno = EFBIG;
    return false;
  }
  const plat::KeptAside kept = plat::KeepAside(plat::ResolveFileName(path));
  if (!kept && kept.error != ENOENT) {
    io::log_line(io::error_channel(), "Settings file ", path, " not saved: it would pass ", kMaxFileBytes,
                 " bytes, and the previous file ", kept.Describe());
    errno = kept.error;
    return false;
  }
  io::log_line(io::error_channel(), "Settings file ", path, " would pass ", kMaxFileBytes,
               " bytes: only the settings the program knows are kept; the previous file is ",
               kept ? kept.Describe() : std::string("not there"));
  root_ = std::move(known.root_);
  text = std::move(known_text);
  return true;
}

const ConfigAttribute* ConfigDocument::find(const std::string& key) const {
  return const_cast<ConfigDocument*>(this)->find(key);
}

ConfigAttribute* ConfigDocument::find(const std::string& key) {
  std::string section_name, name;
  split_key(key, section_name, name);
  return find_in(root_, section_name, 0, name);
}

ConfigAttribute* ConfigDocument::find_in(Section& parent, const std::string& section_name, size_t begin,
                                         const std::string& name) {
  const size_t slash = section_name.find('/', begin);
  const auto found = parent.children.find(section_name.substr(begin, slash - begin));
  if (found == parent.children.end()) return nullptr;
  for (const std::unique_ptr<Section>& section : found->second) {
    if (slash != std::string::npos) {
      if (ConfigAttribute* value = find_in(*section, section_name, slash + 1, name)) return value;
      continue;
    }
    for (Entry& entry : section->entries) {
      if (entry.name == name) return &entry.value;
    }
  }
  return nullptr;
}

void ConfigDocument::add(const std::string& key, const std::string& text) {
  std::string section, name;
  split_key(key, section, name);
  make_section(section).entries.push_back(Entry{name, ConfigAttribute(text)});
}

ConfigDocument::Section& ConfigDocument::make_section(const std::string& name) {
  Section* section = &root_;
  for (size_t begin = 0;;) {
    const size_t slash = name.find('/', begin);
    std::vector<std::unique_ptr<Section>>& named = section->children[name.substr(begin, slash - begin)];
    if (named.empty()) named.emplace_back(new Section);
    section = named.front().get();
    if (slash == std::string::npos) return *section;
    begin = slash + 1;
  }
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
