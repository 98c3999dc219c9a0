// The comb manager, bonus stock and catalogue readers on arbitrary bytes (one object stream,
// as in a saved game): what they accept writes out and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "QuietLogs.h"
#include "dravo/properties/PropertyManager.h"
#include "dravo/stream.h"
#include "game/rules/BonusStock.h"
#include "game/rules/CombsManager.h"
#include "game/rules/GameEvents.h"
#include "game/rules/RulesFactories.h"

namespace {

using namespace dravo::vindels;

// Members are constructed in declaration order, so events must stay above combs, whose initialiser
// takes it.
struct Records {
  GameEvents events;
  CombsManager combs{events, 0};
  BonusStock stock;
  BonusCatalog catalog;
};

std::string write_out(const Records& r) {
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  out.write_header();
  write_combs_manager(out, r.combs);
  write_bonus_stock(out, r.stock);
  write_bonus_catalog(out, r.catalog);
  return bytes.str();
}

// The reads follow the order of the writes in write_out, header first; changing one side alone
// breaks the round trip. Input is refused in two ways, by a reader that throws or by a stream no
// longer readable at the end, and r may then be partly filled.
bool read_in(const std::string& data, Records& r) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  try {
    in.read_header();
    read_combs_manager(in, r.combs);
    read_bonus_stock(in, r.stock);
    read_bonus_catalog(in, r.catalog);
  } catch (const std::exception&) {
    return false;
  }
  return in.readable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initialiser runs on the first input only, so the factories are registered once
  // per process, before any Records is built or read.
  static dravo::properties::PropertyManager* properties = [] {
    auto* manager = new dravo::properties::PropertyManager;
    dravo::properties::PropertyManager::set_instance(manager);
    register_rules_factories();
    return manager;
  }();
  (void)properties;
  Records first;
  if (!read_in(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
  const std::string written = write_out(first);
  Records again;
  // The second read goes into fresh Records, so nothing left from the first can hide a lost field.
  // Its output is compared with the first output, not with the fuzzer's input, which need not be
  // in the form the writers produce.
  if (!read_in(written, again) || write_out(again) != written) std::abort();
  return 0;
}
