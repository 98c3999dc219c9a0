#pragma once
// The property store kept in an XML file ("xml/properties.xml"): one element per property
// set, nested by the set's path ("root/main_menu" is the element "main_menu" inside "root"),
// its properties as attributes in the set's order.
//
// Loading never deletes anything: a file that cannot be opened leaves the sets as they were,
// and a file the parser stops on keeps the sets read before the damage, is reported and a copy
// is kept aside. Saving writes the whole file through a temporary file and a rename, after
// copying the previous file to "<path>.bak"; a failed save is logged and leaves the previous
// file. The destructor saves the XML file when the store was modified.
#include <string>

#include "dravo/properties/PropertyManager.h"

namespace dravo {
namespace kite {

class KitePropertyManager : public properties::PropertyManager {
 public:
  KitePropertyManager() = default;
  ~KitePropertyManager() override;

  void load(const std::string& path) override;
  void save(const std::string& path) override;

  // The file's bytes as `save` writes them.
  std::string to_text() const;
};

}  // namespace kite
}  // namespace dravo
