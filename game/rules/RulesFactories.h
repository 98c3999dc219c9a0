#pragma once
// The factories of the game rules' saved classes, under the names their saved games carry
// ("class dravo::vindels::SmallComb" ...). The program calls this once at start-up, before
// any saved game is read; further calls do nothing.
namespace dravo {
namespace vindels {

void register_rules_factories();

}  // namespace vindels
}  // namespace dravo
