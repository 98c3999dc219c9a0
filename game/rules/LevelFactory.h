#pragma once
// Makes the level of a location and index by its record's "mode".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dravo {
namespace vindels {

class Game;
class Level;
struct LevelRecord;

// Null when the index is not below the location's number of levels, or for an unknown mode
// (names compare exactly). An unknown location throws "Location not exist"; a negative index
// throws "Level not exist". The level is not started.
std::unique_ptr<Level> create_level(Game& game, const std::string& location, int32_t index);

// The kinds the factory knows, in the order it tries them. Until a kind is registered its mode
// makes no level.
using LevelMaker = std::function<std::unique_ptr<Level>(Game&, const LevelRecord&)>;
void register_level_kind(const std::string& mode, LevelMaker maker);

}  // namespace vindels
}  // namespace dravo
