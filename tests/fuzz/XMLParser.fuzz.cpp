// The XML parser on arbitrary bytes, read once from a loose file and once from a pack: both
// reads end (at the end of the input, or with an error text) and hand out the same items.
#include <cstdlib>

#include "framework/graphics/PakWriter.h"
#include "framework/graphics/XMLParser.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

std::string Parse(const std::string& path) {
  Kite::XMLParser parser;
  if (!parser.OpenFile(path)) return "unopened";
  Kite::XMLElementRecord record;
  std::string trace;
  while (parser.ReadElement(&record)) {
    trace += std::to_string(record.kind) + record.section + "|" + record.name + "|" + record.instruction;
    for (const auto& a : record.attributes) trace += "|" + a.first + "=" + a.second;
    trace += '\n';
    record.attribute_order.clear();
  }
  if (parser.HasFailed() && parser.GetErrorText().empty()) std::abort();
  return trace + parser.GetErrorText() + "@" + std::to_string(parser.GetCurrentLineNum());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string from_disk = Parse(kite_fuzz::WriteInputFile(data, size, ".xml"));

  std::string pack, error;
  if (!BuildPak({{"x.xml", std::string(reinterpret_cast<const char*>(data), size), {}}}, pack, error)) std::abort();
  PakInterface pak;
  if (!pak.AddPack(kite_fuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(pack.data()), pack.size(), ".pak"))) {
    std::abort();
  }
  if (Parse("x.xml") != from_disk) std::abort();
  return 0;
}
