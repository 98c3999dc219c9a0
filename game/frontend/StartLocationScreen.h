#pragma once
// The story of a talk location of the adventure map, "root/start_location": a picture and a
// text per page, paged with a previous and a next button, closed with OK once the last page
// has been reached (OK, Escape and Enter then close it; before, Escape and Enter do nothing).
// A dialog read to its end before, while the same map screen lived, shows OK at once.
//
// Texts and pictures, with P = "root/start_location/" + location + "/p" + level index: the
// pages are the text ids P + "/@ph0", "/@ph1", ... (consecutive), or the single P + "/@text";
// a page's picture is the skin image "root/start_location/" + the text of P + "/@image" +
// page, else of P + "/@image", else "root/start_location/" + location (none drawn when
// missing).
//
// Two hints point at the page buttons for a player who has not paged a dialog before: the next
// hint after 2 seconds on the first page (60 seconds once the player's profile records
// "dialog_page", which showing it records), and the previous hint 2 seconds after a first next
// press made before the next hint was ever shown.
//
// Live properties of "root/start_location": "dimensions", "image_pos", "text_pos",
// "text_color", "text_font" (a font id, default "root/start_location/font") and "text_dim"
// (the text's wrap width, read again on every page); the page buttons' rectangles under
// "/prev" and "/next".
//
// The map screen owns the dialog and pushes it modal; it slides in from a side drawn at random.
//
//   intro_ = std::make_unique<StartLocationScreen>(context, "meadow_talk", 0, read_dialogs_);
//   app.screens().request_push_modal_screen(*intro_);
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ImageSpot.h"
#include "dravo/kite/gui/TextSpot.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class ImagePushButton;
class PropertyControlHolder;
class StringButton;
}  // namespace kite

namespace vindels {

class DelayedHint;
class GameContext;

// Location name to the level indexes whose introduction was read to its last page.
using ReadDialogs = std::map<std::string, std::set<int32_t>>;

class StartLocationScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;
  static constexpr float kFirstHintSeconds = 2.0f;
  static constexpr float kLaterHintSeconds = 60.0f;
  static constexpr int kHintWidth = 300;
  static constexpr int kDefaultWrapWidth = 400;

  // `read` is borrowed and must outlive the dialog; the dialog adds to it.
  StartLocationScreen(GameContext& context, const std::string& location, int32_t level, ReadDialogs& read);
  ~StartLocationScreen() override;

  void on_next_page();
  void on_previous_page();
  // Lays the current page out.
  void show_page();
  boost::shared_ptr<kite::Control> make_next_hint();
  boost::shared_ptr<kite::Control> make_previous_hint();

  void update() override;
  void on_escape_key() override;
  // With OK shown: the location's level of the dialog becomes current (none for a location
  // without levels), then the dialog closes.
  void on_enter_key() override;
  void draw(Kite::Graphics* g) override;
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  const std::string& location() const { return location_; }
  int32_t page() const { return page_; }
  kite::StringButton& ok_button() const { return *ok_; }
  kite::ImagePushButton& previous_button() const { return *previous_; }
  kite::ImagePushButton& next_button() const { return *next_; }
  const kite::ImageSpot& picture() const { return picture_; }
  const kite::TextSpot& text() const { return text_; }
  // Null when none is pending or shown.
  DelayedHint* next_hint() const { return next_hint_.get(); }
  DelayedHint* previous_hint() const { return previous_hint_.get(); }

 private:
  std::string page_key_(const std::string& attribute) const;
  void show_picture_();
  void bind_properties_();
  bool user_paged_before_() const;
  boost::shared_ptr<kite::Control> make_hint_(const char* text_id, const kite::Control& button);
  void close_() { screen_system().request_pop_screen(); }

  GameContext& context_;
  ReadDialogs& read_;
  std::string location_;
  int32_t level_;
  int32_t page_ = 0;
  float step_;
  kite::ImageSpot picture_;
  kite::TextSpot text_;
  std::unique_ptr<kite::StringButton> ok_;
  std::unique_ptr<kite::ImagePushButton> previous_;
  std::unique_ptr<kite::ImagePushButton> next_;
  ArriveOutsidePushScreenEffect push_effect_;
  std::unique_ptr<DelayedHint> next_hint_;
  std::unique_ptr<DelayedHint> previous_hint_;
  kite::KitePropertyHolder holder_;
  std::unique_ptr<kite::PropertyControlHolder> previous_rectangle_;
  std::unique_ptr<kite::PropertyControlHolder> next_rectangle_;
};

}  // namespace vindels
}  // namespace dravo
