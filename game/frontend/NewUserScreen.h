#pragma once
// The new player's name, "root/new_user": an edit box of at most 16 characters (a first and a
// last name; the stored files keep names of any length, so older shorter ones read) with OK and
// Cancel. OK is enabled while the text is a new name: not empty and no user's name byte for
// byte (letter case counts; blanks are kept as typed). OK or Enter makes the user, makes it the
// current user and closes the screen, once: a second press finds the screen done. Escape and
// Cancel close it without a user. It slides in from a side chosen anew at every push, except
// when it is the first user's (no user exists yet), which shows at once.
//
// Live properties of "root/new_user", each applied at once and on every change: "dimensions",
// "header_pos", and "edit_x", "edit_y" and "width" of the edit box.
//
//   child = std::make_unique<NewUserScreen>(screens, context, false);
//   screens.request_push_modal_screen(*child);
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/EditBox.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringSpot.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace vindels {

class GameContext;

class NewUserScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;
  static constexpr int kMaxNameLength = 16;

  // The context is borrowed and outlives the screen.
  NewUserScreen(kite::ScreenSystem& screens, GameContext& context, bool first_user);
  ~NewUserScreen() override;

  // The edit box takes the keyboard.
  void on_entered() override;
  // OK follows the name typed.
  void update() override;
  void on_escape_key() override { close_screen_(); }
  // Makes the user when the name is new, and only once.
  void on_enter_key() override;
  void draw(Kite::Graphics* g) override { header_.draw_spot(g); }
  // None for the first user.
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override;

  // Whether the text names a user that may be made now.
  bool is_new_name(const std::string& name) const;

  kite::EditBox& edit() { return edit_; }
  kite::StringButton& ok_button() { return ok_; }
  kite::StringButton& cancel_button() { return cancel_; }
  const kite::StringSpot& header() const { return header_; }

 private:
  void close_screen_() { screen_system().request_pop_screen(); }
  void create_user_(const std::string& name);
  void bind_properties_();

  GameContext& context_;
  kite::EditBox edit_;
  kite::StringButton ok_;
  kite::StringButton cancel_;
  kite::StringSpot header_;
  bool first_user_;
  bool done_ = false;
  kite::KitePropertyHolder holder_;
  ArriveOutsidePushScreenEffect push_effect_;
};

}  // namespace vindels
}  // namespace dravo
