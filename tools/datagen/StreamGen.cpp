// streamgen board SOURCE OUT: writes a board record (the first tutorial's board) from a text
// drawing, one line per row, one token per cell: "." a hole, "1".."8" a vindel of kind 0..7.
// streamgen positions SOURCE OUT: writes a find-pairs positions file from lines
// "column row x y".
// Both go through the game's own object streams and record code, so their header and layout
// are the ones the game reads. Lines starting with "#" are comments.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/fstream.h"
#include "game/rules/BoardRecords.h"

namespace {

using namespace dravo::vindels;

std::vector<std::vector<std::string>> ReadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (!tokens.empty()) lines.push_back(tokens);
  }
  return lines;
}

Board ParseBoard(const std::vector<std::vector<std::string>>& rows) {
  const int32_t width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
  std::vector<Cell> cells;
  for (const auto& row : rows) {
    if (static_cast<int32_t>(row.size()) != width) throw std::runtime_error("rows differ in length");
    for (const std::string& token : row) {
      Cell cell;
      if (token == ".") {
        cell.flags = 0;
      } else if (token.size() == 1 && token[0] >= '1' && token[0] <= '8') {
        cell.kind = token[0] - '1';
      } else {
        throw std::runtime_error("bad cell \"" + token + "\"");
      }
      cells.push_back(cell);
    }
  }
  Board board;
  board.assign(std::move(cells), width, static_cast<int32_t>(rows.size()));
  return board;
}

void WritePositions(dravo::io::OStream& out, const std::vector<std::vector<std::string>>& lines) {
  out.write_int32(static_cast<int32_t>(lines.size()));
  for (const auto& line : lines) {
    if (line.size() != 4) throw std::runtime_error("a position needs column, row, x and y");
    for (const std::string& v : line) out.write_int32(static_cast<int32_t>(std::stol(v)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s board|positions SOURCE OUT\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  try {
    const auto lines = ReadLines(argv[2]);
    dravo::io::OFStream out(argv[3]);
    if (kind == "board")
      write_board(out, ParseBoard(lines));
    else if (kind == "positions")
      WritePositions(out, lines);
    else
      throw std::runtime_error("unknown kind " + kind);
    out.close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "streamgen: %s: %s\n", argv[2], e.what());
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
