#pragma once
// The stream form of positions, cells and boards, part of the level's record in the saved game.
// Records start with an int32 version; lists are an int32 count (-2 means the real count
// follows) and their elements.
#include "game/rules/Board.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

void write_position(io::OStream& out, const Position& p);
void read_position(io::IStream& in, Position& p);

// Version 1: kind, state, age, cover, flags, bonus name. Neither the serial number nor the
// highlight is stored. A version-0 record has no bonus name, so the cell keeps the one it had.
void write_cell(io::OStream& out, const Cell& cell);
void read_cell(io::IStream& in, Cell& cell);

// Version 0, the cells row by row, width, height. All cells read share one serial number and
// are read through one working cell. The board changes only when the whole record was read
// and its cell count is width x height; otherwise the stream fails and the board is kept.
void write_board(io::OStream& out, const Board& board);
void read_board(io::IStream& in, Board& board);

// Reads a list count: -2 is followed by the real count. Checks the count against the bytes
// left (elements of at least element_size bytes); false with the stream failed otherwise.
bool read_list_count(io::IStream& in, int32_t& count, int32_t element_size);

}  // namespace vindels
}  // namespace dravo
