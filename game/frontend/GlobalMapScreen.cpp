/*
 * Runs the adventure map as a hub between screens: on_entered may push the next screen, pop the
 * map, or rebuild its spots from the game's progress. The spots' map positions are kept in vectors
 * parallel to the controls, and scroll_to turns them into screen positions. A press on a spot or a
 * navigator point leads to start_location. What has to wait is carried by update: the pending
 * start, the hint, the finished level's fading picture and the notice of a new mode.
 */
#include "game/frontend/GlobalMapScreen.h"

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticImage.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "framework/graphics/Image.h"
#include "game/frontend/AdventureCompleteScreen.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/DelayedHint.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/User.h"
#include "game/rules/Game.h"
#include "game/rules/LevelsDescription.h"
#include "game/view/FadeImageControl.h"
#include "game/view/LocationControl.h"
#include "game/view/MapNavigatorControl.h"
#include "game/view/MapSpotControl.h"
#include "game/view/MenuButton.h"

namespace dravo {
namespace vindels {
namespace {

using Point = math::Point2<int>;
using Size = math::Dimensions2<int>;

const char kName[] = "root/global_map";
const char kFirstView[] = "root/global_map/locations/fairy_wood";

std::string under_name(const std::string& word) { return std::string(kName) + "/" + word; }

std::string locations_prefix() { return under_name("locations/"); }

Point centre_of(const Point& at, const Size& size) { return Point(at.x + size.width / 2, at.y + size.height / 2); }

}  // namespace

GlobalMapScreen::GlobalMapScreen(GameContext& context)
    : MapScreen(context.app().screens(), kName),
      context_(context),
      view_centre_(size().width / 2, size().height / 2),
      step_(step_seconds_by_product(context.app())),
      scroller_(*this),
      fade_in_(*this, context.app(), kFadeInSeconds),
      menu_button_(new MenuButton(&control(), under_name("menu_button"))),
      hint_(new DelayedHint(context.app(), kFirstHintSeconds, [this] { return make_locations_hint(); })) {
  menu_button_->set_press_callback([this] { open_menu(); });
  const kite::Skin& skin = *kite::Skin::instance();
  Kite::Image* map = skin.image(under_name("bkg"));
  background_.set_image(map);
  background_.set_size(Size(map->mWidth, map->mHeight));
  location_layer_.set_position(Point(0, 0));
  location_layer_.set_size(size());
  control().add_child(location_layer_);
  control().add_child(highlight_);
  const Point first = skin.position(kFirstView);
  Kite::Image* first_image = skin.image(kFirstView);
  // Needs the background's size set above, since the clamp reads it. No spots exist yet, so only
  // the picture moves.
  scroll_to(Point(first.x + first_image->mWidth / 2, first.y + first_image->mHeight / 2));
}

GlobalMapScreen::~GlobalMapScreen() {
  // The spots go while the layer they were made on is still attached; then the two member controls
  // are taken off the screen's control.
  clear_locations_();
  highlight_.detach();
  location_layer_.detach();
}

void GlobalMapScreen::clear_locations_() {
  // The highlighter was given references to the spots and the icon maps are keyed by their
  // addresses, so these are emptied before open_ lets the spots go.
  highlight_.highlighter().clear();
  talk_icons_.clear();
  level_icons_.clear();
  open_.clear();
  open_positions_.clear();
  covers_.clear();
  others_.clear();
  other_positions_.clear();
}

void GlobalMapScreen::rebuild() {
  Game& game = *context_.game();
  // The old bar's point callbacks hold raw pointers to spots, so the bar goes before
  // clear_locations_ releases them.
  navigator_.reset();
  navigator_.reset(new MapNavigatorControl(
      under_name("map_navigator"), scroller_, [this](const std::string& name) { start_location(name); },
      game.game_stat()));
  // The bar along the foot of the screen hides what lies under it: a place reaching under the
  // bar answers only above it.
  const int bar_top = navigator_->position().y;
  // With a screen 600 high and the bar at 540 the layer is 540 high; a bar position of 0, or one
  // at or past the foot, leaves the full 600.
  location_layer_.set_size(Size(size().width, bar_top > 0 && bar_top < size().height ? bar_top : size().height));
  clear_locations_();
  const kite::Skin& skin = *kite::Skin::instance();
  Kite::Image* talk_icon = skin.image("root/talk_icon");
  Kite::Image* level_icon = skin.image("root/level_icon");
  for (const auto& entry : game.levels_description().locations()) {
    if (game.is_location_open(entry.first)) {
      add_open_location_(entry.second, talk_icon, level_icon);
    } else {
      add_other_location_(entry.second);
    }
  }
  // Spots still stand at their unscrolled map positions here. The callers in this class follow
  // with scroll_to(view_centre_), which puts them and their icons in place on the screen.
  if (open_.size() == 1) scroller_.scroll_to(location_centre_(0));
  control().add_child(*navigator_);
}

void GlobalMapScreen::add_open_location_(const LocationRecord& record, Kite::Image* talk_icon,
                                         Kite::Image* level_icon) {
  Game& game = *context_.game();
  // A copy, because the press callback below captures it and outlives this call.
  const std::string name = record.name;
  boost::shared_ptr<LocationControl> location(new LocationControl(
      &location_layer_, record.map, locations_prefix() + record.map, [this, name] { start_location(name); }));
  LocationControl* spot = location.get();
  const int32_t levels = game.levels_description().level_count(name);
  navigator_->add_point(
      name, record.map, centre_of(spot->position(), spot->size()), [spot] { spot->set_shown(true); },
      [spot] { spot->set_shown(false); }, point_label_(record, levels));
  open_.push_back(location);
  // The cover is a plain control with the spot's rectangle, added to the screen itself rather than
  // to the layer, that gives the hand cursor. It shares the spot's index, so scroll_to can move
  // both together.
  boost::shared_ptr<kite::Control> cover(new kite::Control());
  cover->set_position(spot->position());
  cover->set_size(spot->size());
  cover->set_hand_cursor(true);
  control().add_child(*cover);
  covers_.push_back(cover);
  open_positions_.push_back(spot->position());
  highlight_.highlighter().add_control(*spot);
  // A place with 5 levels and 2 passed gets 3 level icons; one without levels gets a single talk
  // icon. With every level passed the row is empty, which place_icons_ accepts.
  const int32_t icons = levels == 0 ? 1 : levels - game.levels_passed(name);
  Icons& row = (levels == 0 ? talk_icons_ : level_icons_)[spot];
  for (int32_t i = 0; i < icons; ++i) {
    boost::shared_ptr<kite::StaticImage> icon(new kite::StaticImage(&control()));
    icon->set_image(levels == 0 ? talk_icon : level_icon);
    row.push_back(icon);
  }
}

// The bar says what a press on the point does: the place's name over its next level, or over
// its story for a place without levels.
MapNavigatorControl::Label GlobalMapScreen::point_label_(const LocationRecord& record, int32_t levels) const {
  const kite::Skin& skin = *kite::Skin::instance();
  MapNavigatorControl::Label label;
  label.title = skin_text(MapSpotControl::kTooltipTexts + record.map);
  if (levels == 0) {
    label.action = skin_text(std::string(kName) + "/@hear_story");
    return label;
  }
  TextSubstitutions variables;
  // The count passed is also the zero-based index of the next level, so the number shown is one
  // more: with 2 of 5 passed, %level% is 3 and %levels% is 5.
  variables.set_int("%level%", context_.game()->levels_passed(record.name) + 1);
  variables.set_int("%levels%", levels);
  label.action = skin.format_text(std::string(kName) + "/@play_level", variables);
  return label;
}

void GlobalMapScreen::add_other_location_(const LocationRecord& record) {
  const std::string key = locations_prefix() + record.map;
  Kite::Image* image = kite::Skin::instance()->find_image(key);
  // A place without a picture in the skin gets no spot, and neither vector grows, so others_ and
  // other_positions_ stay in step.
  if (!image) return;
  boost::shared_ptr<kite::Control> spot(new kite::Control(&location_layer_, key));
  spot->set_size(Size(image->mWidth, image->mHeight));
  boost::shared_ptr<kite::TextTooltip> tooltip = kite::TextTooltip::create("root/tooltips/tooltip");
  tooltip->set_text(skin_text("root/locations/tooltips/@" + record.map));
  spot->set_tooltip(tooltip);
  others_.push_back(spot);
  other_positions_.push_back(spot->position());
}

Point GlobalMapScreen::location_centre_(size_t index) const {
  // Uses the stored map position, not the control's own, which scroll_to overwrites with a screen
  // position.
  return centre_of(open_positions_[index], open_[index]->size());
}

void GlobalMapScreen::clamp_view_centre(Point& p) const {
  const Size screen = size();
  const Size map = background_.size();
  // For a screen of 800x600 over a map of 2000x1500 the centre stays within 400 to 1600 across and
  // 300 to 1200 down.
  if (p.x < screen.width / 2) p.x = screen.width / 2;
  if (p.y < screen.height / 2) p.y = screen.height / 2;
  if (p.x > map.width - screen.width / 2) p.x = map.width - screen.width / 2;
  if (p.y > map.height - screen.height / 2) p.y = map.height - screen.height / 2;
}

void GlobalMapScreen::scroll_to(const Point& point) {
  view_centre_ = point;
  clamp_view_centre(view_centre_);
  const Size screen = size();
  // The screen position of the map's top left corner. On an 800x600 screen a centre of (1000, 700)
  // gives (-600, -400), so a spot at map point (1100, 750) lands at (500, 350).
  const Point origin(screen.width / 2 - view_centre_.x, screen.height / 2 - view_centre_.y);
  for (size_t i = 0; i < open_.size(); ++i) {
    const Point at(origin.x + open_positions_[i].x, origin.y + open_positions_[i].y);
    open_[i]->set_position(at);
    covers_[i]->set_position(at);
  }
  for (size_t i = 0; i < others_.size(); ++i) {
    others_[i]->set_position(Point(origin.x + other_positions_[i].x, origin.y + other_positions_[i].y));
  }
  // Comes after the spots have moved, because place_icons_ reads their current screen positions.
  for (const auto* icons : {&talk_icons_, &level_icons_}) {
    for (const auto& entry : *icons) place_icons_(*entry.first, entry.second);
  }
  background_.set_position(origin);
  control().request_redraw();
}

// A row of icons as wide as the first, centred under the spot and standing on its bottom edge.
void GlobalMapScreen::place_icons_(const LocationControl& location, const Icons& icons) const {
  if (icons.empty()) return;
  const Size icon = icons.front()->size();
  const Point at = location.position();
  const Size spot = location.size();
  const int count = static_cast<int>(icons.size());
  // A spot at x 100 and 80 wide with three icons of 20 starts the row at 100 + 40 - 30 = 110, so
  // the icons stand at 110, 130 and 150.
  const int x0 = at.x + spot.width / 2 - count * icon.width / 2;
  const int y = at.y + spot.height - icon.height;
  for (int i = 0; i < count; ++i) icons[i]->set_position(Point(x0 + i * icon.width, y));
}

std::vector<kite::StaticImage*> GlobalMapScreen::icons_of(const LocationControl& location) const {
  std::vector<kite::StaticImage*> found;
  for (const auto* icons : {&talk_icons_, &level_icons_}) {
    const auto it = icons->find(&location);
    if (it == icons->end()) continue;
    for (const auto& icon : it->second) found.push_back(icon.get());
  }
  return found;
}

void GlobalMapScreen::start_location(const std::string& name) {
  // Two presses in one moment would start the location twice (a talk location's prizes paid
  // twice): the first wins until the map is entered again.
  if (started_) return;
  // A notice still waiting for a level's picture to fade goes up now: the start could end the
  // visit (a level the player leaves from, a story) before the map is alone on top again.
  if (!enabled_mode_.empty()) {
    // Returns with started_ still false, so the press is spent on the notice and a later one can
    // start the place.
    push_mode_message_();
    return;
  }
  started_ = true;
  // A start takes the place of the pending one.
  pending_start_ = false;
  pending_location_.clear();
  last_started_ = name;
  Game& game = *context_.game();
  const int32_t levels = game.levels_description().level_count(name);
  if (levels == 0) {
    // Completed before the introduction is built, so levels_passed below gives the count as the
    // completion left it.
    game.complete_location(name);
    // Emptied first so that the old screen is destroyed before the new one is constructed; a plain
    // reset with a new object would build the second while the first still lives. The other
    // screens here are replaced the same way.
    intro_.reset();
    intro_.reset(new StartLocationScreen(context_, name, game.levels_passed(name), read_dialogs_));
    screen_system().request_push_modal_screen(*intro_);
    return;
  }
  // The number of levels passed serves as the index of the next one: after 2 passed, index 2 asks
  // for the third level.
  if (!game.make_level_current(name, game.levels_passed(name))) {
    // The map stays open for another choice, and the player learns why nothing happened.
    started_ = false;
    tell_not_started_(name);
    return;
  }
  push_play_screen_();
}

void GlobalMapScreen::tell_not_started_(const std::string& name) {
  const kite::Skin& skin = *kite::Skin::instance();
  const std::string title =
      std::string(MapSpotControl::kTooltipTexts) + context_.game()->levels_description().location(name).map;
  TextSubstitutions variables;
  // Falls back to the location's own name when the skin has no title for its map id.
  variables.set("%name%", skin.has_text(title) ? skin.text(title).c_str() : name.c_str());
  not_started_.reset();
  not_started_.reset(new MessageScreen(context_.app(), MessageScreen::ok_only,
                                       skin.format_text("root/location_not_started/@text", variables), {}));
  screen_system().request_push_modal_screen(*not_started_);
}

void GlobalMapScreen::push_play_screen_() {
  play_.reset();
  play_.reset(new GameScreen(context_));
  // The zoom belongs to the play screen, so it is set up after that screen is made and before its
  // push is requested.
  prepare_zoom_();
  screen_system().request_push_screen(*play_);
}

void GlobalMapScreen::prepare_zoom_() {
  Game& game = *context_.game();
  // last_started_ stays empty until a start on this map, so a continued game's play screen is
  // pushed without these zoom settings.
  if (game.score_table_name() != kAdventure || last_started_.empty()) return;
  AdventureStartLevelPushScreenEffect& zoom = play_->level_start_effect();
  const Size screen = size();
  zoom.set_source_image(background_.image());
  zoom.set_zoom(kZoom);
  // The middle of the screen is the focus unless the loop below finds the started place among the
  // open spots.
  zoom.set_focus_point(screen.width / 2, screen.height / 2);
  // Read before the scroll_to below moves the picture, so the effect gets the view as it was. A
  // picture at (-600, -400) gives an origin of (600, 400).
  zoom.set_view_origin(-background_.position().x, -background_.position().y);
  const std::string& map_id = game.levels_description().location(last_started_).map;
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i]->id() != map_id) continue;
    const Point centre = location_centre_(i);
    zoom.set_focus_point(centre.x, centre.y);
    scroll_to(centre);
    return;
  }
}

void GlobalMapScreen::open_menu() {
  game_menu_.reset();
  // The menu is kept after it is popped, since the next entry asks it whether the exit was chosen.
  game_menu_.reset(new GameMenuScreen(context_));
  game_menu_->remove_restart();
  screen_system().request_push_modal_screen(*game_menu_);
}

boost::shared_ptr<kite::Control> GlobalMapScreen::make_locations_hint() {
  // The first balloon made ends the short first delay; the constructor's value is not used again.
  hint_->set_delay(kNextHintSeconds);
  boost::shared_ptr<kite::TextTooltip> balloon = kite::TextTooltip::create("root/tooltips/baloon");
  balloon->set_max_width(kHintWidth);
  balloon->set_text(skin_text("root/tooltips/@global_map_show_locations_hint"));
  const Point tip = kite::Skin::instance()->position(under_name("locations_hint_baloon"));
  // Puts the balloon's bottom edge at the tip and its right edge past it by the left padding. With
  // a tip at (700, 100), padding 20 and a size of 300x80 it stands at (420, 20).
  balloon->set_position(
      Point(tip.x + balloon->paddings().left - balloon->size().width, tip.y - balloon->size().height));
  return balloon;
}

bool GlobalMapScreen::unlocks_survival_() const {
  Game* game = context_.game();
  const boost::shared_ptr<User> user = context_.current_user();
  // The game and the user are tested first because either may be missing on an entry, and the
  // later terms use them. Once survival is allowed for the user this stays false, so the mode is
  // enabled just once.
  return game && user && game->name() == kAdventure &&
         game->levels_description().survival_enable_time() < context_.app().play_time_seconds() &&
         !is_survival_allowed(*user) && pending_location_.empty() && !context_.exit_game_requested();
}

void GlobalMapScreen::on_entered() {
  BasicScreen::on_entered();
  started_ = false;
  not_started_.reset();
  if (unlocks_survival_()) context_.enable_mode(kSurvival);
  mode_message_.reset();
  // This screen is kept only from the push at the adventure's end, so finding it on an entry means
  // it has been shown and the map can close.
  if (complete_) {
    complete_.reset();
    // The score ends the game, whose points the navigator shows: the map still draws once
    // before its pop.
    navigator_.reset();
    context_.submit_high_score();
    screen_system().request_pop_screen();
    return;
  }
  // Read before game_menu_ is reset further down. When the notice goes first, the menu is left in
  // place, so the entry after it finds the exit still chosen.
  const bool leaving = game_menu_ && game_menu_->exit_chosen();
  // A newly opened mode is told before whatever this entry leads to, the next entry going on
  // from there. Only a finished level's picture holds the notice back, and only while the map
  // stays: the update shows it once the picture has faded.
  // (The play screen that asked to leave the game pops the map itself.)
  if (!enabled_mode_.empty() && context_.has_game() && !context_.exit_game_requested() &&
      (leaving || (!play_ && !parting_image_ && !fade_image_))) {
    push_mode_message_();
    return;
  }
  if (leaving) {
    context_.set_exit_game_requested(true);
    screen_system().request_pop_screen();
    return;
  }
  if (!context_.has_game() || context_.exit_game_requested()) return;
  // Has to run before intro_ is reset, as an introduction just shown keeps the map visible even
  // with a level current. Otherwise a current level hides the map. While the fade-in runs the
  // visibility is left alone.
  if (!fade_in_.is_running()) set_visible(!context_.current_level() || intro_);
  if (play_) {
    // The picture is taken from the play screen before that screen is deleted; show_parting_image_
    // fades it out over the map.
    parting_image_ = play_->final_snapshot();
    play_.reset();
  }
  intro_.reset();
  game_menu_.reset();
  rebuild();
  scroll_to(view_centre_);
  // An adventure with no open place either opens queued ones and goes on below, or stops here with
  // its last screen or a waiting notice.
  if (open_.empty() && context_.game()->name() == kAdventure && !open_queued_locations_()) return;
  if (context_.current_level()) {
    push_play_screen_();
  } else if (!pending_location_.empty()) {
    // Only marked here; update makes the start once the fade-in has stopped.
    pending_start_ = true;
  }
}

bool GlobalMapScreen::open_queued_locations_() {
  if (!context_.game()->open_pending_locations()) {
    // The notice of a mode opened on this visit goes first; the entry after it ends the
    // adventure.
    if (!enabled_mode_.empty()) return false;
    complete_.reset(new AdventureCompleteScreen(context_));
    screen_system().request_push_modal_screen(*complete_);
    return false;
  }
  // The spots were built before the queued places opened, so they are made again from the new
  // progress.
  rebuild();
  scroll_to(view_centre_);
  return true;
}

void GlobalMapScreen::on_left() {
  hint_->hide();
  // The open spots are added again by the rebuild of a later entry.
  highlight_.highlighter().clear();
}

void GlobalMapScreen::update() {
  BasicScreen::update();
  if (pending_start_ && !fade_in_.is_running()) {
    // A copy is passed because start_location clears pending_location_ and reads its name
    // afterwards; a reference to the member would turn empty halfway through.
    start_location(std::string(pending_location_));
  }
  scroller_.update(step_);
  // The hint's time runs only while the map is on top, so time spent under another screen does not
  // count towards its delay.
  if (screen_system().top_screen() == this) hint_->update(step_);
  highlight_.highlighter().update(step_);
  // Comes before the notice, so the update that ends the fade can also show the message.
  show_parting_image_();
  show_mode_message_();
}

void GlobalMapScreen::show_mode_message_() {
  // Not over the level's fading picture, nor before a screen the map has asked for.
  if (enabled_mode_.empty() || parting_image_ || fade_image_ || fade_in_.is_running() || pending_start_ ||
      screen_system().top_screen() != this || !context_.has_game() || context_.current_level() || complete_)
    return;
  push_mode_message_();
}

void GlobalMapScreen::push_mode_message_() {
  mode_message_.reset();
  mode_message_.reset(new MessageScreen(context_.app(), MessageScreen::ok_only,
                                        skin_text("root/mode_enabled/@" + enabled_mode_), {}));
  screen_system().request_push_modal_screen(*mode_message_);
  // Cleared after the text key has been built from it; the empty name is what keeps the notice
  // from being shown twice.
  enabled_mode_.clear();
}

void GlobalMapScreen::show_parting_image_() {
  // A new picture replaces one still fading. Handing it over empties parting_image_, so the fade
  // is set up once and later updates only step it.
  if (parting_image_) {
    fade_image_.reset();
    fade_image_.reset(new FadeImageControl(&control(), parting_image_));
    fade_image_->set_alpha(1.0f);
    // Starting from full alpha, the negative speed makes the picture fade out.
    fade_image_->set_speed(-1.0f);
    parting_image_.reset();
  }
  if (!fade_image_) return;
  fade_image_->step(step_);
  if (fade_image_->is_done()) fade_image_.reset();
}

void GlobalMapScreen::start_push_effect() {
  // The spots are made and placed before the effect starts, so the map fades in with them instead
  // of as a bare picture.
  rebuild();
  scroll_to(view_centre_);
  BasicScreen::start_push_effect();
}

boost::shared_ptr<kite::PushScreenEffect> GlobalMapScreen::create_push_effect() {
  if (context_.current_level()) return boost::shared_ptr<kite::PushScreenEffect>();
  // The effect is a member of the map and is only lent here: on_entered and update ask it whether
  // it is still running.
  return borrow_effect(fade_in_);
}

}  // namespace vindels
}  // namespace dravo
