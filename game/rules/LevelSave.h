#pragma once
// The current-level record of the saved game: which level of which location is being played,
// followed by that level's data.
#include <memory>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class Game;
class Level;

// Version 0, a byte telling whether a level follows, then its location, index and data.
void write_current_level(io::OStream& out, Level* level);
// Null when the record holds no level or the stream failed. A location, index or mode that no
// longer names a level fails the stream: its data has no length to skip it by.
std::unique_ptr<Level> read_current_level(io::IStream& in, Game& game);

// A float of a kind's saved part (a clock, a factor): a value that is not finite is damage
// and fails the stream, leaving the value as it was.
bool read_finite_float(io::IStream& in, float& value);

}  // namespace vindels
}  // namespace dravo
