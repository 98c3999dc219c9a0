#include "dravo/kite/KitePropertyManager.h"

#include <unistd.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "dravo/IoChannels.h"
#include "dravo/kite/XmlRecordReader.h"
#include "dravo/kite/XmlWriting.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"
#include "platform/base/KeepAside.h"
#include "platform/base/LeftUnread.h"
#include "platform/base/SafeFileAccess.h"

namespace dravo {
namespace kite {
namespace {

// The sets arranged by the components of their paths, children in name order.
struct PathNode {
  const properties::Properties* set = nullptr;
  std::map<std::string, std::unique_ptr<PathNode>> children;
};

void add_to_tree(PathNode& root, const properties::Properties& set) {
  PathNode* node = &root;
  const std::string& path = set.path();
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    std::unique_ptr<PathNode>& child =
        node->children[path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)];
    if (!child) child.reset(new PathNode);
    node = child.get();
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  node->set = &set;
}

// A node without a name cannot be written as an element; it and what lies below it are left
// out. With `edits_only` a set shows only its edited properties.
void write_node(std::string& out, const std::string& name, const PathNode& node, int depth, bool edits_only) {
  if (name.empty()) return;
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + "<" + xml_escape(name);
  if (node.set) {
    out += "\n";
    for (const auto& property : node.set->order()) {
      if (edits_only && !property->is_edited()) continue;
      out += indent + "  " + xml_escape(property->name()) + "=\"" + xml_escape(property->value()) + "\"\n";
    }
    out += indent;
  }
  if (node.children.empty()) out += "/";
  out += ">";
  for (const auto& child : node.children) {
    out += "\n";
    write_node(out, child.first, *child.second, depth + 1, edits_only);
  }
  if (!node.children.empty()) out += "\n" + indent + "</" + xml_escape(name) + ">";
}

bool has_edits(const properties::Properties& set) {
  for (const auto& property : set.order()) {
    if (property->is_edited()) return true;
  }
  return false;
}

void log_warning(const std::string& text) {
  if (LogStatement s = io::warning_channel().open_statement()) s << text << std::endl;
}

void log_error(const std::string& text) {
  if (LogStatement s = io::error_channel().open_statement()) s << text << std::endl;
}

// Kept as every damaged store is: under a name of its own, never over an earlier copy.
void keep_user_file_aside(const std::string& resolved, const std::string& why) {
  const plat::KeptAside kept = plat::KeepAside(resolved);
  log_warning("The user's property file " + resolved + " " + why + "; it " + (kept ? "is " : "") + kept.Describe());
}

}  // namespace

KitePropertyManager::~KitePropertyManager() {
  // Here, while this class's format is still the one to write; the base would write its own.
  save_if_modified();
}

void KitePropertyManager::read_sets_(XmlRecordReader& reader) {
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind != Kite::XMLElementRecord::kStart || record.attribute_order.empty()) continue;
    const std::string set_path = record.section.empty() ? record.name : record.section + "/" + record.name;
    const SetPtr set = replace_set_(set_path);
    for (const auto& attribute : record.attribute_order) {
      set->add(boost::make_shared<properties::Property>(attribute->first, attribute->second));
    }
  }
}

void KitePropertyManager::load(const std::string& path) {
  const std::string resolved = plat::ResolveFileName(path);
  plat::ForgetLeftUnread(resolved);
  XmlRecordReader reader;
  if (!reader.open(path)) {
    if (reader.what_did_not_open() == plat::Unread::kPassing) leave_unread_(resolved, reader.open_error());
    return;
  }
  read_sets_(reader);
  if (reader.read_failed()) {
    leave_unread_(resolved, 0);
  } else if (reader.failed()) {
    (void)reader.keep_damaged_file_aside();
  }
}

void KitePropertyManager::leave_unread_(const std::string& resolved, int error) {
  log_warning("The property file " + plat::LeaveUnread(resolved, error) + ", and this run goes without it");
}

std::string KitePropertyManager::to_text() const {
  PathNode root;
  for (const auto& entry : sets()) add_to_tree(root, *entry.second);
  std::string text = std::string(kXmlDeclaration) + "\n\n";
  for (const auto& top : root.children) {
    write_node(text, top.first, *top.second, 0, false);
    text += "\n\n";
  }
  return text;
}

const char KitePropertyManager::kEditsMark[] = "<!-- Edits laid over the installation's property file -->";

std::string KitePropertyManager::edits_text() const {
  PathNode root;
  for (const auto& entry : sets()) {
    if (has_edits(*entry.second)) add_to_tree(root, *entry.second);
  }
  std::string text = std::string(kXmlDeclaration) + "\n" + kEditsMark + "\n\n";
  for (const auto& top : root.children) {
    write_node(text, top.first, *top.second, 0, true);
    text += "\n\n";
  }
  return text;
}

bool KitePropertyManager::read_installation_(const std::string& path, std::string& why) {
  XmlRecordReader reader;
  if (!reader.open(path)) {
    why = "the file cannot be opened";
    return false;
  }
  read_sets_(reader);
  if (!reader.failed()) return true;
  why = reader.error();
  return false;
}

// Whether the file begins as a file of edits does: the mark stands in the first line after the
// declaration, so a look at the file's head tells, whatever its size. The errno of a read that
// failed, else 0.
int KitePropertyManager::holds_edits_mark_(int fd, bool& holds) {
  char head[512];
  size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  holds = std::string(head, got).find(kEditsMark) != std::string::npos;
  return 0;
}

// Only what never can be read as the file goes aside. A file kept from us for now stays as it
// is: kept aside, the player's layout would be lost to every later start for one passing error.
void KitePropertyManager::settle_unopened_user_file_(const std::string& resolved, int error) {
  switch (plat::WhatWasNotRead(resolved)) {
    case plat::Unread::kNothing:
      break;
    case plat::Unread::kNoFile:
      // Every save would fail against a folder, and replace a FIFO unseen.
      keep_user_file_aside(resolved, "is no file that can be read");
      break;
    case plat::Unread::kPassing:
      leave_unread_(resolved, error);
      break;
  }
}

void KitePropertyManager::lay_user_edits_(const std::string& path) {
  const std::string resolved = plat::ResolveFileName(path);
  const int fd = plat::OpenForReading(resolved);
  if (fd < 0) {
    settle_unopened_user_file_(resolved, errno);
    return;
  }
  bool edits_file = false;
  const int read_error = holds_edits_mark_(fd, edits_file);
  close(fd);
  if (read_error) {
    leave_unread_(resolved, read_error);
    return;
  }
  if (!edits_file) {
    keep_user_file_aside(resolved, "is a full copy of an earlier layout, no longer read");
    return;
  }
  KitePropertyManager edits;
  XmlRecordReader reader;
  reader.set_size_limit(kMaxUserFileBytes);
  if (!reader.open(path)) {
    settle_unopened_user_file_(resolved, errno);
    return;
  }
  edits.read_sets_(reader);
  if (reader.read_failed()) {
    leave_unread_(resolved, 0);
    return;
  }
  if (reader.failed()) (void)reader.keep_damaged_file_aside();
  for (const auto& entry : edits.sets()) {
    SetPtr set = find_set(entry.first);
    if (!set) set = replace_set_(entry.first);
    for (const auto& property : entry.second->order()) {
      auto edited = boost::make_shared<properties::Property>(property->name(), property->value());
      edited->set_edited(true);
      set->add(edited);
    }
  }
}

void KitePropertyManager::open_layered(const std::string& installation_path, const std::string& user_path,
                                       bool required) {
  drop_sets_();
  set_file_path_(user_path);
  layered_ = true;
  plat::ForgetLeftUnread(plat::ResolveFileName(user_path));
  std::string why;
  if (!read_installation_(installation_path, why)) {
    if (required) throw std::runtime_error("The property file \"" + installation_path + "\" cannot be read: " + why);
    drop_sets_();
  }
  lay_user_edits_(user_path);
}

void KitePropertyManager::save(const std::string& path) {
  const std::string resolved = plat::ResolveFileName(path);
  const auto edited = [](const SetMap::value_type& entry) { return has_edits(*entry.second); };
  if (plat::IsLeftUnread(resolved)) {
    // What it holds was never read this run: a save would replace it by this run's sets alone.
    if (!layered_ || std::any_of(sets().begin(), sets().end(), edited)) {
      log_error("Property file not saved: " + resolved + " could not be read at the start and keeps what it holds");
    }
    return;
  }
  std::string previous;
  const bool had_file = plat::ReadWholeFile(resolved, previous, kMaxUserFileBytes);
  const int read_error = had_file ? 0 : errno;
  if (read_error != 0 && read_error != ENOENT && read_error != EFBIG &&
      plat::WhatWasNotRead(resolved) == plat::Unread::kPassing) {
    log_error("Property file not saved: the previous file " + resolved + " cannot be read now (" +
              std::strerror(read_error) + ") to be kept as the backup");
    return;
  }
  if (read_error == EFBIG) {
    // Too large to copy to the backup: it goes aside whole rather than under the new file.
    const plat::KeptAside kept = plat::KeepAside(resolved);
    if (!kept) {
      log_error("Property file not saved: the previous file " + resolved + " passes " +
                std::to_string(kMaxUserFileBytes) + " bytes and " + kept.Describe());
      return;
    }
    log_warning("The property file " + resolved + " passes " + std::to_string(kMaxUserFileBytes) + " bytes; it is " +
                kept.Describe());
  }
  // Layered, with nothing edited and no file of edits yet: there is nothing a file would keep.
  if (layered_ && !had_file && std::none_of(sets().begin(), sets().end(), edited)) return;
  if (had_file && !plat::WriteFileAtomically(resolved + ".bak", previous)) {
    log_error("Property file not saved: no backup could be written beside " + resolved);
    return;
  }
  if (!write_settings_file(resolved, layered_ ? edits_text() : to_text())) {
    log_error("Property file not saved: " + resolved);
  }
}

}  // namespace kite
}  // namespace dravo
