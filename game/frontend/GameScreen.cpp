/*
 * Drives one level from attaching to leaving. The constructor registers the screen with the
 * context and hooks the level's controls, callbacks and layers to it; update() then passes fixed
 * steps through play_step() to the game, the check for the end and the tutorial request. The flags
 * active_, paused_ and level_over_ decide how far a step gets; the dialog and end-of-play methods
 * set them, and on_entered() resumes play. The level is looked up through the context at each use,
 * because a restart replaces it.
 */
#include "game/frontend/GameScreen.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/FadedDrawing.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/PauseScreen.h"
#include "game/frontend/ScreenSlot.h"
#include "game/frontend/PlayPresentation.h"
#include "game/rules/Level.h"
#include "game/view/AppWindow.h"
#include "game/view/BalloonDismisser.h"
#include "game/view/BalloonPlacement.h"
#include "game/view/FloatStringsControl.h"
#include "game/view/FlyVindelsEffectLayer.h"
#include "game/view/MenuButton.h"
#include "game/view/PlayLevelView.h"
#include "game/view/PressAnyKeyToContinueControl.h"
#include "game/view/TooltipWithDagger.h"
#include "platform/sdl/Keys.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/game";
constexpr int32_t kBalloonMargin = 15;
constexpr int32_t kCheatMoney = 100;

}  // namespace

kite::EventResult GameScreen::InputHandler::wants(kite::events::Event& event) {
  return dynamic_cast<kite::events::KeyboardEvent*>(&event) != nullptr;
}

kite::EventResult GameScreen::InputHandler::handle(kite::events::Event& event) {
  if (const auto* key = dynamic_cast<const kite::KeyPressEvent*>(&event)) screen_.on_key(*key);
  return false;
}

void GameScreen::on_key(const kite::KeyPressEvent& key) {
  const bool ctrl = key.is_key_down(w32::VK_CONTROL);
  if (cheats_enabled()) {
    // The keys only set a flag here; check_end() reads it within a play step, so the level does
    // not end in the middle of event handling.
    if (key.key() == w32::VK_F11) (ctrl ? lose_now_ : win_now_) = true;
    if (key.key() == 'G' && context_.has_game()) context_.game()->game_stat().add_money(ctrl ? -kCheatMoney : kCheatMoney);
  }
  if (key.key() == w32::VK_SPACE) pause_if_timed();
}

GameScreen::GameScreen(GameContext& context)
    : BasicScreen(context.app().screens(), kName),
      context_(context),
      decor_(kite::Skin::instance()->image(std::string(kName) + "/decor")),
      dt_(step_seconds(context.app())),
      input_(new InputHandler(&control(), *this)),
      zoom_(*this, context.app()),
      cross_fade_(*this, context.app(), kCrossFadeSeconds),
      warnings_(control()) {
  if (context.has_game()) {
    local_bonus_tutorial_.reset(new LocalBonusTutorial(*context.game(), *this));
    // The game gets a bare pointer to the tutorial, which the destructor takes back before the
    // member is freed.
    context.game()->events().add_listener(local_bonus_tutorial_.get());
  }
  // The level's view puts its controls on the registered screen's root.
  context.register_game_screen(this);
  attach_level();
}

// Undoes what others hold of this screen before its members go: the listener, the level's controls
// and the deferred call, which captures this. The registration is cleared only if it still names
// this screen, so another screen's stays.
GameScreen::~GameScreen() {
  if (context_.has_game()) {
    Game& game = *context_.game();
    game.events().remove_listener(local_bonus_tutorial_.get());
    if (Level* current = game.level()) current->detach_controls();
  }
  context_.app().set_deferred_call(nullptr);
  if (context_.game_screen() == this) context_.register_game_screen(nullptr);
  close_modal_screens();
}

Level* GameScreen::level() const { return context_.current_level(); }

// Null without a level, and also when the level's view is of another type, so callers test the
// result.
PlayLevelView* GameScreen::level_view() const {
  Level* current = level();
  return current ? dynamic_cast<PlayLevelView*>(&current->view()) : nullptr;
}

// Used by the constructor and again by restart_level(), so it replaces the background, the menu
// button and the layers of the level before. Without a level only the deferred call is set.
void GameScreen::attach_level() {
  if (Level* current = level()) {
    background_ = kite::Skin::instance()->find_image(std::string(kName) + "/background/" + current->record().background);
    current->attach_controls();
    if (PlayLevelView* view = level_view()) {
      view->set_before_move([this](const PositionList& positions) { return confirm_ill_rotation(positions); });
    }
    menu_button_.reset(new MenuButton(&control(), std::string(kName) + "/menu_button"));
    menu_button_->set_press_callback([this] { open_game_menu(); });
    open_layers(current);
  }
  context_.app().set_deferred_call([this] { pause_if_timed(); });
}

// The view is lent the fly layer before the visualizers attach, because whether anything was put
// on the layer can be told only afterwards.
void GameScreen::open_layers(Level* current) {
  PlayLevelView* view = level_view();
  fly_layer_.reset(new FlyVindelsEffectLayer(&control()));
  if (view) view->set_fly_layer(fly_layer_.get());
  current->attach_visualizers();
  if (fly_layer_->is_empty()) {
    // The view holds a bare pointer, so it is cleared before the layer is deleted.
    if (view) view->set_fly_layer(nullptr);
    fly_layer_.reset();
  }
  float_strings_.reset();
  const boost::shared_ptr<FloatStringForSubmitController> strings =
      view ? view->float_strings() : boost::shared_ptr<FloatStringForSubmitController>();
  if (!strings) return;
  float_strings_.reset(new FloatStringsControl(&control(), strings));
}

// Takes the layer away from the view first, for the same reason as in open_layers().
void GameScreen::close_layers() {
  if (PlayLevelView* view = level_view()) view->set_fly_layer(nullptr);
  float_strings_.reset();
  fly_layer_.reset();
}

void GameScreen::enable_menu_button(bool enable) {
  if (menu_button_) menu_button_->button().set_enabled(enable);
}

std::string GameScreen::text(const std::string& key) const { return kite::Skin::instance()->text(key); }

void GameScreen::show_balloon(const std::string& text, ScreenBox about, boost::function<void()> closed) {
  // At most one balloon stands at a time; a new one replaces the old.
  drop_balloon();
  balloon_ = make_tooltip_with_dagger(text, closed);
  kite::Tooltip& tooltip = *balloon_->tooltip;
  control().add_child(tooltip);
  // Aims at the middle of the box: one from 100 to 180 across and 40 to 80 down gives the point
  // (140, 60). The position found here is only the start for place_beside() below.
  place_tooltip_control(tooltip, (about.left + about.right) / 2, (about.top + about.bottom) / 2, kBalloonMargin);
  const math::Dimensions2<int> window = app_window_size();
  // Beside what it explains, and never over the panel that tells the level's goal.
  std::vector<ScreenBox> clear_of{about};
  if (PlayLevelView* view = level_view()) {
    const std::vector<ScreenBox> goals = view->goal_boxes();
    clear_of.insert(clear_of.end(), goals.begin(), goals.end());
  }
  tooltip.set_position(place_beside(tooltip.position(), tooltip.size(), clear_of, {window.width, window.height}));
  // Above the buyers' balloons too, which are the widget manager's own.
  balloon_dismisser_.reset(new BalloonDismisser(context_.app().mWidgetManager.get(), closed));
  balloon_dismisser_->leave_presses_to(&tooltip);
}

void GameScreen::drop_balloon() {
  // The dismisser goes first, since it was given a pointer to the balloon's tooltip.
  balloon_dismisser_.reset();
  balloon_.reset();
}

bool GameScreen::may_show_balloon() const {
  const Game* game = context_.game();
  return active_ && !paused_ && !tutorial_ && !winning_ && !losing_ && !level_over_ && game && !game->in_tutorial() &&
         screen_system().top_screen() == this;
}

void GameScreen::enable_selection(bool enable) {
  if (PlayLevelView* view = level_view()) view->enable_selection(enable);
}

bool GameScreen::tutorial_shown(const std::string& identifier) const {
  return player_saw_tutorial(context_, identifier);
}

void GameScreen::mark_tutorial_shown(const std::string& identifier) { note_tutorial_seen(context_, identifier); }

void GameScreen::update() {
  BasicScreen::update();
  collect_left_screens();
  // Runs before the early return below, so the tutorial is still updated while its own balloon
  // holds up the play. Whether a balloon is up is asked afterwards, as this call may change it.
  if (local_bonus_tutorial_ && context_.has_game()) local_bonus_tutorial_->update();
  const bool balloon_up = local_bonus_tutorial_ && local_bonus_tutorial_->is_showing();
  if (!active_ || paused_ || !control().is_visible() || balloon_up) return;
  slide_menu_and_decor();
  // While the question after a loss is open the level stands still, though the slide and the fade
  // above may go on.
  if (!level_failed_) play_step();
}

void GameScreen::slide_menu_and_decor() {
  if (decor_fading_) {
    // The alpha falls by dt_ a step, so a full fade takes one second of steps: about 50 with a dt_
    // of 0.02.
    decor_alpha_ -= dt_;
    if (decor_alpha_ <= 0) {
      decor_alpha_ = 0;
      decor_fading_ = false;
    }
    // The frame lies over the whole screen.
    control().request_redraw();
  }
  if (menu_sliding_ && menu_button_) {
    math::Point2<int> at = menu_button_->position();
    // Moves by a fixed number of pixels a step: from x = 600 in a window 800 wide, the button is
    // out after 20 steps. A lost level's question waits in check_end() until both this slide and
    // the fade are over.
    at.x += kMenuSlideStep;
    menu_button_->set_position(at);
    if (at.x >= context_.app().mWidth) menu_sliding_ = false;
  }
}

void GameScreen::play_step() {
  if (context_.has_game()) context_.game()->update(dt_);
  if (press_any_key_) {
    press_any_key_->update(dt_);
    if (press_any_key_->was_pressed()) {
      // The picture must come before advance_after_win(), which detaches the level's controls and
      // clears the level. That call also sets active_ to false, so later updates play no further
      // step.
      take_final_snapshot();
      press_any_key_.reset();
      advance_after_win();
      screen_system().request_pop_screen();
    }
  }
  // Once the level is over only the game's own update and the prompt above still run.
  if (level_over_) return;
  check_end();
  // Looked up after check_end(), which clears the current level when a survival game is lost.
  if (Level* current = level()) {
    // Once for each attached level; restart_level() resets the flag.
    if (!arrival_sound_played_) {
      arrival_sound_played_ = true;
      current->play_board_arrive();
    }
    // One balloon at a time: a local bonus's, which the board's events may just have opened,
    // goes first. A level that has ended, won or lost, has nothing left to teach.
    const bool balloon_up = local_bonus_tutorial_ && local_bonus_tutorial_->is_showing();
    if (!tutorial_ && !current->is_finished() && !balloon_up) ask_for_tutorial();
  }
  warnings_.update(dt_);
}

void GameScreen::ask_for_tutorial() {
  const FrontEnd& front_end = context_.front_end();
  TutorialRequest request;
  // The factory is tested first, so the level is not asked for a tutorial that could not be shown.
  // The caller has made sure that there is a level.
  if (!front_end.make_tutorial_screen || !level()->tutorial_to_show(request)) return;
  // While tutorial_ is set, no other tutorial is asked for and the level does not end by itself;
  // on_entered() clears it.
  tutorial_ = front_end.make_tutorial_screen(context_, request);
  if (tutorial_) screen_system().request_push_modal_screen(*tutorial_);
}

// Paints from back to front: background, shots, decor. The decor is drawn plainly at full alpha,
// blended during the fade and left out at zero.
void GameScreen::draw(Kite::Graphics* g) {
  if (background_) g->DrawImage(background_, 0, 0);
  if (!level_failed_) {
    if (PlayLevelView* view = level_view()) view->draw_shots(*g);
  }
  if (decor_alpha_ >= 1.0f) {
    g->DrawImage(decor_, 0, 0);
  } else if (decor_alpha_ > 0) {
    draw_faded(g, decor_, 0, 0, alpha_of(decor_alpha_));
  }
}

boost::shared_ptr<kite::PushScreenEffect> GameScreen::create_push_effect() {
  // A disabled effect wins over both others; the cross-fade is used when the zoom has no source
  // image.
  if (no_push_effect_) return {};
  if (zoom_.source_image()) return borrow_effect(zoom_);
  return borrow_effect(cross_fade_);
}

void GameScreen::start_push_effect() {
  BasicScreen::start_push_effect();
  // Registers again because on_popped() removed the screen, which matters when the same screen is
  // pushed a second time.
  context_.register_game_screen(this);
}

void GameScreen::on_popped() {
  if (context_.game_screen() == this) context_.register_game_screen(nullptr);
}

}  // namespace vindels
}  // namespace dravo
