#pragma once
// An XML file kept as trees of nodes, for the data files read as structures (level
// descriptions, comb sets, prices, bouquet prizes, default high scores). Each node keeps its
// name, its attributes by name, its children in file order and its text (the last text of the
// element when there are several).
//
// A file the parser stops on keeps the nodes read up to that point and tells why through
// `error`; so does a file nested deeper than `kMaxDepth` elements, whose reading stops there.
//
//   xml::Document doc("xml/prizes.xml");
//   if (xml::NodePtr prizes = xml::find_node(doc, "root/prizes"))
//     for (const xml::NodePtr& prize : prizes->children) ...
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

namespace dravo {
namespace kite {
namespace xml {

struct Attribute {
  std::string name;
  std::string value;

  // As the C library reads them: a text without a number gives 0.
  int to_int() const;
  float to_float() const;
  // The value is exactly "true".
  bool is_true() const { return value == "true"; }
};

struct Node;
using NodePtr = boost::shared_ptr<Node>;

struct Node {
  std::string name;
  std::string text;
  std::map<std::string, Attribute> attributes;
  std::vector<NodePtr> children;

  // The attribute of the name; null when the node has none.
  const Attribute* attribute(const std::string& attribute_name) const;
};

class Document {
 public:
  // The data files nest four deep at most; every level of a tree costs nodes that live as long
  // as the document, so a file nested deeper is cut off long before it costs much.
  static constexpr int kMaxDepth = 64;

  Document() = default;
  // Loads the path when it is not empty; a failed load leaves the document empty.
  explicit Document(const std::string& path);

  // Empties the document; false when the file cannot be opened, else reads every top-level
  // node and answers true (also for a damaged file: see `error`).
  bool load(const std::string& path);

  const std::vector<NodePtr>& nodes() const { return nodes_; }
  // Why the last load stopped early, as "file(line): text"; empty after a whole file.
  const std::string& error() const { return error_; }

 private:
  std::vector<NodePtr> nodes_;
  std::string error_;
};

// The node at a path of element names ("root/a/b"; "\" serves as "/" too), taking the first
// node of each name on the way; null when there is none.
NodePtr find_node(const Document& document, const std::string& path);

}  // namespace xml
}  // namespace kite
}  // namespace dravo
