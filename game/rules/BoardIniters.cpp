/*
 * Builds a level's starting board from its record in stages that depend on each other. The board
 * is sized first, then filled row by row, each new cell checked for a run as it lands, and after
 * that ill vindels and grass are scattered over the finished cells. The weed, web and puzzle
 * variants run the simple fill first and then overwrite parts of its result, while the fairy
 * variant has a fill loop of its own. The scatter steps read the kinds, covers and states left by
 * earlier steps, so changing their order changes which cells qualify.
 */
#include "game/rules/BoardIniters.h"

#include <functional>
#include <vector>

#include "game/rules/CellGenerator.h"
#include "game/rules/MatchFinder.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kMaxRedraws = 20;

// Halves round up: 0.25 of 10 cells is 2.5 + 0.5, so 3, while 0.25 of 9 is 2.75, cut to 2. A share
// above 1 asks for more than there are, which pick() absorbs by stopping at an empty list.
int32_t share_of(float share, std::size_t count) {
  return static_cast<int32_t>(share * static_cast<float>(count) + 0.5);
}

// Row-major, using the board's own width, so the board must already have the record's size.
int32_t index_of(const Board& board, int32_t column, int32_t row) { return column + row * board.width(); }

PositionList candidates(const Board& board, const std::function<bool(const Cell&)>& wanted) {
  PositionList out;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (wanted(board.at(c, r))) out.emplace_back(c, r);
    }
  }
  return out;
}

// Takes `picks` random candidates (fewer when they run out) and hands each to the action.
void pick(PositionList& list, int32_t picks, const std::function<void(const Position&)>& action) {
  for (int32_t i = 0; i < picks && !list.empty(); ++i) {
    const auto at = list.begin() + crt::rand() % static_cast<int>(list.size());
    // Copied before the erase, which invalidates the iterator; the erase also keeps a position
    // from being picked twice.
    const Position p = *at;
    list.erase(at);
    action(p);
  }
}

bool is_present_flag(const Cell& cell) { return (cell.flags & flag_present) != 0; }

void init_simple(Board& board, const LevelRecord& record, CellGenerator& generator) {
  board.resize(record.board.width, record.board.height);
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      const int32_t word = flag_word(record.board, index_of(board, c, r));
      place_cell_without_match(c, r, board, make_initial_cell(generator, word, record.board, {c, r}), generator);
    }
  }
  // Ill comes before grass: the grass step accepts healthy cells only, so it never turns an ill
  // vindel into grass.
  scatter_ill_cells(board, record);
  scatter_grass_cells(board, record);
}

void init_covered(Board& board, const LevelRecord& record, CellGenerator& generator, int32_t cover) {
  init_simple(board, record, generator);
  PositionList list =
      candidates(board, [](const Cell& cell) { return is_present_flag(cell) && cell.kind != kind_grass; });
  pick(list, share_of(record.percent, list.size()), [&](const Position& p) { board.at(p).cover = cover; });
  // The cover may have landed on ill vindels, so illness is dealt again among the cells still
  // uncovered. The share now counts fewer cells: with 40 candidates, half of them covered and an
  // ill share of 0.1, 2 become ill where the first pass made 4.
  scatter_ill_cells(board, record);
}

}  // namespace

BoardIniter::~BoardIniter() = default;

Cell make_initial_cell(CellGenerator& generator, int32_t word, const BoardRecord& board, const Position& p) {
  // The generator is asked even for a hole, whose kind is then cleared.
  Cell cell = generator.generate();
  cell.flags = word;
  if (word == 0) cell.kind = kind_none;
  // Ice wins when a word carries both flags.
  if (word & flag_ice) {
    cell.cover = cover_ice;
  } else if (word & flag_born_ice_source) {
    cell.cover = cover_born_ice;
  }
  if (word & flag_starts_empty) cell.kind = kind_none;
  const auto bonus = board.bonuses.find(p);
  if (bonus != board.bonuses.end()) cell.bonus_name = bonus->second;
  return cell;
}

void place_cell_without_match(int32_t column, int32_t row, Board& board, const Cell& cell, CellGenerator& generator) {
  board.set(column, row, cell);
  if (cell.flags == 0 || (cell.flags & flag_starts_empty)) return;
  for (int redraws = 0;;) {
    // A new search each round, seeded with this position alone. A redraw replaces just the kind;
    // flags, cover and bonus name stay.
    MatchFinder finder(board);
    finder.add({column, row});
    GroupSet runs;
    if (!find_matches(finder, runs, nullptr)) return;
    board.at(column, row).kind = generator.generate().kind;
    if (++redraws == kMaxRedraws) return;
  }
}

void scatter_ill_cells(Board& board, const LevelRecord& record) {
  PositionList list;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      Cell& cell = board.at(c, r);
      if (cell.state == state_ill) {
        cell.state = state_healthy;
        cell.age = 0;
      }
      // Tested after the healing above, so a vindel that was ill a moment ago can be chosen again.
      if (is_present_flag(cell) && cell.cover == cover_none && cell.kind != kind_grass) list.emplace_back(c, r);
    }
  }
  pick(list, share_of(record.ill, list.size()), [&](const Position& p) {
    Cell& cell = board.at(p);
    cell.state = state_ill;
    cell.age = record.turns_to_ill;
  });
}

void scatter_grass_cells(Board& board, const LevelRecord& record) {
  if (record.grass == 0.0f) return;
  PositionList list = candidates(board, [](const Cell& cell) {
    return is_present_flag(cell) && cell.cover == cover_none && cell.state == state_healthy && cell.bonus_name.empty();
  });
  pick(list, share_of(record.grass, list.size()), [&](const Position& p) { board.at(p).kind = kind_grass; });
}

void SimpleBoardIniter::init(Board& board) { init_simple(board, record_, generator_); }

void WeedBoardIniter::init(Board& board) { init_covered(board, record_, generator_, cover_weed); }

void WebBoardIniter::init(Board& board) { init_covered(board, record_, generator_, cover_web); }

void FairyBoardIniter::init(Board& board) {
  board.resize(record_.board.width, record_.board.height);
  const int32_t fairy_kind = generator_.generate().kind;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      const int32_t word = flag_word(record_.board, index_of(board, c, r));
      Cell cell = make_initial_cell(generator_, word, record_.board, {c, r});
      if (cell.flags & flag_fairy) {
        cell.kind = fairy_kind;
        // Replaces any ice from the flags, and being covered keeps the cell out of both scatter
        // steps below.
        cell.cover = cover_weed;
      } else {
        // Bounded: a generator that offers only the fairy kind would otherwise loop for ever.
        for (int redraws = 0; cell.kind == fairy_kind && redraws < kMaxRedraws; ++redraws) {
          cell = make_initial_cell(generator_, word, record_.board, {c, r});
        }
      }
      place_cell_without_match(c, r, board, cell, generator_);
    }
  }
  scatter_ill_cells(board, record_);
  scatter_grass_cells(board, record_);
}

void PuzzleBoardIniter::init(Board& board) {
  init_simple(board, record_, generator_);
  // On a size mismatch the simple board stands as it is.
  if (record_.puzzle_map.cells.size() != record_.board.cells.size()) return;
  std::vector<int32_t> bag = record_.puzzle_map.cells;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      Cell& cell = board.at(c, r);
      if (flag_word(record_.puzzle_map, index_of(board, c, r)) == 0) {
        cell.flags = 0;
        cell.kind = kind_none;
        continue;
      }
      // Cover, state and bonus name from the simple fill stay; the cell remains without a vindel
      // if the bag runs out.
      cell.kind = kind_none;
      while (!bag.empty()) {
        const auto at = bag.begin() + crt::rand() % static_cast<int>(bag.size());
        const int32_t v = *at;
        bag.erase(at);
        // A map value v stands for kind v - 1, and unusable values are dropped from the bag. A map
        // of 0, 3, 5, 0 leaves two holes and deals kinds 2 and 4 to the middle cells in either
        // order, provided neither equals kind_none.
        if (v > 0 && v - 1 != kind_none) {
          cell.kind = v - 1;
          break;
        }
      }
    }
  }
}

}  // namespace vindels
}  // namespace dravo
