#pragma once
// The options dialog, "root/options": music and sound volume sliders, check boxes for full
// screen, 3-D acceleration and the custom cursor, OK and Cancel. The volumes are heard while
// the sliders move, each with a preview: the slider's sound once at a time, and for the music
// the play list itself when it plays, else the skin's ".ogg" preview, loaded once per dialog
// and unloaded with it. The switches take effect only on OK, which stores all five options
// and applies them. OK is always pressable, so that it never reads as out of order: with
// nothing changed it closes the dialog and stores nothing. Cancel and Escape put the volumes
// back and store nothing.
//
// The layout lies in the live properties of "root/options" (positions of the labels, the
// sliders' rectangles, the check boxes' rectangles, the label wrap widths, the dialog's size);
// each missing one is created with its default. The title is centred across "title_pos" (by
// default the dialog's top middle). The fonts "root/fonts/headers" and
// "root/options/labels/font" must exist: the skin throws without them.
//
// The caller owns the dialog and pushes it modal; it slides in from a side drawn at random.
//
//   options_ = std::make_unique<OptionsScreen>(context);
//   context.app().screens().request_push_modal_screen(*options_);
#include <cstdint>
#include <memory>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/kite/gui/TextSpot.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class ImageCheckButton;
class Slidebar;
class StringButton;
}  // namespace kite

namespace vindels {

class App;
class GameContext;

class OptionsScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;

  explicit OptionsScreen(GameContext& context);
  // Unloads the music preview when one was loaded.
  ~OptionsScreen() override;

  // Enter and OK: stores and applies the options when a control differs from its starting
  // value, then closes.
  void on_enter_key() override;
  // Escape and Cancel: the starting volumes again, then closes.
  void on_escape_key() override;
  void draw(Kite::Graphics* g) override;
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  // The slider callbacks, in whole percent.
  void on_music_volume_changed(int percent);
  void on_sound_volume_changed(int percent);

  kite::Slidebar& music_slider() const { return *music_; }
  kite::Slidebar& sound_slider() const { return *sound_; }
  kite::ImageCheckButton& full_screen_box() const { return *full_screen_; }
  kite::ImageCheckButton& acceleration_box() const { return *acceleration_; }
  kite::ImageCheckButton& custom_cursor_box() const { return *custom_cursor_; }
  kite::StringButton& ok_button() const { return *ok_; }
  kite::StringButton& cancel_button() const { return *cancel_; }
  const kite::StringSpot& title() const { return title_; }
  const kite::StringSpot& music_label() const { return music_label_; }
  const kite::TextSpot& full_screen_label() const { return full_screen_label_; }
  const kite::TextSpot& acceleration_label() const { return acceleration_label_; }
  const kite::TextSpot& custom_cursor_label() const { return custom_cursor_label_; }
  // -1 while none was loaded or started.
  int32_t preview_music() const { return preview_music_; }
  int32_t preview_sound() const { return preview_sound_; }

 private:
  void read_starting_values_();
  void set_up_spots_();
  void bind_layout_();
  void store_options_();
  bool differs_from_start_() const;

  int32_t start_music_ = 0;
  int32_t start_sound_ = 0;
  bool start_full_screen_ = false;
  bool start_acceleration_ = false;
  bool start_custom_cursor_ = false;
  GameContext& context_;
  std::unique_ptr<kite::Slidebar> music_;
  std::unique_ptr<kite::Slidebar> sound_;
  std::unique_ptr<kite::ImageCheckButton> full_screen_;
  std::unique_ptr<kite::ImageCheckButton> acceleration_;
  std::unique_ptr<kite::ImageCheckButton> custom_cursor_;
  std::unique_ptr<kite::StringButton> ok_;
  std::unique_ptr<kite::StringButton> cancel_;
  int32_t preview_music_ = -1;
  int32_t preview_sound_ = -1;
  kite::StringSpot title_;
  kite::StringSpot music_label_;
  kite::StringSpot sound_label_;
  kite::TextSpot full_screen_label_;
  kite::TextSpot acceleration_label_;
  kite::TextSpot custom_cursor_label_;
  ArriveOutsidePushScreenEffect push_effect_;
  kite::KitePropertyHolder holder_;
};

}  // namespace vindels
}  // namespace dravo
