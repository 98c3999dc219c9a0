/*
 * Copies each attribute of one XML element into a name and a float, so the table does not depend
 * on the document after construction.
 */
#include "game/rules/BouquetPrizes.h"

#include "dravo/kite/XmlDocument.h"

namespace dravo {
namespace vindels {

BouquetPrizes::BouquetPrizes(const std::string& levels_path) {
  const kite::xml::Document document(levels_path);
  const kite::xml::NodePtr node = kite::xml::find_node(document, "root/bouquet_prizes");
  if (!node) return;
  for (const auto& entry : node->attributes) prizes_.push_back({entry.first, entry.second.to_float()});
}

}  // namespace vindels
}  // namespace dravo
