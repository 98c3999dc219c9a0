// One input through every settings reader of the GUI layer: the node tree, the flat property
// map, a configuration document (read, written, read again) and the XML property store (read,
// written, read again).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"
#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/PropertyMap.h"
#include "dravo/kite/XmlDocument.h"
#include "platform/base/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
  const std::string input = kite_fuzz::WriteInputFile(data, size, ".xml");
  static const std::string scratch = plat::TempFolder() + "kite-fuzz-settings-" + std::to_string(getpid()) + ".xml";

  dravo::kite::xml::Document document(input);
  (void)dravo::kite::xml::find_node(document, "root/a\\b");
  dravo::kite::PropertyMap map;
  (void)map.load(input);

  dravo::kite::ConfigDocument config;
  if (config.load(input) && config.save(scratch)) (void)config.load(scratch);

  {
    dravo::kite::KitePropertyManager manager;
    manager.load(input);
    manager.save(scratch);
    manager.load(scratch);
  }
  unlink(scratch.c_str());
  unlink((scratch + ".bak").c_str());
  unlink((scratch + ".damaged").c_str());
  return 0;
}
