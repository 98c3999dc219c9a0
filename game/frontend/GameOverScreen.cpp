#include "game/frontend/GameOverScreen.h"

#include <string>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/properties/ValueUpdater.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/PlayTime.h"
#include "game/rules/GameStat.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/game_over";
const char kButtonStyle[] = "root/button_styles/normal";
const char kHeaderFont[] = "root/fonts/headers";
const Kite::Color kWhite(255, 255, 255, 255);
constexpr int32_t kDefaultCellSize = 10;

std::string key(const char* part) { return std::string(kName) + part; }

kite::IntPair pair_of(const math::Point2<int>& p) { return kite::IntPair(p.x, p.y); }

}  // namespace

GameOverScreen::GameOverScreen(kite::App& app, const GameStat& stat)
    : BasicScreen(*app.screen_system(), kName),
      ok_(&control(), key("/ok"), kButtonStyle),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      holder_(kName) {
  ok_.set_text(kite::Skin::instance()->text("root/buttons/ok/@label"));
  ok_.set_callback([this] { close_screen_(); });
  bind_dialog_size(*this, holder_);
  make_header_();
  make_table_();
  fill_table_(stat);
}

GameOverScreen::~GameOverScreen() = default;

void GameOverScreen::make_header_() {
  const kite::Skin& skin = *kite::Skin::instance();
  const math::Point2<int> position = skin.position(key("/header"));
  header_.set_position(position);
  header_.set_centered();
  header_.set_font(skin.font(kHeaderFont));
  header_.set_color(kWhite);
  header_.set_text(skin.text("root/headers/@game_over"));
  header_.set_size(header_.text_size());
  holder_.get_int_pair("header_pos", pair_of(position),
                       properties::make_bound_property_value_updater<math::Point2<int>>(
                           static_cast<kite::BasicSpot*>(&header_), &kite::BasicSpot::set_position));
}

void GameOverScreen::make_table_() {
  using properties::make_property_value_updater;
  const kite::Skin& skin = *kite::Skin::instance();
  const math::Point2<int> position = skin.position(key("/table"));
  table_.set_position(position);
  table_.set_font(skin.font(key("/table/font")));
  table_.set_color(kWhite);
  table_.resize(kRows, kColumns);
  table_.set_alignment(-1, 1, kite::StringTableSpot::kRight);
  holder_.get_int("row_height", kDefaultCellSize,
                  make_property_value_updater<int>([this](const int& h) { table_.set_row_height(-1, h); }));
  holder_.get_int("col_0_width", kDefaultCellSize,
                  make_property_value_updater<int>([this](const int& w) { table_.set_column_width(0, w); }));
  holder_.get_int("col_1_width", kDefaultCellSize,
                  make_property_value_updater<int>([this](const int& w) { table_.set_column_width(1, w); }));
  holder_.get_int_pair("table_pos", pair_of(position),
                       properties::make_bound_property_value_updater<math::Point2<int>>(
                           static_cast<kite::BasicSpot*>(&table_), &kite::BasicSpot::set_position));
}

void GameOverScreen::fill_table_(const GameStat& stat) {
  const kite::Skin& skin = *kite::Skin::instance();
  const std::pair<const char*, std::string> rows[kRows] = {
      {"root/level_stat/@points", std::to_string(stat.level_points())},
      {"root/level_stat/@turns", std::to_string(stat.moves())},
      {"root/level_stat/@max_avalanche", std::to_string(stat.best_chain())},
      {"root/level_stat/@combs", std::to_string(stat.combs())},
      {"root/level_stat/@butterflyes", std::to_string(stat.butterflies())},
      {"root/level_stat/@time_text", format_play_time(stat.play_time())},
  };
  for (int row = 0; row < kRows; ++row) {
    table_.set_cell_text(row, 0, skin.text(rows[row].first));
    table_.set_cell_text(row, 1, rows[row].second);
  }
}

void GameOverScreen::draw(Kite::Graphics* g) {
  header_.draw_spot(g);
  table_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
