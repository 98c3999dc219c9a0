/*
 * Places the end screens' headers and statistics table from the skin, then binds them to live
 * properties of the caller's holder. The skin position is applied first and also serves as the
 * position property's default. Setting up the table fixes its size, font and alignment, while
 * filling it writes only the cell texts, so the set-up has to come first. The bindings keep the
 * address of the spot they move, which therefore has to live as long as they do.
 */
#include "game/frontend/EndScreenParts.h"

#include <utility>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/kite/gui/StringTableSpot.h"
#include "dravo/properties/ValueUpdater.h"
#include "game/frontend/PlayTime.h"
#include "game/rules/GameStat.h"

namespace dravo {
namespace vindels {
namespace {

const char kHeaderFont[] = "root/fonts/headers";
const Kite::Color kWhite(255, 255, 255, 255);
constexpr int32_t kDefaultCellSize = 10;

kite::IntPair pair_of(const math::Point2<int>& p) { return kite::IntPair(p.x, p.y); }

// The default goes in as an integer pair, but the updater hands the spot a point, so the property
// is parsed as two numbers and set_position keeps its own type.
void bind_position(kite::KitePropertyHolder& holder, const std::string& property, kite::BasicSpot& spot,
                   const math::Point2<int>& default_position) {
  holder.get_int_pair(
      property, pair_of(default_position),
      properties::make_bound_property_value_updater<math::Point2<int>>(&spot, &kite::BasicSpot::set_position));
}

}  // namespace

void set_up_header(kite::StringSpot& header, kite::KitePropertyHolder& holder, const std::string& skin_key,
                   const std::string& text_id, const std::string& position_property) {
  const kite::Skin& skin = *kite::Skin::instance();
  const math::Point2<int> position = skin.position(skin_key);
  header.set_position(position);
  header.set_centered();
  header.set_font(skin.font(kHeaderFont));
  header.set_color(kWhite);
  header.set_text(skin.text(text_id));
  // Measured last, because the size depends on both the font and the text set above.
  header.set_size(header.text_size());
  bind_position(holder, position_property, header, position);
}

void set_up_statistics_table(kite::StringTableSpot& table, kite::KitePropertyHolder& holder,
                             const std::string& screen_name) {
  using properties::make_property_value_updater;
  const kite::Skin& skin = *kite::Skin::instance();
  const math::Point2<int> position = skin.position(screen_name + "/table");
  table.set_position(position);
  table.set_font(skin.font(screen_name + "/table/font"));
  table.set_color(kWhite);
  table.resize(kStatisticsRows, kStatisticsColumns);
  table.set_alignment(-1, 1, kite::StringTableSpot::kRight);
  // The updaters below also run on later property changes, after this function has returned, so
  // they copy this pointer.
  kite::StringTableSpot* spot = &table;
  holder.get_int("row_height", kDefaultCellSize,
                 make_property_value_updater<int>([spot](const int& h) { spot->set_row_height(-1, h); }));
  holder.get_int("col_0_width", kDefaultCellSize,
                 make_property_value_updater<int>([spot](const int& w) { spot->set_column_width(0, w); }));
  holder.get_int("col_1_width", kDefaultCellSize,
                 make_property_value_updater<int>([spot](const int& w) { spot->set_column_width(1, w); }));
  bind_position(holder, "table_pos", table, position);
}

void fill_statistics_table(kite::StringTableSpot& table, const GameStat& stat) {
  const kite::Skin& skin = *kite::Skin::instance();
  // The bound is the row count the table was resized to. A seventh entry would not compile without
  // raising it, and a missing one would leave a null label key for the loop to look up.
  const std::pair<const char*, std::string> rows[kStatisticsRows] = {
      {"root/level_stat/@points", std::to_string(stat.level_points())},
      {"root/level_stat/@turns", std::to_string(stat.moves())},
      {"root/level_stat/@max_avalanche", std::to_string(stat.best_chain())},
      {"root/level_stat/@combs", std::to_string(stat.combs())},
      {"root/level_stat/@butterflyes", std::to_string(stat.butterflies())},
      {"root/level_stat/@time_text", format_play_time(stat.play_time())},
  };
  for (int row = 0; row < kStatisticsRows; ++row) {
    table.set_cell_text(row, 0, skin.text(rows[row].first));
    table.set_cell_text(row, 1, rows[row].second);
  }
}

}  // namespace vindels
}  // namespace dravo
