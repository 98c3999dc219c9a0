#pragma once
// The bar along the adventure map with one small point per open location and the player's
// points. Hovering a point glides the map to its location (and calls the point's enter
// function, which lights the location); leaving it calls its leave function; pressing it
// selects the location. The points stand in a row in the order of their names, from the left
// of the locations area, 12 pixels apart so that no two touch, each picture shrunk to the
// area's height when it is taller. Beside its picture a point may say what a press does: the
// place's name over the action ("Play level 2 of 4"), in the fonts P + "/label/font" and
// P + "/action/font" and the colour of P + "/label" (ink by default), P + "/label/active" while
// the cursor is over it (rose by default); the whole box, picture and words, answers the cursor.
// Without the title font a point shows its picture alone.
//
// Made from a skin path P: bar picture P + "/bar" (required), locations area P + "/locations",
// points text P + "/points" ("position" = the number's centre and top, "color" (white by
// default), font as a named text's: the id of P + "/points/font", else the font of that key),
// and a tooltip area P + "/points_tooltip_area" whose tooltip tells the points
// ("root/tooltips/@points_hint" with "%points%"). Live properties of P: "position",
// "dimensions", "loc_pos", "loc_dim", "points_toolotip_pos", "points_toolotip_dim".
//
// The scroller and the statistics are borrowed and must outlive the navigator. The points
// text is made again only when the points change, at the next draw.
//
//   MapNavigatorControl bar("root/global_map/map_navigator", scroller,
//                           [&](const std::string& name) { start_location(name); }, game.stat());
//   bar.add_point("old_mill", "old_mill", centre, light, unlight, {"The old mill", "Hear the story"});
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/StringSpot.h"
#include "framework/graphics/Color.h"
#include "game/view/MapSpotControl.h"

namespace Kite {
class Font;
class Image;
}

namespace dravo {
namespace kite {
class PropertyControlHolder;
}

namespace vindels {

class GameStat;
class MapScroller;

class MapNavigatorControl : public kite::Control {
 public:
  using SelectFunction = boost::function<void(const std::string& name)>;

  static constexpr char kPointImages[] = "root/global_map/locations/";
  static constexpr char kPointsHint[] = "root/tooltips/@points_hint";
  // Between two points, and between a point's picture and its words.
  static constexpr int kPointGap = 12;
  static constexpr int kLabelGap = 6;
  // The plate's rim stands this far around the row of places.
  static constexpr int kPlateMargin = 4;

  // What a point says beside its picture: the place's name over what a press does there.
  struct Label {
    std::string title;
    std::string action;
  };
  // The fonts (borrowed; none for no words) and colours of the points' words.
  struct LabelStyle {
    Kite::Font* title_font = nullptr;
    Kite::Font* action_font = nullptr;
    Kite::Color color;
    Kite::Color active_color;
  };

  // One location's point: its picture stretched to the picture's box at the left, its words
  // beside it.
  class PointControl : public MapSpotControl {
   public:
    // The parent, scroller and picture are borrowed; sized to the picture
    // (kPointImages + key, which must exist) and the words.
    PointControl(kite::Control* parent, MapScroller& scroller, SelectFunction on_select, const std::string& name,
                 const std::string& key, const math::Point2<int>& map_point, boost::function<void()> on_enter,
                 boost::function<void()> on_leave, Label label, const LabelStyle& style);

    const std::string& location() const { return name_; }
    const math::Point2<int>& map_point() const { return map_point_; }
    Kite::Image* image() const { return image_; }
    const Label& label() const { return label_; }
    // The picture's box at the point's left; the words take the rest of the point.
    const math::Dimensions2<int>& picture_size() const { return picture_; }
    // The picture as large as it is, or shrunk to `height` keeping its proportions (width
    // rounded) when it is taller; the words beside it.
    void fit(int height);

    void draw(Kite::Graphics* g) override;

   protected:
    // Glides the map to the location, then the enter function.
    void on_enter() override;
    void on_leave() override;
    // The select function with the location's name.
    void on_press() override;

   private:
    MapScroller& scroller_;
    SelectFunction on_select_;
    boost::function<void()> on_enter_;
    boost::function<void()> on_leave_;
    // The words' width, 0 without words or without a font to write them.
    int label_width_() const;

    std::string name_;
    math::Point2<int> map_point_;
    Kite::Image* image_;  // the skin's
    Label label_;
    LabelStyle style_;
    math::Dimensions2<int> picture_;
  };

  // Throws as the skin does when the bar's picture is missing.
  MapNavigatorControl(const std::string& path, MapScroller& scroller, SelectFunction on_select, const GameStat& stat);
  ~MapNavigatorControl() override;

  // Replaces an earlier point of the name, then lays every point out again.
  void add_point(const std::string& name, const std::string& key, const math::Point2<int>& map_point,
                 boost::function<void()> on_enter, boost::function<void()> on_leave, Label label = Label());
  // None for an unknown name.
  PointControl* point(const std::string& name) const;
  const kite::StringSpot& points_text() const { return points_text_; }
  kite::Control& points_tooltip_area() { return tooltip_area_; }

  // Remakes the points text when the points changed, then the bar and the text.
  void draw(Kite::Graphics* g) override;

 private:
  void layout_();
  void set_up_points_text_();
  void show_points_(int32_t points);

  std::string path_;
  MapScroller& scroller_;
  SelectFunction on_select_;
  const GameStat& stat_;
  std::map<std::string, boost::shared_ptr<PointControl>> points_;
  LabelStyle label_style_;
  Kite::Image* bar_;  // the skin's
  Kite::Image* plate_;  // the skin's: under the row of places, drawn only while it has one
  math::Point2<int> area_position_;
  math::Dimensions2<int> area_size_;
  kite::StringSpot points_text_;
  kite::Control tooltip_area_;
  int32_t shown_points_ = -1;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
