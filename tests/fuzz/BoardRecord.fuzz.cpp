// The board record reader on arbitrary bytes: a board it accepts is a whole grid, and writes
// out and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"

namespace {

std::string write_out(const dravo::vindels::Board& board) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  dravo::vindels::write_board(out, board);
  return bytes.str();
}

bool read_in(const std::string& data, dravo::vindels::Board& board) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  dravo::vindels::read_board(in, board);
  return in.readable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dravo::vindels::Board board;
  if (!read_in(std::string(reinterpret_cast<const char*>(data), size), board)) return 0;
  if (static_cast<int64_t>(board.cells().size()) != int64_t{board.width()} * board.height()) std::abort();
  const std::string written = write_out(board);
  dravo::vindels::Board again;
  if (!read_in(written, again) || write_out(again) != written) std::abort();
  return 0;
}
