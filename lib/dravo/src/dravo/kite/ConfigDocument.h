#pragma once
// A configuration file ("*.cfg.xml") in memory: sections by name, each a list of entries (name
// and text) in the order they were read or added. A key is a section, "/@" and a name
// ("app/@dt"); it is split at its first "@". A deeper section ("a/b") is held inside its
// parent, one node per element, so that what a file costs in memory and when written back stays
// in proportion to its size however deep it nests. Elements of one name beside each other are
// kept apart, each with its own entries, as the file had them: lookups take the first entry of
// a name among them in file order, and added entries go into the first.
//
// The file is written with the sections sorted by name, each as an element whose attributes are
// the entries in list order, one per line (CR LF line ends), names and texts escaped, elements
// of one name in the order they were read; a deeper section is written inside its parent's
// element. What is written reads back to the same document, and is written again byte for byte.
// A file the parser stops on, that ends inside an element or that nests its sections deeper
// than a settings file ever does, is reported and kept aside, and contributes nothing: the
// document starts afresh, as without a file. So is a folder or FIFO in the file's place. A file
// that cannot be read for now (its mode, no descriptor or memory left, a failed read) is no
// damage: it is reported and left as it is, the document starts afresh, and no save of the run
// replaces it (platform/base/LeftUnread.h), so the next start reads it once the error has passed.
//
// Files hold at most kMaxFileBytes, on both sides: the reader refuses a larger one, and the
// writer never writes one, so whatever it writes is read back whole. A document that would pass
// the bound (written back, a file of many small elements grows) keeps the settings the program
// knows (its registered values), and the previous file is kept aside with the rest.
//
// The application's and the user's documents live for the whole process; configuration values
// (ConfigValue.h) register with them at start-up and `sync_values` writes their defaults into
// a document that lacks them.
#include <cstdint>
#include <map>
#include <memory>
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

  ConfigDocument() = default;
  ConfigDocument(const ConfigDocument&) = delete;
  ConfigDocument& operator=(const ConfigDocument&) = delete;

  // Sections nest at most this deep ("a/b/c" is 3); a file that nests deeper is damaged.
  static constexpr int kMaxSectionDepth = 8;
  // The largest file read, and written: a few options never come near it, and a larger one
  // would cost its reading and its writing back at every start.
  static constexpr int64_t kMaxFileBytes = int64_t{1} << 20;

  // Empties the sections (registered values stay); false when the file cannot be opened, or
  // cannot be read to its end for now.
  bool load(const std::string& path);
  // False when the file could not be written whole (errno tells why: EFBIG when even the known
  // settings pass kMaxFileBytes); the previous file then stays. Past the bound the document
  // drops what no registered value knows, after keeping the previous file aside (logged). A
  // file the run left unread is not written over: nothing is written, it is logged, and the
  // answer is true, as nothing failed.
  [[nodiscard]] bool save(const std::string& path);
  // The file's text as `save` writes it, with "\n" line ends (the file has CR LF).
  std::string to_text() const;
  // How many bytes the file of a to_text text holds (each line end takes two).
  static int64_t file_bytes(const std::string& text);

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

 private:
  // A section's own entries and the sections nested in it, by the next part of their names, each
  // name's elements in file order.
  struct Section {
    std::vector<Entry> entries;
    std::map<std::string, std::vector<std::unique_ptr<Section>>> children;
  };
  using Children = std::map<std::string, std::vector<std::unique_ptr<Section>>>;

  // The first entry `name` of the sections of `section_name` below `parent`, from `begin` on.
  static ConfigAttribute* find_in(Section& parent, const std::string& section_name, size_t begin,
                                  const std::string& name);
  // The first section of a name ("a/b"), made on the way when missing.
  Section& make_section(const std::string& name);
  static void write_section(std::string& text, const std::string& name, const Section& section, size_t level);
  void set_(const std::string& key, const ConfigAttribute& value);
  bool keep_known_settings_only_(const std::string& path, std::string& text);

  std::vector<BasicConfigValue*> values_;
  // Holds no entries itself: its children are the top-level sections.
  Section root_;
};

// The process-wide documents, made on first use and never destroyed (settings may be read
// while the process ends).
ConfigDocument& application_config();
ConfigDocument& user_config();

}  // namespace kite
}  // namespace dravo
