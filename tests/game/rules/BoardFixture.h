#pragma once
// Small boards drawn as text, a stand-in for the board view, and a source for events.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/BoardViewState.h"

namespace dravo {
namespace vindels {
class BoardController;
}  // namespace vindels
}  // namespace dravo

namespace rules_test {

using namespace dravo::vindels;

// 'A'..'H' healthy vindels of kinds 0..7, 'a'..'h' dead ones, '.' no vindel, '#' grass, '_' a
// position that is not part of the board (flag word 0).
inline Board make_board(const std::vector<std::string>& rows) {
  Board board;
  const int32_t width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
  board.resize(width, static_cast<int32_t>(rows.size()));
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < width; ++c) {
      const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      Cell& cell = board.at(c, r);
      if (ch == '#') {
        cell.kind = kind_grass;
      } else if (ch == '_') {
        cell.flags = 0;
      } else if (ch >= 'A' && ch <= 'H') {
        cell.kind = ch - 'A';
      } else if (ch >= 'a' && ch <= 'h') {
        cell.kind = ch - 'a';
        cell.state = state_dead;
      }
    }
  }
  return board;
}

class FakeView : public BoardViewState {
 public:
  explicit FakeView(Board& board) : board_(board) {}
  const Cell& cell(const Position& p) const override { return board_.at(p); }
  bool is_busy(const Position& p) const override { return busy.count(p) != 0; }
  bool is_vacating(const Position& p) const override { return vacating.count(p) != 0; }

  std::set<Position> busy;
  std::set<Position> vacating;

 private:
  Board& board_;
};

// The generator state after which the draws give `draws_before` values and then `value`: the
// sequence run backwards from a state whose high bits are the value.
inline uint32_t rand_state_giving(int value, int draws_before) {
  const uint32_t a = 214013u;
  uint32_t inverse = a;
  for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
  uint32_t state = static_cast<uint32_t>(value) << 16;
  for (int i = 0; i <= draws_before; ++i) state = (state - 2531011u) * inverse;
  return state;
}

// Listeners only pass the source on, so any distinct address stands for a board controller; it
// is aligned and large enough for the sanitizer's reference checks.
inline BoardController& fake_source() {
  alignas(std::max_align_t) static char storage[1024];
  return reinterpret_cast<BoardController&>(storage);
}

}  // namespace rules_test
