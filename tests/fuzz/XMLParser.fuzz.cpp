// The XML parser on arbitrary bytes: it ends, by the end of the input or an error with a text.
#include <cstdlib>

#include "framework/graphics/XMLParser.h"
#include "tests/fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kite_fuzz::WriteInputFile(data, size, ".xml");
  Kite::XMLParser parser;
  if (!parser.OpenFile(path)) return 0;
  Kite::XMLElementRecord record;
  while (parser.ReadElement(&record)) record.attribute_order.clear();
  if (parser.HasFailed() && parser.GetErrorText().empty()) std::abort();
  return 0;
}
