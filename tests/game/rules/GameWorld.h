#pragma once
// A game over a small adventure whose locations carry every list a completed location applies,
// with a host that records what the game asks of it. Used by the progress and saved-game tests.
#include <string>
#include <vector>

#include "KindGame.h"
#include "game/rules/Game.h"

namespace rules_test {

inline const char* progress_levels_xml() {
  return R"(<root>
  <boards><small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
  <comb_price small="100"/>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5" combs="2">
    <meadow enable="forest;lake" on_all_complete="cave" enable_bonuses="cut;nonsense" bonus_prize="cut;nonsense"
            money_prize="10" enable_mode="survival" enable_local_bonus="bomb">
      <level mode="gather_vindels" count="5"/>
    </meadow>
    <forest disable="all" enable="hills"/>
    <cave/>
  </adventure>
</root>)";
}

// Records "mode <name>" and "save" in the order the game asks.
class RecordingHost : public dravo::vindels::GameHost {
 public:
  void enable_mode(const std::string& mode) override { calls.push_back("mode " + mode); }
  void save() override { calls.push_back("save"); }
  std::vector<std::string> calls;
};

struct ProgressWorld : KindGame {
  ProgressWorld() : KindGame(progress_levels_xml()) { game.set_host(&host); }
  RecordingHost host;
};

}  // namespace rules_test
