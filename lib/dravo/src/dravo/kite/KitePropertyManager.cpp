#include "dravo/kite/KitePropertyManager.h"

#include <boost/make_shared.hpp>
#include <map>
#include <memory>

#include "dravo/IoChannels.h"
#include "dravo/kite/XmlRecordReader.h"
#include "dravo/kite/XmlWriting.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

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
// out.
void write_node(std::string& out, const std::string& name, const PathNode& node, int depth) {
  if (name.empty()) return;
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + "<" + xml_escape(name);
  if (node.set) {
    out += "\n";
    for (const auto& property : node.set->order()) {
      out += indent + "  " + xml_escape(property->name()) + "=\"" + xml_escape(property->value()) + "\"\n";
    }
    out += indent;
  }
  if (node.children.empty()) out += "/";
  out += ">";
  for (const auto& child : node.children) {
    out += "\n";
    write_node(out, child.first, *child.second, depth + 1);
  }
  if (!node.children.empty()) out += "\n" + indent + "</" + xml_escape(name) + ">";
}

void log_error(const std::string& text) {
  if (LogStatement s = io::error_channel().open_statement()) s << text << std::endl;
}

}  // namespace

KitePropertyManager::~KitePropertyManager() {
  // Here, while this class's format is still the one to write; the base would write its own.
  save_if_modified();
}

void KitePropertyManager::load(const std::string& path) {
  XmlRecordReader reader;
  if (!reader.open(path)) return;
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind != Kite::XMLElementRecord::kStart || record.attribute_order.empty()) continue;
    const std::string set_path = record.section.empty() ? record.name : record.section + "/" + record.name;
    const SetPtr set = replace_set_(set_path);
    for (const auto& attribute : record.attribute_order) {
      set->add(boost::make_shared<properties::Property>(attribute->first, attribute->second));
    }
  }
  if (reader.failed()) (void)reader.keep_damaged_file_aside();
}

std::string KitePropertyManager::to_text() const {
  PathNode root;
  for (const auto& entry : sets()) add_to_tree(root, *entry.second);
  std::string text = std::string(kXmlDeclaration) + "\n\n";
  for (const auto& top : root.children) {
    write_node(text, top.first, *top.second, 0);
    text += "\n\n";
  }
  return text;
}

void KitePropertyManager::save(const std::string& path) {
  const std::string resolved = plat::ResolveFileName(path);
  std::string previous;
  if (plat::ReadWholeFile(resolved, previous) && !plat::WriteFileAtomically(resolved + ".bak", previous)) {
    log_error("Property file not saved: no backup could be written beside " + resolved);
    return;
  }
  if (!write_settings_file(resolved, to_text())) log_error("Property file not saved: " + resolved);
}

}  // namespace kite
}  // namespace dravo
