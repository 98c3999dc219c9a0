/*
 * Writes and reads a whole game as one fixed sequence of fields. Both functions take the fields in
 * the same order, so a field added or moved in one must be added or moved in the other. The reader
 * fills the game directly and returns at the first failed check. The level comes last, because it
 * is read with the game that the earlier fields have filled.
 */
#include "game/rules/GameSave.h"

#include <boost/shared_ptr.hpp>

#include "dravo/BoostRegistry.h"
#include "dravo/StreamContainers.h"
#include "dravo/stream.h"
#include "game/rules/BonusStock.h"
#include "game/rules/GameHolder.h"
#include "game/rules/GameStat.h"
#include "game/rules/Level.h"
#include "game/rules/LevelSave.h"

namespace dravo {
namespace vindels {

void write_game(io::OStream& out, const Game& game) {
  out.write_int32(0);
  io::write_ref_ptr(out, game.holder_);
  out.write_string(game.property_root_);
  out.write_string(game.name_);
  out.write_string(game.description_path_);
  io::write_string_set(out, game.open_locations_);
  write_game_stat(out, game.stat_);
  write_bonus_stock(out, game.stock_);
  write_bonus_catalog(out, game.catalog_);
  io::write_string_int_map(out, game.levels_passed_);
  out.write_int32(game.map_state_.x);
  out.write_int32(game.map_state_.y);
  io::write_byte(out, game.new_bonuses_);
  io::write_string_set(out, game.enabled_local_bonuses_);
  io::write_string_vector(out, game.pending_locations_);
  write_current_level(out, game.level_.get());
}

bool read_game(io::IStream& in, Game& game) {
  int32_t version = 0;
  if (!in.read_int32(version)) return false;
  boost::shared_ptr<GameHolder> holder;
  io::read_ref_ptr(in, holder);
  if (!in.readable()) return false;
  game.set_holder(holder);
  in.read_string(game.property_root_);
  in.read_string(game.name_);
  in.read_string(game.description_path_);
  // One check serves the three strings above, which relies on a failed read leaving the stream
  // unreadable.
  if (!in.readable()) return false;
  io::read_string_set(in, game.open_locations_);
  if (!in.readable() || !read_game_stat(in, game.stat_)) return false;
  read_bonus_stock(in, game.stock_);
  if (!in.readable()) return false;
  read_bonus_catalog(in, game.catalog_);
  if (!in.readable()) return false;
  io::read_string_int_map(in, game.levels_passed_);
  in.read_int32(game.map_state_.x);
  in.read_int32(game.map_state_.y);
  io::read_byte(in, game.new_bonuses_);
  if (!in.readable()) return false;
  io::read_string_set(in, game.enabled_local_bonuses_);
  if (!in.readable()) return false;
  io::read_string_vector(in, game.pending_locations_);
  if (!in.readable()) return false;
  // Kept in a local until the stream is known to be good: after a failure the partly read level is
  // destroyed on return and never becomes the game's current level.
  std::unique_ptr<Level> level = read_current_level(in, game);
  if (!in.readable()) return false;
  game.set_current_level(std::move(level));
  return true;
}

}  // namespace vindels
}  // namespace dravo
