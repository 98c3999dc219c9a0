/*
 * Stores positions, cells and boards as plain runs of int32 values and strings, and reads them
 * back in the same order. A board record nests whole cell records, each with its own version, so
 * the cell layout can grow without touching the board's version. read_position and read_cell
 * report nothing themselves: their caller must ask the stream afterwards, as read_board does
 * before it keeps a cell.
 */
#include "game/rules/BoardRecords.h"

#include <utility>
#include <vector>

#include "dravo/ErrorInfo.h"
#include "dravo/stream.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kCellVersion = 1;
constexpr int32_t kBoardVersion = 0;
constexpr int32_t kCountFollows = -2;
// The smallest cell record: a version-0 record of six int32.
constexpr int32_t kMinCellRecord = 6 * 4;

}  // namespace

void write_position(io::OStream& out, const Position& p) {
  out.write_int32(p.column);
  out.write_int32(p.row);
}

void read_position(io::IStream& in, Position& p) {
  in.read_int32(p.column);
  in.read_int32(p.row);
}

void write_cell(io::OStream& out, const Cell& cell) {
  out.write_int32(kCellVersion);
  out.write_int32(cell.kind);
  out.write_int32(cell.state);
  out.write_int32(cell.age);
  out.write_int32(cell.cover);
  out.write_int32(cell.flags);
  out.write_string(cell.bonus_name);
}

void read_cell(io::IStream& in, Cell& cell) {
  int32_t version = 0;
  in.read_int32(version);
  in.read_int32(cell.kind);
  in.read_int32(cell.state);
  in.read_int32(cell.age);
  in.read_int32(cell.cover);
  in.read_int32(cell.flags);
  // Tested as "above 0", so a record with a higher version is read in the version-1 layout.
  if (version > 0) in.read_string(cell.bonus_name);
}

void write_board(io::OStream& out, const Board& board) {
  out.write_int32(kBoardVersion);
  out.write_int32(static_cast<int32_t>(board.cells().size()));
  for (const Cell& cell : board.cells()) write_cell(out, cell);
  out.write_int32(board.width());
  out.write_int32(board.height());
}

bool read_list_count(io::IStream& in, int32_t& count, int32_t element_size) {
  count = 0;
  if (!in.read_int32(count)) return false;
  // The marker is followed once only; a second -2 goes to check_count as the count itself.
  if (count == kCountFollows && !in.read_int32(count)) return false;
  return in.check_count(count, element_size);
}

void read_board(io::IStream& in, Board& board) {
  int32_t version = 0;
  int32_t count = 0;
  if (!in.read_int32(version) || !read_list_count(in, count, kMinCellRecord)) return;
  std::vector<Cell> cells;
  Cell working;
  for (int32_t i = 0; i < count && in.readable(); ++i) {
    read_cell(in, working);
    // A cell cut short by the end of the stream is dropped here.
    if (in.readable()) cells.push_back(working);
  }
  // Both are multiplied as int64 below: 65536 x 65536 would not fit an int32.
  int32_t width = 0;
  int32_t height = 0;
  in.read_int32(width);
  if (!in.read_int32(height) || !in.readable()) return;
  // A grid whose size disagrees with its cells would let every later index wander off the
  // board, so the record is refused as a whole.
  if (width < 0 || height < 0 || int64_t{width} * height != static_cast<int64_t>(cells.size())) {
    const TextualErrorInfo info("board cell count does not match its width and height");
    in.set_state(io::Stream::fail_bit, &info);
    return;
  }
  // The first change to the board; each earlier return leaves it as it was.
  board.assign(std::move(cells), width, height);
}

}  // namespace vindels
}  // namespace dravo
