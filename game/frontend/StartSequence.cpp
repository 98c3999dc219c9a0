/*
 * Builds the start screens, gives each a process-wide slot as its owner and hands the screen stack
 * only a reference. Control moves on through the done functions: the logos' one pops them and
 * pushes the loading screen, whose own pops it and calls the front end's menu function. The done
 * functions hold the context by reference, so it must outlive the screens.
 */
#include "game/frontend/StartSequence.h"

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/ScreenSlot.h"
#include "game/frontend/StartScreens.h"

namespace dravo {
namespace vindels {
namespace {

// Never destroyed: the application main empties them while the screen stack still exists.
ScreenSlot& logo_slot() {
  static auto* slot = new ScreenSlot();
  return *slot;
}

ScreenSlot& loading_slot() {
  static auto* slot = new ScreenSlot();
  return *slot;
}

ScreenSlot& main_menu_slot() {
  static auto* slot = new ScreenSlot();
  return *slot;
}

// The reference is taken before the move, because the pointer is null afterwards; the slot owns
// the screen before the stack is told of it.
void store_and_push(ScreenSlot& slot, std::unique_ptr<kite::BasicScreen> screen, App& app) {
  kite::BasicScreen& shown = *screen;
  slot.store(std::move(screen));
  app.screens().request_push_screen(shown);
}

}  // namespace

void push_logo_screen(GameContext& context) {
  std::unique_ptr<kite::BasicScreen> logos(
      new LogoScreen(context.app(), [&context] { on_logos_done(context); }, &logo_slot()));
  store_and_push(logo_slot(), std::move(logos), context.app());
}

void push_loading_screen(GameContext& context) {
  std::unique_ptr<kite::BasicScreen> loading(
      new LS(context.app(), [&context] { on_loading_done(context); }, &loading_slot()));
  store_and_push(loading_slot(), std::move(loading), context.app());
}

void push_main_menu(GameContext& context, const MainMenuMaker& make) {
  if (!make) return;
  // A maker that returns null pushes nothing, yet the folder check still runs; an empty maker has
  // already returned and skips both.
  if (std::unique_ptr<kite::BasicScreen> menu = make(context)) store_and_push(main_menu_slot(), std::move(menu), context.app());
  context.check_writable_folders();
}

void on_logos_done(GameContext& context) {
  context.app().screens().request_pop_screen();
  push_loading_screen(context);
}

void on_loading_done(GameContext& context) {
  context.app().screens().request_pop_screen();
  // Without a menu function the cursors are still installed.
  if (context.front_end().push_main_menu) context.front_end().push_main_menu(context);
  context.app().install_cursors();
}

void release_logo_screen() { logo_slot().release(); }
void release_loading_screen() { loading_slot().release(); }
void release_main_menu() {
  main_menu_slot().release();
  collect_left_screens();
}

}  // namespace vindels
}  // namespace dravo
