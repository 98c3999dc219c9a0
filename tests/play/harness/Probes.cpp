/*
 * Answers a play-through's questions from the live game state, storing no results, so an answer
 * holds only until the game next updates. Screen queries build on top(), board queries on level(),
 * and both give null or false when their object is missing.
 */
#include "Probes.h"

#include "dravo/kite/gui/BasicScreen.h"
#include "framework/app/Widget.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/rules/BoardController.h"
#include "game/rules/Level.h"

namespace play {

using dravo::kite::BasicScreen;
using dravo::kite::Control;

namespace {

Control* find(Kite::Widget& widget, const std::string& path) {
  Control* control = Control::from_widget(&widget);
  // A hidden or disabled control rules out its whole subtree, while a widget without a control is
  // still searched through.
  if (control && (!control->is_visible() || !control->is_enabled())) return nullptr;
  if (control && control->name() == path) return control;
  for (Kite::Widget* child : widget.mWidgets)
    if (Control* found = find(*child, path)) return found;
  return nullptr;
}

}  // namespace

BasicScreen* Probes::top() const {
  const auto& stack = app_.screens().stack();
  // The cast also gives null when the top screen is no BasicScreen.
  return stack.empty() ? nullptr : dynamic_cast<BasicScreen*>(stack.back());
}

std::string Probes::top_name() const {
  const BasicScreen* screen = top();
  return screen ? screen->name() : std::string();
}

Control* Probes::control(const std::string& path) const {
  BasicScreen* screen = top();
  return screen ? find(screen->control().widget(), path) : nullptr;
}

bool Probes::top_settled() const {
  const BasicScreen* screen = top();
  if (!screen || !app_.screens().commands_empty()) return false;
  // A screen without a push effect counts as one whose effect is over.
  const auto& effect = screen->push_effect();
  return !(effect && effect->is_running()) && screen->control().is_visible();
}

// The context is a reference to the caller's pointer, so a later change of it shows here.
dravo::vindels::Level* Probes::level() const { return context_ ? context_->current_level() : nullptr; }

bool Probes::board_idle() const {
  dravo::vindels::Level* current = level();
  if (!current || !current->controls_attached() || current->slide_in_running()) return false;
  dravo::vindels::BoardController* engine = current->board_controller();
  // An idle engine is not enough: cells still held by the finder keep the board from counting as
  // idle.
  return engine && engine->is_idle() && engine->finder().is_empty();
}

bool Probes::level_over() const {
  dravo::vindels::Level* current = level();
  return current && current->is_finished();
}

}  // namespace play
