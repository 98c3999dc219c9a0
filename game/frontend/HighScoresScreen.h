#pragma once
// The high scores, "root/highscores": the adventure table on the left and the survival table on
// the right, each under its header, with OK. Opened from the main menu nothing is marked;
// opened after a finished game the new entry's row is drawn in the selected colour, and a score
// that did not stay in its table is shown on an extra line below it. An icon with a tooltip
// stands 7 pixels left of the name of every in-game entry, made with the screen (never during
// a draw). OK, Enter and Escape close it; it slides in from a side chosen anew at every push.
//
// Live properties of "root/highscores", each applied at once and on every change: "dimensions",
// "font" (a skin font id), "font_color", "selected_color", "first_line_pos" (the left table's
// first row), "out_line_pos", "offset" (x: from a row's left to the right edge of its points;
// y: from one row to the next), "right_side_x_offset" (the right table's x shift),
// "adventure_header_pos" and "survival_header_pos". The tables are the registry's
// (ScoreTable.h); the first use of a table loads it.
//
//   screen = std::make_unique<HighScoresScreen>(app, "survival", index, score);
//   app.screens().request_push_modal_screen(*screen);
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/StaticImage.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"
#include "framework/graphics/Color.h"
#include "game/frontend/PushScreenEffects.h"

namespace Kite {
class Font;
}

namespace dravo {
namespace kite {
class App;
}  // namespace kite

namespace vindels {

class HighScoresScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;
  // Between an in-game icon's right edge and the name.
  static constexpr int kIconGap = 7;

  // The table of the new entry ("adventure", "survival"; empty for none), the index its score
  // reached (-1: off the table) and the score (-1: none). The main menu passes ("", -1, -1).
  HighScoresScreen(kite::App& app, const std::string& table, int32_t index, int32_t score);
  ~HighScoresScreen() override;

  void on_escape_key() override { close_screen_(); }
  void on_enter_key() override { close_screen_(); }
  void draw(Kite::Graphics* g) override;
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  // What the screen marks: the table ("" for none), the row (-1 for none) and the score.
  const std::string& highlighted_table() const { return table_; }
  int32_t highlighted_index() const { return index_; }
  int32_t score() const { return score_; }
  kite::StringButton& ok_button() { return ok_; }
  // The icons of the in-game entries, left table first.
  const std::vector<boost::shared_ptr<kite::StaticImage>>& in_game_icons() const { return icons_; }

 private:
  struct Highlight {
    int32_t index;
    int32_t score;
  };

  void close_screen_() { screen_system().request_pop_screen(); }
  void bind_properties_();
  // The highlight of the table: the screen's for the table it names, none for the other.
  Highlight highlight_(const std::string& table) const;
  void draw_table_(Kite::Graphics* g, const std::string& table, int x_shift, Highlight highlight);
  // Makes the icons once and puts them where the rows are now.
  void place_icons_();
  math::Point2<int> row_origin_(int x_shift, int row) const;

  std::string table_;
  kite::StringButton ok_;
  int32_t index_;
  int32_t score_;
  Kite::Font* font_ = nullptr;  // borrowed from the skin
  Kite::Color line_color_;
  Kite::Color selected_color_;
  math::Point2<int> first_line_;
  math::Point2<int> out_line_;
  std::string out_line_text_;
  math::Vector2<int> offset_;
  int right_x_offset_ = 0;
  ArriveOutsidePushScreenEffect push_effect_;
  kite::StringSpot adventure_header_;
  kite::StringSpot survival_header_;
  std::vector<boost::shared_ptr<kite::StaticImage>> icons_;
  bool icons_made_ = false;
  kite::KitePropertyHolder holder_;
};

}  // namespace vindels
}  // namespace dravo
