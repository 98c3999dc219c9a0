/*
 * Turns an XML file into trees of shared nodes and finds nodes in them by path. The load pulls
 * records from an XmlRecordReader and keeps a stack of the open elements: a start record adds a
 * node under the innermost one, an end record closes it, a text record fills it. What was read
 * before an error stays in the document, with the reason beside it. The lookup only walks the
 * finished trees.
 */
#include "dravo/kite/XmlDocument.h"

#include <boost/make_shared.hpp>

#include "dravo/IoChannels.h"
#include "dravo/kite/XmlRecordReader.h"
#include "dravo/properties/ValueUpdater.h"

namespace dravo {
namespace kite {
namespace xml {

int Attribute::to_int() const { return properties::parse_int(value); }
float Attribute::to_float() const { return properties::parse_float(value); }

const Attribute* Node::attribute(const std::string& attribute_name) const {
  const auto found = attributes.find(attribute_name);
  return found == attributes.end() ? nullptr : &found->second;
}

Document::Document(const std::string& path) {
  if (!path.empty()) (void)load(path);
}

bool Document::load(const std::string& path) {
  nodes_.clear();
  error_.clear();
  XmlRecordReader reader;
  // Here error_ is still empty, so a file that does not open is told by the false result alone.
  if (!reader.open(path)) return false;
  // The open elements, innermost last; kept iteratively so that depth costs no stack.
  std::vector<Node*> open;
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind == Kite::XMLElementRecord::kStart) {
      // With 64 elements open, the next start record ends the reading before a node is made for
      // it.
      if (open.size() >= static_cast<size_t>(kMaxDepth)) {
        error_ = path + ": elements nested deeper than " + std::to_string(kMaxDepth);
        break;
      }
      NodePtr node = boost::make_shared<Node>();
      node->name = record.name;
      // The record's attributes come in the order of the node's: each goes in at the end.
      for (const auto& a : record.attributes)
        node->attributes.emplace_hint(node->attributes.end(), a.first, Attribute{a.first, a.second});
      (open.empty() ? nodes_ : open.back()->children).push_back(node);
      // A raw pointer is enough: the parent's children or nodes_ already own the node, and when
      // those vectors grow only the shared pointers move.
      open.push_back(node.get());
    } else if (record.kind == Kite::XMLElementRecord::kEnd) {
      if (open.empty()) break;
      open.pop_back();
    } else if (record.kind == Kite::XMLElementRecord::kText && !open.empty()) {
      open.back()->text = record.name;
    }
  }
  // A depth message set above is kept; the reader's reason is taken only when there is none.
  if (error_.empty() && reader.failed()) error_ = reader.error();
  if (!error_.empty()) {
    if (LogStatement s = io::error_channel().open_statement()) s << "XML file not read whole: " << error_ << std::endl;
  }
  return true;
}

// "root\a" becomes "root/a": "root" is sought among the top-level nodes, then "a" among its
// children. There is no going back: if the first "root" has no "a", a second "root" is not tried.
NodePtr find_node(const Document& document, const std::string& path) {
  std::string slashed = path;
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const std::vector<NodePtr>* list = &document.nodes();
  size_t start = 0;
  for (;;) {
    const size_t slash = slashed.find('/', start);
    const std::string name = slashed.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    NodePtr found;
    for (const NodePtr& node : *list) {
      if (node->name == name) {
        found = node;
        break;
      }
    }
    if (!found || slash == std::string::npos) return found;
    // found ends with this round, but the document's tree still owns the node, so the pointer to
    // its children holds.
    list = &found->children;
    start = slash + 1;
  }
}

}  // namespace xml
}  // namespace kite
}  // namespace dravo
