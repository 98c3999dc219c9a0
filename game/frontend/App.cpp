#include "game/frontend/App.h"

#include <exception>
#include <stdexcept>

#include "dravo/LogChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/ScreenSlot.h"
#include "game/rules/RulesFactories.h"
#include "platform/base/Clock.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kArrowCursor = 0;
constexpr int kHandCursor = 1;
constexpr int kDraggingCursor = 2;

// The clock the playing time is counted by, in milliseconds. While a demo is recorded or played
// it is the time of the updates run so far, so that a replay counts the playing time its
// recording counted (survival opens after enough of it).
uint32_t play_clock_ms(const App& app) {
  if (!app.IsRecordingDemo() && !app.IsPlayingDemo()) return w32::GetTickCount();
  return static_cast<uint32_t>(static_cast<uint64_t>(app.mUpdateCount) * static_cast<uint64_t>(app.mFrameTime));
}

}  // namespace

App::App() : screens_(mWidgetManager.get(), &resource_manager()), last_tick_(w32::GetTickCount()) {
  mCompanyName = "Holvane";
  // The folders' name on disk; the player knows the game by its title, which the text file
  // gives once it is read and which messages before then (a second copy) already use.
  mProductName = "Dazidaz2";
  mTitle = "Vindels";
  // The players' files (by their own names: the players' folders may hold files of theirs), the
  // positions the find-pairs board was given by hand, and each language's property file.
  mOwnDataStores.insert(
      mOwnDataStores.end(),
      {"profiles/users.id", "profiles/last_logged_user.dat", "profiles/adventure.hs", "profiles/survival.hs",
       "profiles/#/user.dat", "profiles/#/adventure.game", "profiles/#/survival.game", "data/find_pairs/boards/*_#"});
  mOwnConfigStores.insert(mOwnConfigStores.end(), {"xml/*/properties_*.xml", "xml/*/properties_*.xml.bak"});
  register_front_end_config_values();
  register_rules_factories();
}

App::~App() {
  closing_save_.Release();  // the line below makes it
  elapsed_time_value().set_value(play_time_seconds());
  lost_focus_ = nullptr;
}

void App::Initialize() {
  kite::App::Initialize();
  play_time_ms_ = stored_play_time_ms();
  if (IsRecordingDemo() || IsPlayingDemo()) last_tick_ = play_clock_ms(*this);
  closing_save_.Hold([this] { elapsed_time_value().set_value(play_time_seconds()); });
}

// The options are read by now. Made in the stored mode and then switched, the window, the
// display and its full-screen surfaces would all be made twice before the first frame.
void App::PreDisplayHook() {
  kite::App::PreDisplayHook();
  if (screen_mode_from_options_) mWindowed = !get_full_screen_option();
}

void App::LostFocus() {
  kite::App::LostFocus();
  if (lost_focus_) lost_focus_();
}

bool App::StepUntilUpdated() {
  music_.update();
  const bool updated = kite::App::StepUntilUpdated();
  // Screens that left their owner slots while the stack popped them go once it is done.
  collect_left_screens();
  if (after_step_) after_step_();
  return updated;
}

bool App::is_finished() { return screens_.commands_empty() && screens_.stack_empty(); }

float App::play_time_seconds() {
  const uint32_t now = play_clock_ms(*this);
  play_time_ms_ += now - last_tick_;
  last_tick_ = now;
  return static_cast<float>(play_time_ms_ * 0.001);
}

void App::install_cursors() {
  try {
    const bool custom = get_custom_cursor_option();
    if (custom) {
      kite::Skin* skin = kite::Skin::instance();
      if (!skin) throw std::runtime_error("no skin for the cursors");
      SetCursorImage(kArrowCursor, skin->image("cursor/pointer"));
      Kite::Image* hand = skin->image("cursor/hand");
      SetCursorImage(kHandCursor, hand);
      SetCursorImage(kDraggingCursor, hand);
      SelectCursor(kArrowCursor);
    }
    SetCustomCursorsEnabled(custom);
  } catch (const std::exception& e) {
    io::log_line(warning_channel(), "cursors: ", e.what());
  }
}

float step_seconds(const kite::App& app) { return static_cast<float>(app.update_step_ms()) / 1000.0f; }

float step_seconds_by_product(const kite::App& app) { return static_cast<float>(app.update_step_ms()) * 0.001f; }

}  // namespace vindels
}  // namespace dravo
