// The level's part of the saved game: the current-level record and the base part every kind
// writes between its version and its own fields.
#include "game/rules/LevelSave.h"

#include <cmath>
#include <stdexcept>

#include "dravo/StreamContainers.h"
#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/BuyerRecord.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/rules/LevelFactory.h"

namespace dravo {
namespace vindels {
namespace {

// A buyer record holds at least its version, a comb reference, two strings, an int and two
// floats.
constexpr int32_t kMinBuyerBytes = 7 * 4;

void fail(io::IStream& in) {
  in.set_state(io::Stream::fail_bit);
  in.throw_by_mask();
}

}  // namespace

bool read_finite_float(io::IStream& in, float& value) {
  float read = 0.0f;
  if (!in.read_float(read)) return false;
  if (!std::isfinite(read)) {
    fail(in);
    return false;
  }
  value = read;
  return true;
}

void Level::save_data(io::OStream& out) {
  out.write_int32(0);
  save(out);
  save_kind(out);
}

void Level::load_data(io::IStream& in) {
  int32_t version = 0;
  in.read_int32(version);
  load(in);
  if (in.readable()) load_kind(in);
}

void Level::save(io::OStream& out) {
  out.write_int32(0);
  write_board(out, board_);
  write_combs_manager(out, combs_manager_);
  write_level_stat(out, statistics_);
  write_butterflies(out, butterflies_);
  out.write_int32(dead_count_);
  out.write_int32(turns_to_ill_);
  out.write_int32(turn_counter_);
  write_born_ice(out, born_ice_);
  io::write_string_int_map(out, comb_set_);
  out.write_int32(0);  // the whirl keeps no state
  // A level read back but not shown yet still holds the buyers it was read with: they go out
  // again as they came, or a save before the first slide-in would lose them.
  if (!bouquets_ && saved_buyers_) {
    io::write_byte(out, true);
    out.write_int32(static_cast<int32_t>(saved_buyers_->size()));
    for (const BuyerRecord& buyer : *saved_buyers_) write_buyer(out, buyer);
    return;
  }
  const bool has_buyers = bouquets_ && (bouquets_->any_buyer_present() || combs_manager_.can_add());
  io::write_byte(out, has_buyers);
  if (!has_buyers) return;
  // Combs still flying are delivered first, so their buyers are saved holding them.
  if (fly_comb_) fly_comb_->complete_all();
  std::vector<BuyerRecord> buyers;
  bouquets_->save_buyers(buyers);
  out.write_int32(static_cast<int32_t>(buyers.size()));
  for (const BuyerRecord& buyer : buyers) write_buyer(out, buyer);
}

void Level::load(io::IStream& in) {
  int32_t version = 0;
  in.read_int32(version);
  read_board(in, board_);
  read_combs_manager(in, combs_manager_);
  if (!read_level_stat(in, statistics_)) fail(in);
  read_butterflies(in, butterflies_);
  in.read_int32(dead_count_);
  in.read_int32(turns_to_ill_);
  in.read_int32(turn_counter_);
  read_born_ice(in, born_ice_);
  comb_set_.clear();
  io::read_string_int_map(in, comb_set_);
  int32_t whirl = 0;
  in.read_int32(whirl);
  saved_buyers_.reset();
  bool has_buyers = false;
  io::read_byte(in, has_buyers);
  if (!has_buyers || !in.readable()) return;
  saved_buyers_ = std::make_unique<std::vector<BuyerRecord>>();
  int32_t count = 0;
  if (!read_list_count(in, count, kMinBuyerBytes)) return;
  for (int32_t i = 0; i < count && in.readable(); ++i) {
    BuyerRecord buyer;
    read_buyer(in, buyer);
    if (in.readable()) saved_buyers_->push_back(buyer);
  }
}

void write_current_level(io::OStream& out, Level* level) {
  out.write_int32(0);
  io::write_byte(out, level != nullptr);
  if (!level) return;
  out.write_string(level->location_name());
  out.write_int32(level->index());
  level->save_data(out);
}

std::unique_ptr<Level> read_current_level(io::IStream& in, Game& game) {
  int32_t version = 0;
  in.read_int32(version);
  bool present = false;
  io::read_byte(in, present);
  if (!present || !in.readable()) return nullptr;
  std::string location;
  int32_t index = 0;
  in.read_string(location);
  in.read_int32(index);
  if (!in.readable()) return nullptr;
  std::unique_ptr<Level> level;
  try {
    level = create_level(game, location, index);
  } catch (const std::runtime_error&) {
    level.reset();
  }
  if (!level) {
    fail(in);
    return nullptr;
  }
  level->load_data(in);
  if (!in.readable()) return nullptr;
  return level;
}

}  // namespace vindels
}  // namespace dravo
