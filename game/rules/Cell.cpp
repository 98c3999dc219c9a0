#include "game/rules/Cell.h"

namespace dravo {
namespace vindels {
namespace {

// Never reset and never saved; it only orders drawing, so wrapping is harmless.
uint32_t g_cell_counter = 0;

int32_t next_serial() { return static_cast<int32_t>(g_cell_counter++); }

}  // namespace

Cell::Cell() : Cell(kind_none, state_healthy) {}

Cell::Cell(int32_t k) : Cell(k, state_healthy) {}

Cell::Cell(int32_t k, int32_t s)
    : kind(k),
      state(s),
      cover(cover_none),
      flags(flag_present),
      age(0),
      serial(next_serial()),
      highlighted(false) {}

}  // namespace vindels
}  // namespace dravo
