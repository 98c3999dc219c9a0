// The registry file parser on arbitrary bytes: whatever parses must write out and read back
// to the same contents.
#include "platform/base/RegistryText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  plat::RegistryKeys keys;
  (void)plat::ParseRegistryText(text, &keys);  // whatever parses is written back
  const std::string written = plat::FormatRegistryText(keys);
  plat::RegistryKeys again;
  if (!plat::ParseRegistryText(written, &again)) std::abort();
  if (plat::FormatRegistryText(again) != written) std::abort();
  return 0;
}
