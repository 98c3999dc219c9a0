/*
 * Edits volumes, screen mode, acceleration and cursor choice in a dialog. The constructor copies
 * the stored options into the start_ members and the controls, and only then connects the slider
 * handlers and binds the layout to live properties. Volume changes are heard at once, with a
 * preview; the check boxes have no effect until the values are stored. OK stores and applies the
 * options if something differs from the start values, while Cancel puts the starting volumes back.
 */
#include "game/frontend/OptionsScreen.h"

#include <string>

#include "dravo/kite/Music.h"
#include "dravo/kite/PropertyTexts.h"
#include "dravo/kite/Sounds.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/ImageCheckButton.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Slidebar.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/properties/ValueUpdater.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/Options.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/options";
const char kLabelsFont[] = "root/options/labels/font";
// One skin path serves both previews: as it stands for the sound, and with ".ogg" added for the
// music.
const char kPreviewKey[] = "root/sounds/slider";
const char kLabels[] = "root/options/labels";
const Kite::Color kWhite(255, 255, 255, 255);

// The labels stand on the dialog's own picture: their colour is the skin's, white when the
// skin gives none.
Kite::Color label_colour() {
  const kite::Skin& skin = *kite::Skin::instance();
  return skin.has_attribute(kLabels, "color") ? skin.color(kLabels) : kWhite;
}

using properties::make_bound_property_value_updater;
using properties::make_value_updater;
using Point = math::Point2<int>;
using Size = math::Dimensions2<int>;

std::string under_name(const char* word) { return std::string(kName) + word; }

void one_line(kite::StringSpot& spot, Kite::Font* font, const std::string& text, const Kite::Color& colour) {
  spot.set_font(font);
  spot.set_text(text);
  spot.set_color(colour);
  // The spot takes the measured size of its text, which the centring of the title later relies on.
  spot.set_size(spot.text_size());
}

void bind_position(kite::KitePropertyHolder& holder, const char* name, kite::BasicSpot& spot) {
  holder.get_int_pair(name, kite::IntPair(0, 0),
                      make_bound_property_value_updater<Point>(&spot, &kite::BasicSpot::set_position));
}

// The prefix gives two property names: "check_3d" reads "check_3d_pos" and "check_3d_dim". Without
// them the control stands at 0, 0 and measures 50 by 50.
void bind_rectangle(kite::KitePropertyHolder& holder, const std::string& prefix, kite::Control& control) {
  holder.get_int_pair(prefix + "_pos", kite::IntPair(0, 0),
                      make_bound_property_value_updater<Point>(&control, &kite::Control::set_position));
  holder.get_int_pair(prefix + "_dim", kite::IntPair(50, 50),
                      make_bound_property_value_updater<Size>(&control, &kite::Control::set_size));
}

// The slider's rectangle is written straight into the widget, as the framework draws it.
void bind_slider(kite::KitePropertyHolder& holder, const std::string& prefix, kite::Slidebar& slider) {
  holder.get_int(prefix + "_x", 0, make_value_updater<int>(&slider.mX));
  holder.get_int(prefix + "_y", 0, make_value_updater<int>(&slider.mY));
  holder.get_int(prefix + "_width", 0, make_value_updater<int>(&slider.mWidth));
  holder.get_int(prefix + "_height", 0, make_value_updater<int>(&slider.mHeight));
}

}  // namespace

OptionsScreen::OptionsScreen(GameContext& context)
    : BasicScreen(context.app().screens(), kName),
      context_(context),
      music_(new kite::Slidebar(control().widget(), under_name("/music_volume"))),
      sound_(new kite::Slidebar(control().widget(), under_name("/sound_volume"))),
      full_screen_(new kite::ImageCheckButton(&control(), under_name("/fullscreen"))),
      acceleration_(new kite::ImageCheckButton(&control(), under_name("/acceleration"))),
      custom_cursor_(new kite::ImageCheckButton(&control(), under_name("/custom_cursor"))),
      push_effect_(*this, context.app(), kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      holder_(kName) {
  ok_ = make_dialog_button(control(), under_name("/ok"), "root/buttons/ok/@label", [this] { on_enter_key(); });
  cancel_ =
      make_dialog_button(control(), under_name("/cancel"), "root/buttons/cancel/@label", [this] { on_escape_key(); });
  read_starting_values_();
  // Only now: filling the values in plays no preview.
  music_->set_on_change([this](int percent) { on_music_volume_changed(percent); });
  sound_->set_on_change([this](int percent) { on_sound_volume_changed(percent); });
  set_up_spots_();
  bind_layout_();
}

OptionsScreen::~OptionsScreen() {
  // Each dialog loads its own preview: unloading it keeps the music table from growing with
  // every opening.
  if (preview_music_ != -1) kite::unload_music(preview_music_);
}

// Fills the controls and keeps the same values as the baseline for differs_from_start_ and for the
// volumes that Cancel restores.
void OptionsScreen::read_starting_values_() {
  // The stored option is first overwritten with the window's real state, so the check box and the
  // later comparison start from what is on screen rather than from an older setting.
  set_full_screen_option(!context_.app().mWindowed);
  start_music_ = get_music_volume_option();
  start_sound_ = get_sound_volume_option();
  start_full_screen_ = get_full_screen_option();
  start_acceleration_ = get_acceleration_option();
  start_custom_cursor_ = get_custom_cursor_option();
  music_->set_value(start_music_);
  sound_->set_value(start_sound_);
  full_screen_->set_checked(start_full_screen_);
  acceleration_->set_checked(start_acceleration_);
  custom_cursor_->set_checked(start_custom_cursor_);
}

void OptionsScreen::set_up_spots_() {
  const kite::Skin& skin = *kite::Skin::instance();
  one_line(title_, skin.font("root/fonts/headers"), skin.text("root/options/@title"), kWhite);
  Kite::Font* labels = skin.font(kLabelsFont);
  const Kite::Color colour = label_colour();
  one_line(music_label_, labels, skin.text("root/options/music_volume/@text"), colour);
  one_line(sound_label_, labels, skin.text("root/options/sound_volume/@text"), colour);
  // The dialog's size is bound before bind_layout_ runs, because the default title position there
  // is worked out from the control's width.
  bind_dialog_size(*this, holder_);
  struct Switch {
    const char* size_property;
    const char* text_id;
    kite::TextSpot& spot;
  };
  const Switch switches[] = {{"full_screen_text_dim", "root/options/fullscreen/@text", full_screen_label_},
                             {"text_3d_acc_dim", "root/options/acc/@text", acceleration_label_},
                             {"custom_cursor_text_dim", "root/options/custom_cursor/@text", custom_cursor_label_}};
  // Each switch label has its size bound before its text is laid out, since the text is fitted to
  // that size. The default is 50 wide and 0 high.
  for (const Switch& s : switches) {
    holder_.get_int_pair(
        s.size_property, kite::IntPair(50, 0),
        make_bound_property_value_updater<Size>(static_cast<kite::BasicSpot*>(&s.spot), &kite::BasicSpot::set_size));
    s.spot.set_font(labels);
    s.spot.set_text(skin.text(s.text_id));
    s.spot.set_color(colour);
    s.spot.layout();
  }
}

void OptionsScreen::bind_layout_() {
  // The property names the middle of the title's top edge, not its left corner. With x at 300 and
  // a title 120 wide, the title starts at 300 - 60 = 240. The title must already have its text and
  // size, so set_up_spots_ has to run before this.
  holder_.get_int_pair("title_pos", kite::IntPair(control().size().width / 2, 0),
                       properties::make_property_value_updater<Point>([this](const Point& top_middle) {
                         title_.set_position(Point(top_middle.x - title_.size().width / 2, top_middle.y));
                       }));
  bind_position(holder_, "music_volume_text_pos", music_label_);
  bind_position(holder_, "sound_volume_text_pos", sound_label_);
  bind_position(holder_, "full_screen_text_pos", full_screen_label_);
  bind_position(holder_, "text_3d_acc_pos", acceleration_label_);
  bind_position(holder_, "custom_cursor_text_pos", custom_cursor_label_);
  bind_slider(holder_, "music_slider", *music_);
  bind_slider(holder_, "sound_slider", *sound_);
  bind_rectangle(holder_, "check_fullscreen", *full_screen_);
  bind_rectangle(holder_, "check_3d", *acceleration_);
  bind_rectangle(holder_, "check_custom_cursor", *custom_cursor_);
}

void OptionsScreen::on_enter_key() {
  // With nothing changed, nothing is written and the screen mode is left alone. A slider moved
  // away and back needs no applying either, as its handler has already set the volume back.
  if (differs_from_start_()) store_options_();
  context_.app().screens().request_pop_screen();
}

// Only the volumes need undoing, since the sliders change them while they move. The check boxes
// are simply forgotten with the dialog.
void OptionsScreen::on_escape_key() {
  kite::set_music_volume(start_music_);
  kite::set_sound_volume(start_sound_);
  context_.app().screens().request_pop_screen();
}

void OptionsScreen::draw(Kite::Graphics* g) {
  title_.draw_spot(g);
  music_label_.draw_spot(g);
  sound_label_.draw_spot(g);
  full_screen_label_.draw_spot(g);
  acceleration_label_.draw_spot(g);
  custom_cursor_label_.draw_spot(g);
}

// Compares the controls with the values taken at opening, not with the stored options. Music moved
// from 70 to 40 counts as a change; moved on to 70 again, it does not.
bool OptionsScreen::differs_from_start_() const {
  return music_->value() != start_music_ || sound_->value() != start_sound_ ||
         full_screen_->is_checked() != start_full_screen_ || acceleration_->is_checked() != start_acceleration_ ||
         custom_cursor_->is_checked() != start_custom_cursor_;
}

void OptionsScreen::on_music_volume_changed(int percent) {
  kite::set_music_volume(percent);
  const kite::MusicPlayList& list = context_.app().music_play_list();
  // A running play list already lets the player hear the new volume, so the preview is for a list
  // that is disabled or paused.
  if (list.is_enabled() && !list.is_paused()) return;
  // Loaded at the first need and then kept: -1 means that no preview has been loaded, and the
  // destructor goes by the same value.
  if (preview_music_ == -1) preview_music_ = kite::load_music(kite::Skin::instance()->path(kPreviewKey) + ".ogg");
  // Music that is already playing is left to run, so dragging the slider does not start it afresh
  // at each step.
  if (!kite::is_music_playing(preview_music_)) kite::play_music(preview_music_, 0, true);
}

void OptionsScreen::on_sound_volume_changed(int percent) {
  kite::set_sound_volume(percent);
  // While the last preview still sounds, no other is started, so a drag through many values does
  // not pile up copies. The new volume has been set by then in either case.
  if (preview_sound_ != -1 && kite::is_sound_playing(preview_sound_)) return;
  preview_sound_ = kite::play_sound(kite::Skin::instance()->path(kPreviewKey), false);
}

void OptionsScreen::store_options_() {
  set_music_volume_option(music_->value());
  set_sound_volume_option(sound_->value());
  set_full_screen_option(full_screen_->is_checked());
  set_acceleration_option(acceleration_->is_checked());
  set_custom_cursor_option(custom_cursor_->is_checked());
  // This comes last because apply_options reads the options back from the store: a value set after
  // it would not take effect until the next call.
  apply_options(context_.app());
}

}  // namespace vindels
}  // namespace dravo
