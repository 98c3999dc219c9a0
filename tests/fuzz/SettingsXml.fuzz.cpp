// One input through the settings readers of the GUI layer: the node tree, the flat property
// map and a configuration document (read, written, read again; what it writes must stay within
// a small multiple of the input); with PROPERTY_STORE, through the XML property store instead
// (read, written, read again), a reader of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"
#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/PropertyMap.h"
#include "dravo/kite/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
  const std::string input = kite_fuzz::WriteInputFile(data, size, ".xml");
  // Written copies go to a folder of this run's own (in memory where it can). Each save
  // replaces the one file there, and nothing else is ever written beside it (copies are kept
  // aside only in the player's folders, or past a size no input reaches), so the folder a save
  // looks through stays that small without being emptied.
  static const kite_fuzz::ScratchFolder folder;
  static const std::string scratch = folder.path() + "/settings.xml";

#ifdef PROPERTY_STORE
  {
    dravo::kite::KitePropertyManager manager;
    manager.load(input);
    manager.save(scratch);
    manager.load(scratch);
  }
#else
  dravo::kite::xml::Document document(input);
  (void)dravo::kite::xml::find_node(document, "root/a\\b");
  dravo::kite::PropertyMap map;
  (void)map.load(input);

  dravo::kite::ConfigDocument config;
  if (config.load(input)) {
    // What a file gives to write back stays within a small multiple of its size (escaped
    // texts and the indentation of a line are the most it grows by).
    const std::string text = config.to_text();
    if (text.size() > 16 * size + 1024) std::abort();
    // Nearly every input is damaged, and a damaged file leaves the same empty document: saving
    // it over the file that holds it already and reading it back would run the same code on the
    // same bytes again, with a dozen system calls and the allocations of a save each time. Each
    // document not just written is saved and read back.
    static std::string written;
    if (text != written) {
      written.clear();
      if (config.save(scratch)) {
        written = text;
        (void)config.load(scratch);
      }
    }
  }
#endif
  return 0;
}
