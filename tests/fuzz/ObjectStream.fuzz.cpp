// The object stream reader on any bytes: header or legacy, objects, counted references, shared
// pointers, strings and containers, read with and without throwing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dravo/LogRule.h"
#include "support/StreamGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  static const kite_test::GraphFactories* factories = new kite_test::GraphFactories;  // never destroyed
  (void)quiet;
  (void)factories;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (uint32_t exceptions : {13u, 0u}) {
    boost::shared_ptr<kite_test::Holder> holder;
    kite_test::LoadGraph(bytes, holder, exceptions);
  }
  return 0;
}
