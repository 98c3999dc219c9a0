#pragma once
// Choosing the player, "root/select_user": the user names in name order in the game's list box,
// with OK, New and Delete. OK and a double click choose the selected user (once: a second
// choice in the same moment finds the screen done): it becomes the last user and the game
// context's current user, and the screen closes. New opens the new-user screen; a user made
// there is recorded as the last user when this screen is back on top, and it closes too.
// Delete asks first (the front end's message screen, Yes and No); Yes removes the user with
// its folder. OK and Delete are enabled only while a line is selected. Enter and Escape do
// nothing here; the screen has no push effect.
//
// At its first showing, with no users it opens the new-user screen for the first user. With
// automatic selection (the start of a run) it then chooses at once: the only user, or the last
// user; without (after a log-off) it selects the last user's line and waits. The new-user
// screen and the question are its own, the one opened last kept until the next is opened.
//
// Live properties of "root/select_user", each applied at once and on every change:
// "dimensions", "header_pos", "list_box_x", "list_box_y", "list_box_width",
// "list_box_height", "list_box_font" (a skin font id), "background_color", "border_color",
// "text_color", "highlight_color", "select_color" and "select_text_color".
//
//   users = std::make_unique<SelectUserScreen>(context, true);
//   screens.request_push_modal_screen(*users);
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringSpot.h"
#include "game/view/ListBoxControl.h"

namespace dravo {
namespace vindels {

class GameContext;

class SelectUserScreen : public kite::BasicScreen {
 public:
  // The context is borrowed and outlives the screen.
  SelectUserScreen(GameContext& context, bool automatic_selection);
  ~SelectUserScreen() override;

  // The user just made is chosen; else the list is filled again (not after the delete
  // question) and the first showing asks for or chooses a user.
  void on_entered() override;
  // OK and Delete follow the selection.
  void update() override;
  void draw(Kite::Graphics* g) override { header_.draw_spot(g); }

  // Nothing when a choice was made already or no line is selected.
  void confirm_selection();
  void open_new_user_screen(bool first_user);
  void ask_delete();
  // 1 (Yes) deletes the selected user; every answer keeps the list as it stands at the next
  // showing.
  void on_delete_answer(int32_t answer);

  ListBoxControl& list() { return list_; }
  kite::StringButton& ok_button() { return ok_; }
  kite::StringButton& new_button() { return new_; }
  kite::StringButton& delete_button() { return delete_; }
  const kite::StringSpot& header() const { return header_; }
  // The new-user screen or the question opened last; null before.
  kite::BasicScreen* child_screen() const { return child_.get(); }

 private:
  void close_screen_() { screen_system().request_pop_screen(); }
  void fill_user_list_();
  void select_last_user_();
  void show_child_(std::unique_ptr<kite::BasicScreen> child);
  void bind_properties_();
  void bind_list_colour_(const char* property, int index);

  GameContext& context_;
  kite::StringButton ok_;
  kite::StringButton new_;
  kite::StringButton delete_;
  ListBoxControl list_;
  std::unique_ptr<kite::BasicScreen> child_;
  bool first_showing_ = true;
  bool selection_done_ = false;
  bool automatic_selection_;
  bool back_from_confirmation_ = false;
  kite::StringSpot header_;
  kite::KitePropertyHolder holder_;
};

}  // namespace vindels
}  // namespace dravo
