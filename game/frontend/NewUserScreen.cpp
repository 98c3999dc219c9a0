/*
 * Lets the player type a name and turns it into the current user. The update step keeps OK in line
 * with the text, while on_enter_key, which serves both the key and the button, tests the name
 * again before it creates anything. Layout values come from the property holder, whose updaters
 * write into the edit box and the header for as long as the screen lives.
 */
#include "game/frontend/NewUserScreen.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogHeader.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/new_user";

std::string key(const char* part) { return std::string(kName) + part; }

}  // namespace

NewUserScreen::NewUserScreen(kite::ScreenSystem& screens, GameContext& context, bool first_user)
    : BasicScreen(screens, kName),
      context_(context),
      edit_(control().widget(), key("/edit")),
      ok_(&control(), key("/ok"), kNormalButtonStyle),
      cancel_(&control(), key("/cancel"), kNormalButtonStyle),
      first_user_(first_user),
      holder_(kName),
      push_effect_(*this, context.app(), kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side) {
  const kite::Skin& skin = *kite::Skin::instance();
  edit_.set_max_chars(kMaxNameLength);
  ok_.set_text(skin.text("root/buttons/ok/@label"));
  ok_.set_callback([this] { on_enter_key(); });
  cancel_.set_text(skin.text("root/buttons/cancel/@label"));
  cancel_.set_callback([this] { close_screen_(); });
  bind_properties_();
  place_header(header_, holder_, "root/header/font", "root/headers/@enter_new_user_name", key("/header"),
               "header_pos");
}

NewUserScreen::~NewUserScreen() = default;

// The updaters capture this and reach into edit_. The holder is declared after the edit box, so it
// is destroyed first and no updater outlives its target.
void NewUserScreen::bind_properties_() {
  using properties::make_property_value_updater;
  bind_dialog_size(*this, holder_);
  // Each updater changes one value and passes the other three as they stand. A box at 10, 20 of
  // 200 by 30 whose "edit_x" becomes 50 is resized to 50, 20, 200, 30.
  holder_.get_int("edit_x", edit_.mX, make_property_value_updater<int>([this](const int& x) {
                    edit_.Resize(x, edit_.mY, edit_.mWidth, edit_.mHeight);
                  }));
  holder_.get_int("edit_y", edit_.mY, make_property_value_updater<int>([this](const int& y) {
                    edit_.Resize(edit_.mX, y, edit_.mWidth, edit_.mHeight);
                  }));
  holder_.get_int("width", edit_.mWidth, make_property_value_updater<int>([this](const int& width) {
                    edit_.Resize(edit_.mX, edit_.mY, width, edit_.mHeight);
                  }));
}

boost::shared_ptr<kite::PushScreenEffect> NewUserScreen::create_push_effect() {
  if (first_user_) return boost::shared_ptr<kite::PushScreenEffect>();
  return borrow_effect(push_effect_);
}

void NewUserScreen::on_entered() {
  BasicScreen::on_entered();
  context_.app().mWidgetManager->SetFocus(&edit_);
}

void NewUserScreen::update() {
  BasicScreen::update();
  // The text is polled at each update, so OK also goes grey again when the player types on into a
  // name already taken.
  ok_.set_enabled(is_new_name(edit_.GetText()));
}

bool NewUserScreen::is_new_name(const std::string& name) const {
  return !name.empty() && context_.user_list().users_by_name().count(name) == 0;
}

void NewUserScreen::on_enter_key() {
  // The rules are checked again here: OK's state is one step old, and a second Enter in the
  // same step must not make a second user of the name.
  const std::string name = edit_.GetText();
  if (done_ || !is_new_name(name)) return;
  // Set before the user is made, so that a repeated press returns at the test above even though
  // the pop is still to come.
  done_ = true;
  create_user_(name);
  close_screen_();
}

void NewUserScreen::create_user_(const std::string& name) {
  // The user list makes the user first; its result then goes straight to the context as the
  // current player.
  context_.set_current_user(context_.user_list().create_user(name));
}

}  // namespace vindels
}  // namespace dravo
