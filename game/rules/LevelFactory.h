#pragma once
// Makes the level of a location and index by its record's "mode".
#include <cstdint>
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

}  // namespace vindels
}  // namespace dravo
