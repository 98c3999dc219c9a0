/*
 * Runs the main menu: its buttons open child screens or start games, and a line at the bottom
 * names the current user and logs off. Impl holds the controls, the one child screen, the cursor
 * trail and the opening fade. on_entered() is the hub: it runs whenever the menu comes to the top,
 * finishes a requested game exit, drops the popped child, and either asks for a user or shows the
 * line. update() drives either the fade or the cursor, not both in the same tick.
 */
#include "game/frontend/MainMenuScreen.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/ImageSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringPushButton.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/FitText.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/MenuExitScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/PushScreenEffects.h"
#include "game/view/CursorControl.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/main_menu";
const char kMenuButtonStyle[] = "root/button_styles/menu";
const char kLogOffStyle[] = "root/button_styles/logoff";
const Kite::Color kWhite(255, 255, 255, 255);
const char kLogOffLabel[] = "root/buttons/menu_logoff/@label";
constexpr int kLogOffY = 550;
// The player line's width, short of its plate's edges on both sides.
constexpr int kLogOffWidth = 360;
// The fallback for "on_select_scale" when the style does not give one.
constexpr float kSelectScale = 0.95f;

std::string under_name(const char* word) { return std::string(kName) + word; }

// Lies over the whole window while the menu fades in: black, with the fading picture over it.
class MenuFaderControl : public kite::Control {
 public:
  MenuFaderControl(boost::shared_ptr<NonModalFaderPushScreenEffect> effect, const kite::App& app)
      : effect_(std::move(effect)) {
    set_position(math::Point2<int>(0, 0));
    set_size(math::Dimensions2<int>(app.mWidth, app.mHeight));
    // Started here, so the first step() already has a running effect to advance.
    effect_->start();
  }
  void draw(Kite::Graphics* g) override {
    // The graphics object is shared with whatever is drawn next, so its colour is put back after
    // the black fill.
    const Kite::Color old = g->GetColor();
    g->SetColor(Kite::Color(0, 0, 0, 255));
    g->FillRect(0, 0, size().width, size().height);
    g->SetColor(old);
    effect_->draw(g);
  }
  // True while the fade runs.
  bool step() { return effect_->update(); }

 private:
  boost::shared_ptr<NonModalFaderPushScreenEffect> effect_;
};

void copy_rectangle(const kite::Control& from, kite::Control& to) {
  to.set_position(from.position());
  to.set_size(from.size());
}

}  // namespace

// Members are destroyed from the bottom up, which matters here: the style holder, whose updaters
// keep a raw pointer to log_off, is declared after it and lets go first.
struct MainMenuScreen::Impl {
  Impl(MainMenuScreen& menu, GameContext& game);
  // The fade goes first: its widget lies in the application's widget manager.
  ~Impl() { stop_fade(); }

  void bind_log_off_style();
  void attach_cursor_control();
  // Replaces the child screen (the old one goes after the new one is made) and pushes it.
  void open_child(std::unique_ptr<kite::BasicScreen> screen);
  // The flag is passed on to the factory: true when the menu itself finds nobody chosen, false
  // when the user has just logged off.
  void open_user_selection(bool automatic);
  void show_log_off();
  void hide_log_off();
  void start_fade();
  void stop_fade();

  MainMenuScreen& screen;
  GameContext& context;
  kite::StringButton play;
  kite::StringButton survival;
  kite::StringButton high_scores;
  kite::StringButton options;
  kite::StringButton exit;
  kite::StringPushButton log_off;
  kite::ImageSpot title;
  // The player line's plate, drawn with the line only: nobody chosen, no empty plate.
  kite::ImageSpot log_off_plate;
  // The first five lie over the buttons in the order play, survival, high scores, options, exit;
  // the one at index 5 lies over the player line.
  kite::Control covers[kCoverCount];
  // Set by log_off() and cleared once the user selection that follows has been opened;
  // on_entered() derives the automatic flag from it.
  bool logged_off = false;
  // The screen system is given a reference only, so this pointer has to keep the screen alive
  // until it is popped.
  std::unique_ptr<kite::BasicScreen> child;
  std::unique_ptr<MenuFaderControl> fader;
  // Seconds handed to the cursor trail at each update.
  float step;
  CursorControl cursor;
  // Cleared by the first on_entered() whether or not a fade starts, so the fade has a single
  // chance.
  bool first_entry = true;
  kite::KitePropertyHolder log_off_holder;
  int log_off_width = kLogOffWidth;
  boost::shared_ptr<kite::KitePropertyHolder> log_off_style;
};

// The buttons attach to the menu's control in the initialiser list, so the BasicScreen base must
// be complete before Impl is made.
MainMenuScreen::Impl::Impl(MainMenuScreen& menu, GameContext& game)
    : screen(menu),
      context(game),
      play(&menu.control(), under_name("/play"), kMenuButtonStyle),
      survival(&menu.control(), under_name("/survival"), kMenuButtonStyle),
      high_scores(&menu.control(), under_name("/highscores"), kMenuButtonStyle),
      options(&menu.control(), under_name("/options"), kMenuButtonStyle),
      exit(&menu.control(), under_name("/exit"), kMenuButtonStyle),
      log_off(&menu.control()),
      step(step_seconds_by_product(game.app())),
      log_off_holder(under_name("/logoff")) {
  // The callbacks hold the menu by reference; that works because the menu owns this Impl and so
  // outlives the buttons.
  play.set_callback([&menu] { menu.on_play(); });
  survival.set_callback([&menu] { menu.on_survival(); });
  high_scores.set_callback([&menu] { menu.on_high_scores(); });
  options.set_callback([&menu] { menu.on_options(); });
  exit.set_callback([&menu] { menu.on_exit(); });
  log_off.set_callback([&menu] { menu.on_log_off(); });
  // On its plate the line stands where the plate does; the height is for a line on its own.
  log_off_holder.get_int("y", kLogOffY, properties::make_property_value_updater<int>([this](const int& y) {
                           if (!log_off_plate.image()) log_off.widget().mY = y;
                         }));
  // Only stores the number; the line is measured and cut anew at the next show_log_off().
  log_off_holder.get_int("width", kLogOffWidth, properties::make_value_updater<int>(&log_off_width));
  bind_log_off_style();
  play.set_text(skin_text("root/buttons/play/@label"));
  survival.set_text(skin_text("root/buttons/survival/@label"));
  high_scores.set_text(skin_text("root/buttons/highscores/@label"));
  options.set_text(skin_text("root/buttons/options/@label"));
  exit.set_text(skin_text("root/buttons/exit/@label"));
  const kite::Skin& skin = *kite::Skin::instance();
  Kite::Image* image = skin.image(under_name("/title"));
  title.set_image(image);
  title.set_position(skin.position(under_name("/title")));
  title.set_size(math::Dimensions2<int>(image->mWidth, image->mHeight));
  // A skin without the plate shows the line on its own.
  if (Kite::Image* plate = skin.find_image(under_name("/logoff_plate"))) {
    log_off_plate.set_image(plate);
    log_off_plate.set_position(skin.position(under_name("/logoff_plate")));
    log_off_plate.set_size(math::Dimensions2<int>(plate->mWidth, plate->mHeight));
  }
  // The order must match the cover indices. The rectangles are copied once, so the buttons need
  // their final places by now.
  const kite::Control* buttons[] = {&play, &survival, &high_scores, &options, &exit};
  for (int i = 0; i < kCoverCount; ++i) {
    covers[i].set_hand_cursor(true);
    if (i < 5) copy_rectangle(*buttons[i], covers[i]);
  }
  cursor.set_size(menu.control().size());
}

// The same style binding a StringButton makes for itself, for a button without a skin path.
void MainMenuScreen::Impl::bind_log_off_style() {
  using properties::make_property_value_updater;
  // The "button_style" property names the style, with kLogOffStyle as its default. Without a
  // holder the button keeps the look it was built with.
  log_off_style = log_off_holder.make_linked_holder("button_style", kLogOffStyle);
  if (!log_off_style) return;
  kite::StringPushButton* button = &log_off;
  // The three fonts differ only in the setter called, so the setter travels as a member pointer
  // and the updater forwards each new value to it; the colours below work the same way.
  const auto font = [](void (kite::StringPushButton::*set)(Kite::Font*), kite::StringPushButton* b) {
    return make_property_value_updater<Kite::Font*>([b, set](Kite::Font* const& f) { (b->*set)(f); });
  };
  const auto colour = [](void (kite::StringPushButton::*set)(const Kite::Color&), kite::StringPushButton* b) {
    return make_property_value_updater<Kite::Color>([b, set](const Kite::Color& c) { (b->*set)(c); });
  };
  (void)log_off_style->get_string("normal_font", "", font(&kite::StringPushButton::set_normal_font, button));
  (void)log_off_style->get_string("active_font", "", font(&kite::StringPushButton::set_active_font, button));
  (void)log_off_style->get_string("disabled_font", "", font(&kite::StringPushButton::set_disabled_font, button));
  log_off_style->get_color("normal_color", kWhite, colour(&kite::StringPushButton::set_normal_color, button));
  log_off_style->get_color("active_color", kWhite, colour(&kite::StringPushButton::set_active_color, button));
  log_off_style->get_color("disabled_color", kWhite, colour(&kite::StringPushButton::set_disabled_color, button));
  log_off_style->get_float(
      "on_select_scale", kSelectScale,
      make_property_value_updater<float>([button](const float& s) { button->set_select_scale(s); }));
}

// Runs at every entry, because on_left() detaches the cursor. Old stars are cleared first, so no
// trail from an earlier visit appears.
void MainMenuScreen::Impl::attach_cursor_control() {
  cursor.clear_stars();
  screen.control().add_child(cursor);
  // Above the trail, so that the hand shows over the buttons.
  for (kite::Control& cover : covers) screen.control().add_child(cover);
}

// A null screen changes nothing, so callers may pass on an optional result unchecked. The previous
// child is held in a local and dies only at the end, after the new one has been pushed.
void MainMenuScreen::Impl::open_child(std::unique_ptr<kite::BasicScreen> made) {
  if (!made) return;
  const std::unique_ptr<kite::BasicScreen> old = std::move(child);
  child = std::move(made);
  screen.screen_system().request_push_modal_screen(*child);
}

void MainMenuScreen::Impl::open_user_selection(bool automatic) {
  const FrontEnd& front_end = context.front_end();
  // The factory is an optional entry of the front end; without it no selection opens.
  if (front_end.make_select_user_screen) open_child(front_end.make_select_user_screen(context, automatic));
}

// Needs a current user, whom it dereferences; on_entered() checks for one first. Box, text and
// position are set in this order because the centring uses the size the line has with its text.
void MainMenuScreen::Impl::show_log_off() {
  log_off.set_visible(true);
  // All the plate shows answers: the line takes the plate's box. The name is cut to what the
  // rest of the text leaves of the line's width.
  const bool on_plate = log_off_plate.image() != nullptr;
  // The 0 stands for no given height when the line has no plate to fill.
  log_off.set_box(on_plate ? log_off_plate.size() : math::Dimensions2<int>(log_off_width, 0));
  const kite::Skin& skin = *kite::Skin::instance();
  TextSubstitutions names;
  std::string name = context.current_user()->name;
  if (Kite::Font* font = log_off.look().normal_font) {
    // The label is measured with an empty name first: if that takes 140 of a width of 360, the
    // name is cut to 220. Without a font there is nothing to measure with and the name stays
    // whole.
    names.set("%name%", "");
    const int rest = font->StringWidth(skin.format_text(kLogOffLabel, names));
    name = Kite::FitText(*font, name, log_off_width - rest);
  }
  names.set("%name%", name.c_str());
  log_off.set_text(skin.format_text(kLogOffLabel, names));
  log_off.set_position(on_plate ? log_off_plate.position()
                                : math::Point2<int>(kLogOffCentreX - log_off.size().width / 2, log_off.position().y));
  // The line's rectangle can differ from one showing to the next, so its cover is fitted here and
  // not in the constructor.
  copy_rectangle(log_off, covers[5]);
  screen.control().request_redraw();
}

// The redraw also removes the plate, which draw() paints only while the line is visible.
void MainMenuScreen::Impl::hide_log_off() {
  log_off.hide();
  screen.control().request_redraw();
}

// The menu stays hidden behind the fader until update() sees the effect finish. An earlier fader
// is taken down first, so the widget manager never holds two.
void MainMenuScreen::Impl::start_fade() {
  screen.hide();
  stop_fade();
  App& app = context.app();
  fader.reset(new MenuFaderControl(boost::make_shared<NonModalFaderPushScreenEffect>(screen, app, kFadeSeconds), app));
  app.mWidgetManager->AddWidget(&fader->widget());
}

// The widget manager has a plain pointer to the fader's widget, so it is removed there before the
// fader is destroyed. With no fader this does nothing, which lets the destructor and start_fade()
// call it freely.
void MainMenuScreen::Impl::stop_fade() {
  if (!fader) return;
  context.app().mWidgetManager->RemoveWidget(&fader->widget());
  fader.reset();
}

MainMenuScreen::MainMenuScreen(GameContext& context)
    : BasicScreen(context.app().screens(), kName), impl_(new Impl(*this, context)) {}

MainMenuScreen::~MainMenuScreen() = default;

void MainMenuScreen::on_entered() {
  BasicScreen::on_entered();
  Impl& m = *impl_;
  kite::MusicPlayList& music = m.context.app().music_play_list();
  // Entered again with music already enabled, the menu leaves the list playing instead of starting
  // it over.
  if (!music.is_enabled()) music.start();
  if (m.context.exit_game_requested()) {
    // The request is cleared before it is carried out, so it is served once; saving comes before
    // the game is closed.
    m.context.set_exit_game_requested(false);
    m.context.save();
    m.context.close_game();
  }
  m.attach_cursor_control();
  // Popped by now: the menu is the top screen again.
  m.child.reset();
  if (!m.context.current_user()) {
    // At a start with nobody chosen logged_off is false and the selection opens as automatic.
    // After the exit dialog has logged the user off it is true, so the selection opens as not
    // automatic.
    m.open_user_selection(!m.logged_off);
    m.logged_off = false;
    m.hide_log_off();
  } else {
    // Often there is no screen waiting, and open_child() then ignores the null.
    m.open_child(m.context.take_high_scores_screen());
    m.show_log_off();
    m.context.start_chosen_new_game();
  }
  if (!m.first_entry) return;
  m.first_entry = false;
  // With an empty user list the fade is skipped, and the menu is visible at once.
  if (!m.context.user_list().users_by_name().empty()) m.start_fade();
}

// Undoes the cursor half of attach_cursor_control(); the next entry puts it back.
void MainMenuScreen::on_left() {
  impl_->cursor.clear_stars();
  impl_->cursor.detach();
}

// While a fade runs the trail stands still. In the tick where step() returns false the fader goes
// and the menu shows again; the cursor resumes with the next tick.
void MainMenuScreen::update() {
  BasicScreen::update();
  Impl& m = *impl_;
  if (!m.fader) {
    m.cursor.update(m.step);
    return;
  }
  m.fader->request_redraw();
  if (m.fader->step()) return;
  m.stop_fade();
  set_visible(true);
}

void MainMenuScreen::draw(Kite::Graphics* g) {
  impl_->title.draw_spot(g);
  if (impl_->log_off.is_visible()) impl_->log_off_plate.draw_spot(g);
}

void MainMenuScreen::on_play() { impl_->context.play_adventure(); }

// Without a user nothing happens. A user not yet allowed to play gets a message as the child
// screen instead of a game.
void MainMenuScreen::on_survival() {
  GameContext& context = impl_->context;
  const boost::shared_ptr<User> user = context.current_user();
  if (!user) return;
  if (is_survival_allowed(*user)) {
    context.play_survival();
    return;
  }
  impl_->open_child(std::unique_ptr<kite::BasicScreen>(
      new MessageScreen(context.app(), MessageScreen::ok_only, skin_text("root/survival_disabled/@text"), {})));
}

// The empty table name with -1 and -1 asks for the tables with no row marked and no extra score
// line.
void MainMenuScreen::on_high_scores() {
  GameContext& context = impl_->context;
  const FrontEnd& front_end = context.front_end();
  if (front_end.make_high_scores_screen)
    impl_->open_child(front_end.make_high_scores_screen(context.app(), "", -1, -1));
}

void MainMenuScreen::on_options() {
  GameContext& context = impl_->context;
  const FrontEnd& front_end = context.front_end();
  if (front_end.make_options_screen) impl_->open_child(front_end.make_options_screen(context));
}

// The dialog receives log_off() as its callback. That only clears the user; the selection opens
// when the dialog is popped and on_entered() finds nobody chosen.
void MainMenuScreen::on_exit() {
  impl_->open_child(
      std::unique_ptr<kite::BasicScreen>(new MenuExitScreen(impl_->context.app(), [this] { log_off(); })));
}

// Saves while the user is still current and only then clears him. It opens no screen and leaves
// the line alone, since its two callers differ in that.
void MainMenuScreen::log_off() {
  Impl& m = *impl_;
  m.logged_off = true;
  m.context.save();
  m.context.set_current_user(boost::shared_ptr<User>());
}

// The menu is still on top here, so the selection is opened directly and not left to on_entered().
// The flag is cleared because it has served its purpose; left set, it would make a later automatic
// selection open as not automatic.
void MainMenuScreen::on_log_off() {
  Impl& m = *impl_;
  log_off();
  m.open_user_selection(false);
  m.logged_off = false;
  m.hide_log_off();
}

kite::StringButton& MainMenuScreen::play_button() const { return impl_->play; }
kite::StringButton& MainMenuScreen::survival_button() const { return impl_->survival; }
kite::StringButton& MainMenuScreen::options_button() const { return impl_->options; }
kite::StringButton& MainMenuScreen::exit_button() const { return impl_->exit; }
kite::StringPushButton& MainMenuScreen::log_off_button() const { return impl_->log_off; }
// The index is not checked: it must be at least 0 and below kCoverCount.
const kite::Control& MainMenuScreen::cover(int index) const { return impl_->covers[index]; }
CursorControl& MainMenuScreen::cursor_control() const { return impl_->cursor; }
kite::BasicScreen* MainMenuScreen::child_screen() const { return impl_->child.get(); }
// A fader exists exactly from start_fade() to stop_fade(), so the pointer itself is the state.
bool MainMenuScreen::is_fading() const { return impl_->fader != nullptr; }

}  // namespace vindels
}  // namespace dravo
