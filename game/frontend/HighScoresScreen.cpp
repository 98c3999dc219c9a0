/*
 * Draws two score tables side by side from one set of layout values and gives entries flagged
 * in_game an icon control of their own. The constructor reads the skin, binds the layout to live
 * properties, places the headers and makes the icons last, once font and offsets are known.
 * Drawing works out the rows afresh through row_origin_(), which the icon placement shares, so
 * text and icons stay in step. A changed property that moves rows also calls place_icons_().
 */
#include "game/frontend/HighScoresScreen.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <utility>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/graphics/FitText.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/Rect.h"
#include "game/frontend/DialogHeader.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/ScoreTable.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/highscores";
const char kHeaderFont[] = "root/header/font";
const char kInGameImage[] = "root/highscores/in_game";
const char kTooltipFrame[] = "root/tooltips/tooltip";
const char kTooltipText[] = "root/tooltips/@in_game";
// These names are both the keys given to score_table() and the values the constructor's table name
// is compared with, so a changed spelling has to reach the callers too.
const char kLeftTable[] = "adventure";
const char kRightTable[] = "survival";
// The least room between a name and its points.
constexpr int kNameGap = 8;
constexpr int kInkSlack = 2;

std::string key(const char* part) { return std::string(kName) + part; }

kite::IntPair pair_of(const math::Point2<int>& p) { return kite::IntPair(p.x, p.y); }

}  // namespace

HighScoresScreen::HighScoresScreen(kite::App& app, const std::string& table, int32_t index, int32_t score)
    : BasicScreen(*app.screen_system(), kName),
      table_(table),
      ok_(&control(), key("/ok"), kNormalButtonStyle),
      index_(index),
      score_(score),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      holder_(kName) {
  const kite::Skin& skin = *kite::Skin::instance();
  ok_.set_text(skin.text("root/buttons/ok/@label"));
  ok_.set_callback([this] { close_screen_(); });
  // Read before bind_properties_(), which passes the member as the default of the live property
  // and would otherwise bind the initial 0.
  right_x_offset_ = skin.attribute_int(key("/first_line"), "right_side_x_offset");
  bind_properties_();
  out_line_text_ = skin.text(key("/@out_line"));
  place_header(adventure_header_, holder_, kHeaderFont, "root/headers/@adventure_header", key("/adventure_header"),
               "adventure_header_pos");
  place_header(survival_header_, holder_, kHeaderFont, "root/headers/@survival_header", key("/survival_header"),
               "survival_header_pos");
  // Last, because it needs the bound font, first line and offsets, and because it sets the flag
  // that lets later property changes move the icons.
  place_icons_();
}

HighScoresScreen::~HighScoresScreen() = default;

void HighScoresScreen::bind_properties_() {
  using properties::make_value_updater;
  const kite::Skin& skin = *kite::Skin::instance();
  // The icons follow the rows when the layout is tuned.
  auto replace_icons = [this] {
    // Binding applies each value at once, so this runs while the layout is still incomplete; until
    // the constructor's own place_icons_() call has made the icons, such runs do nothing.
    if (icons_made_) place_icons_();
  };
  bind_dialog_size(*this, holder_);
  holder_.get_string("font", key("/font"), make_value_updater<Kite::Font*>(&font_, replace_icons));
  // Colours move nothing, so they go without replace_icons; the next draw reads the new value.
  holder_.get_color("font_color", skin.color(key("/line")), make_value_updater<Kite::Color>(&line_color_));
  holder_.get_color("selected_color", skin.color(key("/selected_line")),
                    make_value_updater<Kite::Color>(&selected_color_));
  holder_.get_int_pair("first_line_pos", pair_of(skin.position(key("/first_line"))),
                       make_value_updater<math::Point2<int>>(&first_line_, replace_icons));
  holder_.get_int_pair("out_line_pos", pair_of(skin.position(key("/out_line"))),
                       make_value_updater<math::Point2<int>>(&out_line_));
  const math::Vector2<int> offset = skin.offset(key("/first_line"));
  holder_.get_int_pair("offset", kite::IntPair(offset.x, offset.y),
                       make_value_updater<math::Vector2<int>>(&offset_, replace_icons));
  holder_.get_int("right_side_x_offset", right_x_offset_, make_value_updater<int>(&right_x_offset_, replace_icons));
}

// An empty table_ matches neither name, so nothing is marked. With table_ "survival", index 3 and
// score 500 the left table gets {-1, -1} and the right one {3, 500}.
HighScoresScreen::Highlight HighScoresScreen::highlight_(const std::string& table) const {
  return table == table_ ? Highlight{index_, score_} : Highlight{-1, -1};
}

// With first_line_ (60, 120), offset_.y 24 and x_shift 320, row 3 starts at (380, 192). Only the y
// part of offset_ belongs here; its x part places the points within a row.
math::Point2<int> HighScoresScreen::row_origin_(int x_shift, int row) const {
  return math::Point2<int>(first_line_.x + x_shift, first_line_.y + row * offset_.y);
}

void HighScoresScreen::draw(Kite::Graphics* g) {
  draw_table_(g, kLeftTable, 0, highlight_(kLeftTable));
  draw_table_(g, kRightTable, right_x_offset_, highlight_(kRightTable));
  adventure_header_.draw_spot(g);
  survival_header_.draw_spot(g);
}

void HighScoresScreen::draw_table_(Kite::Graphics* g, const std::string& table_name, int x_shift,
                                   Highlight highlight) {
  const ScoreTable& table = score_table(table_name);
  if (!font_) return;
  const int ascent = font_->GetAscent();
  for (int32_t i = 0; i < table.size(); ++i) {
    const ScoreEntry& entry = table.entry(i);
    // Rows count from 0, so an index of -1 selects none of them.
    const Kite::Color& color = i == highlight.index ? selected_color_ : line_color_;
    const math::Point2<int> row = row_origin_(x_shift, i);
    const std::string points = std::to_string(entry.points);
    // Points are right-aligned: with row.x 100, offset_.x 200 and a text 40 wide they start at
    // 260, which leaves the name a room of 260 - 8 - 100 = 152.
    const int points_x = row.x + offset_.x - font_->StringWidth(points);
    // The name keeps to its column, left of the points: a long one is cut to it.
    const int room = points_x - kNameGap - row.x;
    // (A glyph's ink may stand a pixel before its pen or past the line: the column cuts only on
    // the right, at the room.)
    Kite::Graphics column(*g);
    // The slack widens the clip to the left, above and below, but not to the right: for row.x 100
    // and room 152 it starts at 98, is 154 wide and ends at 252, exactly at the room. Clipping the
    // copy leaves g free to draw the points outside the column.
    column.IntersectClip(row.x - kInkSlack, row.y - kInkSlack, std::max(room, 0) + kInkSlack,
                         font_->GetHeight() + 2 * kInkSlack);
    font_->DrawString(&column, row.x, row.y + ascent, Kite::FitText(*font_, entry.name, room), color, Kite::Rect());
    font_->DrawString(g, points_x, row.y + ascent, points, color, Kite::Rect());
  }
  // The extra line needs a score without a row: {3, 500} is already marked in the table and {-1,
  // -1} has nothing to show, while {-1, 500} goes on.
  if (highlight.index != -1 || highlight.score == -1) return;
  // A submitted score that did not stay in the table.
  const int x = out_line_.x + x_shift;
  const std::string score = std::to_string(highlight.score);
  font_->DrawString(g, x, out_line_.y + ascent, out_line_text_, selected_color_, Kite::Rect());
  font_->DrawString(g, x + offset_.x - font_->StringWidth(score), out_line_.y + ascent, score, selected_color_,
                    Kite::Rect());
}

// Both passes walk the left table and then the right one in row order, so the n-th in-game entry
// belongs to icons_[n]. The first pass creates and places; later ones only move what exists.
void HighScoresScreen::place_icons_() {
  const kite::Skin& skin = *kite::Skin::instance();
  Kite::Image* image = skin.image(kInGameImage);
  const int font_height = font_ ? font_->GetHeight() : 0;
  size_t next = 0;
  const std::pair<const char*, int> sides[] = {{kLeftTable, 0}, {kRightTable, right_x_offset_}};
  for (const auto& side : sides) {
    const int x_shift = side.second;
    const ScoreTable& table = score_table(side.first);
    for (int32_t i = 0; i < table.size(); ++i) {
      if (!table.entry(i).in_game) continue;
      if (!icons_made_) {
        auto icon = boost::make_shared<kite::StaticImage>(&control());
        icon->set_image(image);
        auto tooltip = kite::TextTooltip::create(kTooltipFrame);
        tooltip->set_text(skin.text(kTooltipText));
        icon->set_tooltip(tooltip);
        icons_.push_back(icon);
      }
      // Cannot happen in the first pass, which has just added the icon. Later it stops the walk
      // when the tables hold more in-game entries than icons were made.
      if (next >= icons_.size()) return;
      const math::Point2<int> row = row_origin_(x_shift, i);
      // Centres the icon on the text height: a picture 16 wide and 20 high beside a 14 high font
      // at row (100, 50) goes to (77, 47), its right edge 7 short of the name.
      icons_[next++]->set_position(math::Point2<int>(row.x - image->mWidth - kIconGap,
                                                     row.y - (image->mHeight - font_height) / 2));
    }
  }
  // Set even when no entry was in game, so a later pass never creates icons.
  icons_made_ = true;
}

}  // namespace vindels
}  // namespace dravo
