/*
 * Runs the dialog in which a player is chosen, made or deleted, and hands the choice to the game
 * context. The constructor wires up the buttons, the list and the live properties; on_entered then
 * decides what happens, both at the first showing and after a child screen closes. Clicks lead to
 * confirm_selection, open_new_user_screen or ask_delete, and the last two show their screen
 * through show_child_. A child's outcome comes back as state: the context's current user for a new
 * user, back_from_confirmation_ for the delete question.
 */
#include "game/frontend/SelectUserScreen.h"

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "dravo/properties/ValueUpdater.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogHeader.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/NewUserScreen.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/select_user";
// The message screen's Yes and No, and its Yes.
// Deleting loses the player's progress: Enter answers No.
constexpr int32_t kRiskyYesNo = 2;
constexpr int32_t kYes = 1;
// The list widget's colours, in the framework's order.
enum ListColour : int { kBackground = 0, kBorder, kText, kHighlight, kSelect, kSelectText };

// The part brings its own leading slash: "/ok" gives "root/select_user/ok".
std::string key(const char* part) { return std::string(kName) + part; }

}  // namespace

// The callbacks and updaters keep pointers into this object, so it must stay at its address.
// holder_ is declared last and so destroyed first, before the list and the header that its
// updaters write to.
SelectUserScreen::SelectUserScreen(GameContext& context, bool automatic_selection)
    : BasicScreen(context.app().screens(), kName),
      context_(context),
      ok_(&control(), key("/ok"), kNormalButtonStyle),
      new_(&control(), key("/new"), kNormalButtonStyle),
      delete_(&control(), key("/delete"), kNormalButtonStyle),
      list_(control().widget(), key("/list_box")),
      automatic_selection_(automatic_selection),
      holder_(kName) {
  const kite::Skin& skin = *kite::Skin::instance();
  ok_.set_text(skin.text("root/buttons/ok/@label"));
  new_.set_text(skin.text("root/buttons/new_user/@label"));
  delete_.set_text(skin.text("root/buttons/delete/@label"));
  ok_.set_callback([this] { confirm_selection(); });
  list_.set_on_double_click([this](int) { confirm_selection(); });
  new_.set_callback([this] { open_new_user_screen(false); });
  delete_.set_callback([this] { ask_delete(); });
  place_header(header_, holder_, "root/title/font", "root/headers/@select_user", key("/header"), "header_pos");
  bind_properties_();
}

SelectUserScreen::~SelectUserScreen() = default;

void SelectUserScreen::bind_properties_() {
  using properties::make_property_value_updater;
  bind_dialog_size(*this, holder_);
  ListBoxControl& l = list_;
  // Each updater replaces one of the four values and reads the other three from the list when it
  // runs, so changes add up in any order. With the list at 10, 20, 200, 100, a new x of 30 calls
  // Resize(30, 20, 200, 100).
  holder_.get_int("list_box_x", l.mX,
                  make_property_value_updater<int>([&l](const int& x) { l.Resize(x, l.mY, l.mWidth, l.mHeight); }));
  holder_.get_int("list_box_y", l.mY,
                  make_property_value_updater<int>([&l](const int& y) { l.Resize(l.mX, y, l.mWidth, l.mHeight); }));
  holder_.get_int("list_box_width", l.mWidth,
                  make_property_value_updater<int>([&l](const int& w) { l.Resize(l.mX, l.mY, w, l.mHeight); }));
  holder_.get_int("list_box_height", l.mHeight,
                  make_property_value_updater<int>([&l](const int& h) { l.Resize(l.mX, l.mY, l.mWidth, h); }));
  holder_.get_string("list_box_font", l.skin_path() + "/font", properties::make_value_updater<Kite::Font*>(&l.mFont));
  bind_list_colour_("background_color", kBackground);
  bind_list_colour_("border_color", kBorder);
  bind_list_colour_("text_color", kText);
  bind_list_colour_("highlight_color", kHighlight);
  bind_list_colour_("select_color", kSelect);
  bind_list_colour_("select_text_color", kSelectText);
}

// The list's present colour serves as the default. The index is captured by value because the
// updater outlives this call.
void SelectUserScreen::bind_list_colour_(const char* property, int index) {
  holder_.get_color(property, list_.GetColor(index), properties::make_property_value_updater<Kite::Color>(
                                                         [this, index](const Kite::Color& c) { list_.SetColor(index, c); }));
}

// The selection is polled here, so the buttons also follow changes made in code, such as a line
// removed after a delete.
void SelectUserScreen::update() {
  BasicScreen::update();
  const bool selected = list_.selected_index() != -1;
  ok_.set_enabled(selected);
  delete_.set_enabled(selected);
  new_.set_enabled(true);
}

// The old lines go first, or a second filling would list the users twice.
void SelectUserScreen::fill_user_list_() {
  list_.remove_all();
  for (const std::string& name : context_.user_list().users_by_name()) list_.add_line(name);
}

// The name must match exactly; without a match the selection stays as it was.
void SelectUserScreen::select_last_user_() {
  const std::string last = context_.user_list().last_user_name();
  for (int i = 0; i < list_.GetLineCount(); ++i) {
    if (list_.line_text(i) == last) {
      list_.set_selected_index(i);
      return;
    }
  }
}

void SelectUserScreen::confirm_selection() {
  if (selection_done_ || list_.selected_index() == -1) return;
  // Set before the user is loaded and not cleared again: closing is only a request, so another
  // click can still arrive before the screen goes.
  selection_done_ = true;
  const std::string name = list_.line_text(list_.selected_index());
  UserList& users = context_.user_list();
  users.set_last_user(name);
  context_.set_current_user(users.load_user(name));
  close_screen_();
}

// child_ keeps the ownership, since the request takes only a reference; replacing it deletes the
// child opened before. A null child is stored but not pushed.
void SelectUserScreen::show_child_(std::unique_ptr<kite::BasicScreen> child) {
  child_ = std::move(child);
  if (child_) screen_system().request_push_modal_screen(*child_);
}

void SelectUserScreen::open_new_user_screen(bool first_user) {
  show_child_(std::unique_ptr<kite::BasicScreen>(new NewUserScreen(screen_system(), context_, first_user)));
}

void SelectUserScreen::ask_delete() {
  const FrontEnd& front_end = context_.front_end();
  // Without a maker for the message screen no question can be asked, so nothing is deleted.
  if (list_.selected_index() == -1 || !front_end.make_message_screen) return;
  TextSubstitutions variables;
  variables.set("%name%", list_.line_text(list_.selected_index()).c_str());
  const std::string text = kite::Skin::instance()->format_text("root/delete_confirmation/@text", variables);
  show_child_(front_end.make_message_screen(context_.app(), text, kRiskyYesNo,
                                            [this](int32_t answer) { on_delete_answer(answer); }));
}

void SelectUserScreen::on_delete_answer(int32_t answer) {
  const int selected = list_.selected_index();
  if (answer == kYes && selected != -1) {
    // The name is copied before its line goes, because afterwards the index means another line or
    // none.
    const std::string name = list_.line_text(selected);
    list_.remove_line(selected);
    context_.delete_user(name);
  }
  // Set after No as well; a deleted user's line is already gone, so on_entered need not fill the
  // list again.
  back_from_confirmation_ = true;
}

void SelectUserScreen::on_entered() {
  BasicScreen::on_entered();
  // Checked first, because a user may have become current while the new-user screen was on top;
  // the list no longer matters then.
  if (boost::shared_ptr<User> user = context_.current_user()) {
    context_.user_list().set_last_user(user->name);
    close_screen_();
    return;
  }
  if (!back_from_confirmation_) fill_user_list_();
  if (first_showing_) {
    // Cleared before a child can open, so that the return from it takes the other branch and does
    // not open or choose again.
    first_showing_ = false;
    if (list_.GetLineCount() == 0) {
      open_new_user_screen(true);
    } else if (automatic_selection_) {
      if (list_.GetLineCount() == 1) {
        list_.set_selected_index(0);
      } else {
        select_last_user_();
      }
      confirm_selection();
    } else {
      select_last_user_();
    }
  } else {
    select_last_user_();
  }
  // The flag covers one return only; the next one, perhaps from the new-user screen, must fill the
  // list again.
  back_from_confirmation_ = false;
}

}  // namespace vindels
}  // namespace dravo
