#pragma once
// The adventure map, "root/global_map": a picture larger than the window, scrolled so that the
// view centre (a map point) sits in the middle of the screen, with a spot for every location of
// the game. Open locations sparkle, carry a level icon per level still to play (a talk icon when
// they have none) and have a point on the navigator bar, which says beside it what a press does
// there ("root/global_map/@play_level" with %level% and %levels%, or "@hear_story" for a talk
// location, under the place's name); a click on either starts it: a location
// with levels makes its next level current and pushes the play screen with a zoom into the map,
// a talk location is completed at once and shows its introduction. The map's picture shows every
// place, finished or still ahead, where its spot lies: a place that is not open is a plain spot
// over its picture that names it as tooltip and takes no press.
//
// Every time the map is the top screen again it decides what comes next, in this order: survival
// unlocked by the playing time (never while a location waits to start or the player leaves the
// game), the end of the adventure (the adventure complete screen, then the high score and back
// to the main menu), leaving for the main menu after the game menu's exit, the play screen for a
// level already current (a continued game), or the pending location (a new adventure's first)
// once the map has faded in. A newly opened mode is told once, before any of these: back from a
// level, once the level's picture has faded, unless a click, the end of the adventure or the
// menu's exit brings it up sooner. Each entry allows one start: further clicks in the same
// moment are ignored until the map is entered again. The locations hint balloon shows 2 seconds
// after the map is first the top screen, then 10 seconds after each return, never while another
// screen covers it.
//
// In a survival game the map is only the base under the play screen and stays hidden.
//
// The game context owns the map; the map owns the screens it opens (play screen, introduction,
// game menu, adventure complete screen, mode message), each deleted when the map is entered
// again after it was popped, or with the map.
//
//   auto map = std::make_unique<GlobalMapScreen>(context);
//   map->set_pending_location("prehistory");
//   app.screens().request_push_screen(*map);
#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/ImageSpot.h"
#include "game/frontend/MapScreen.h"
#include "game/frontend/PushScreenEffects.h"
#include "game/frontend/StartLocationScreen.h"
#include "game/view/DrawHighlightLocationsControl.h"
#include "game/view/MapNavigatorControl.h"
#include "game/view/MapScroller.h"
#include "game/view/MapView.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class StaticImage;
}  // namespace kite

namespace vindels {

class AdventureCompleteScreen;
class DelayedHint;
class FadeImageControl;
class GameContext;
class GameMenuScreen;
class GameScreen;
class LocationControl;
struct LocationRecord;
class MenuButton;
class MessageScreen;

class GlobalMapScreen : public MapScreen, public MapView {
 public:
  using DrawHighlightLocationsControl = vindels::DrawHighlightLocationsControl;
  static constexpr float kFadeInSeconds = 0.75f;
  static constexpr float kFirstHintSeconds = 2.0f;
  static constexpr float kNextHintSeconds = 10.0f;
  static constexpr float kZoom = 2.5f;
  static constexpr int kHintWidth = 300;

  // The first view centres the location spot "fairy_wood" of the skin, which must exist, as
  // must the map picture "root/global_map/bkg" and the menu button's picture.
  explicit GlobalMapScreen(GameContext& context);
  ~GlobalMapScreen() override;

  // MapScreen.
  void set_pending_location(const std::string& location) override { pending_location_ = location; }
  void set_enabled_mode(const std::string& mode) override { enabled_mode_ = mode; }
  // MapScreen and MapView.
  math::Point2<int> view_centre() const override { return view_centre_; }
  // The view centre moves there (clamped) at once, with every spot, icon and the picture.
  void scroll_to(const math::Point2<int>& point) override;
  // Keeps the screen inside the map: the centre at least half a screen from the map's left and
  // top edges, then at most half a screen from its right and bottom edges (a map smaller than
  // the screen ends on the later rules).
  void clamp_view_centre(math::Point2<int>& point) const override;

  // A click on an open location, or its navigator point; nothing after the first start until
  // the map is entered again. Throws "Location not exist" for a name the game does not know.
  void start_location(const std::string& name);
  // Every spot, icon and the navigator made again from the game's progress.
  void rebuild();
  // The game menu without Restart, pushed modal (the menu button and Escape).
  void open_menu();
  // The locations hint's balloon; from now on the hint waits 10 seconds.
  boost::shared_ptr<kite::Control> make_locations_hint();

  void on_entered() override;
  void on_left() override;
  void update() override;
  void start_push_effect() override;
  void on_escape_key() override { open_menu(); }
  void draw(Kite::Graphics* g) override { background_.draw_spot(g); }
  // None while a level is current (the map is only passed through), else the fade-in.
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override;

  // What the map shows, for the tests.
  const std::vector<boost::shared_ptr<LocationControl>>& open_locations() const { return open_; }
  const std::vector<boost::shared_ptr<kite::Control>>& other_locations() const { return others_; }
  // The icons under an open location's spot; none for another control.
  std::vector<kite::StaticImage*> icons_of(const LocationControl& location) const;
  const kite::ImageSpot& background() const { return background_; }
  MapScroller& scroller() { return scroller_; }
  MapNavigatorControl* navigator() const { return navigator_.get(); }
  DrawHighlightLocationsControl& highlight() { return highlight_; }
  DelayedHint& locations_hint() const { return *hint_; }
  const ReadDialogs& read_dialogs() const { return read_dialogs_; }
  GameScreen* play_screen() const { return play_.get(); }
  StartLocationScreen* introduction() const { return intro_.get(); }
  GameMenuScreen* game_menu() const { return game_menu_.get(); }
  AdventureCompleteScreen* adventure_complete() const { return complete_.get(); }
  MessageScreen* mode_message() const { return mode_message_.get(); }
  // What the player is told when a location's level cannot be made; null once the map is back.
  MessageScreen* not_started_message() const { return not_started_.get(); }
  FadeImageControl* fade_image() const { return fade_image_.get(); }

 private:
  using Icons = std::vector<boost::shared_ptr<kite::StaticImage>>;

  void add_open_location_(const LocationRecord& record, Kite::Image* talk_icon, Kite::Image* level_icon);
  void add_other_location_(const LocationRecord& record);
  MapNavigatorControl::Label point_label_(const LocationRecord& record, int32_t levels) const;
  void clear_locations_();
  void place_icons_(const LocationControl& location, const Icons& icons) const;
  // The map centre of an open location's spot.
  math::Point2<int> location_centre_(size_t index) const;
  void push_play_screen_();
  void tell_not_started_(const std::string& name);
  void prepare_zoom_();
  bool unlocks_survival_() const;
  // Step 11 of an entry: false when the adventure is over and its last screen is pushed.
  bool open_queued_locations_();
  void show_parting_image_();
  // The notice of a newly opened mode, once the map stands alone on top: the finished level's
  // picture has faded out and no screen is on its way.
  void show_mode_message_();
  void push_mode_message_();

  GameContext& context_;
  math::Point2<int> view_centre_;
  std::string pending_location_;
  bool pending_start_ = false;
  float step_;
  std::vector<boost::shared_ptr<LocationControl>> open_;
  std::vector<math::Point2<int>> open_positions_;
  std::vector<boost::shared_ptr<kite::Control>> covers_;
  std::vector<boost::shared_ptr<kite::Control>> others_;
  std::vector<math::Point2<int>> other_positions_;
  std::map<const LocationControl*, Icons> talk_icons_;
  std::map<const LocationControl*, Icons> level_icons_;
  std::unique_ptr<GameScreen> play_;
  std::unique_ptr<StartLocationScreen> intro_;
  std::unique_ptr<GameMenuScreen> game_menu_;
  std::unique_ptr<AdventureCompleteScreen> complete_;
  std::unique_ptr<MessageScreen> mode_message_;
  std::unique_ptr<MessageScreen> not_started_;
  std::string enabled_mode_;
  kite::ImageSpot background_;
  MapScroller scroller_;
  std::unique_ptr<MapNavigatorControl> navigator_;
  NonModalFaderPushScreenEffect fade_in_;
  std::unique_ptr<MenuButton> menu_button_;
  std::unique_ptr<DelayedHint> hint_;
  ReadDialogs read_dialogs_;
  // The places' controls; it ends at the navigator's bar.
  kite::Control location_layer_;
  std::string last_started_;
  DrawHighlightLocationsControl highlight_;
  boost::shared_ptr<Kite::Image> parting_image_;
  std::unique_ptr<FadeImageControl> fade_image_;
  // Set by a start, cleared by the next entry: one start per entry.
  bool started_ = false;
};

}  // namespace vindels
}  // namespace dravo
