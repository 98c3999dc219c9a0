// The binary property file reader on any bytes, through a file as the program reads it, in a
// folder of the run's own (in memory where it can) that is emptied after each input, so the
// copies a damaged file leaves never pile up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"
#include "dravo/properties/PropertyManager.h"
#include "support/FileFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
  static const kite_fuzz::ScratchFolder folder;
  static const std::string path = folder.path() + "/properties.bin";
  if (!kite_test::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  {
    dravo::properties::PropertyManager manager;
    manager.open(path);
  }
  folder.empty();
  return 0;
}
