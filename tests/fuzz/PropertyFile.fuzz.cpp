// The binary property file reader on any bytes, through a file as the program reads it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dravo/LogRule.h"
#include "dravo/properties/PropertyManager.h"
#include "platform/base/AtomicFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
  static const std::string path = "/tmp/fuzz_property_file." + std::to_string(getpid());
  if (!plat::WriteFileAtomically(path, data, size)) return 0;
  {
    dravo::properties::PropertyManager manager;
    manager.open(path);
  }
  unlink(path.c_str());
  return 0;
}
