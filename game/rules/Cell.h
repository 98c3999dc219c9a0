#pragma once
// One grid slot's content. Cells are plain values: moving a vindel copies a cell from one slot
// to another, so the slots themselves (and the views that point at them) never move.
#include <cstdint>
#include <string>

namespace dravo {
namespace vindels {

// Kinds 0..7 are the vindels.
constexpr int32_t kind_none = 9;
constexpr int32_t kind_grass = 10;

constexpr int32_t state_healthy = 0;
constexpr int32_t state_ill = 1;
constexpr int32_t state_dead = 2;

constexpr int32_t cover_none = 0;
constexpr int32_t cover_weed = 1;
constexpr int32_t cover_web = 2;
constexpr int32_t cover_ice = 3;
constexpr int32_t cover_born_ice = 4;
constexpr int32_t cover_butterfly = 5;

// The board description's per-cell flag word; 0 means the position is not part of the board.
constexpr int32_t flag_present = 1;
constexpr int32_t flag_fairy = 2;
constexpr int32_t flag_arrival = 4;
constexpr int32_t flag_ice = 8;
constexpr int32_t flag_starts_empty = 16;
constexpr int32_t flag_born_ice_source = 32;

class Cell {
 public:
  // Every constructor takes the next value of the process-wide cell counter as its serial
  // number; copies keep the serial of their source. The view draws later serials on top.
  Cell();
  explicit Cell(int32_t kind);
  Cell(int32_t kind, int32_t state);

  void set_cover(int32_t c) { cover = c; }
  void set_bonus_name(const std::string& name) { bonus_name = name; }
  void set_highlighted(bool h) { highlighted = h; }

  int32_t kind;
  int32_t state;
  int32_t cover;
  int32_t flags;
  int32_t age;  // moves made since the vindel arrived
  int32_t serial;
  bool highlighted;  // part of the player's current selection
  std::string bonus_name;
};

}  // namespace vindels
}  // namespace dravo
