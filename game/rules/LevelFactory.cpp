#include "game/rules/LevelFactory.h"

#include <array>
#include <utility>

#include "game/rules/Game.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {
namespace {

struct Kind {
  const char* mode;
  LevelMaker make;
};

// The order in which the modes are compared.
std::array<Kind, 8>& kinds() {
  // Never destroyed: levels may still be made while the program exits.
  static auto* const table = new std::array<Kind, 8>{{{"gather_vindels", {}},
                                                      {"clear_weed", {}},
                                                      {"clear_web", {}},
                                                      {"fairy", {}},
                                                      {"puzzle", {}},
                                                      {"shoot_vindels", {}},
                                                      {"find_pairs", {}},
                                                      {"survival", {}}}};
  return *table;
}

}  // namespace

void register_level_kind(const std::string& mode, LevelMaker maker) {
  for (Kind& kind : kinds()) {
    if (mode == kind.mode) kind.make = std::move(maker);
  }
}

std::unique_ptr<Level> create_level(Game& game, const std::string& location, int32_t index) {
  const LevelsDescription& levels = game.levels_description();
  if (index >= levels.level_count(location)) return nullptr;
  const LevelRecord& record = levels.level(location, index);
  for (const Kind& kind : kinds()) {
    if (record.mode == kind.mode) return kind.make ? kind.make(game, record) : nullptr;
  }
  return nullptr;
}

}  // namespace vindels
}  // namespace dravo
