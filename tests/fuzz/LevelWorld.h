#pragma once
// What the level readers' fuzz targets share: one game over a small levels file, made once,
// whose only location "kinds" holds one level of each mode (index: clear_web 0, clear_weed 1,
// fairy 2, find_pairs 3, gather_vindels 4, puzzle 5, shoot_vindels 6, survival 7), behind the
// headless presentation of the level tests; and the write-out of a level.
#include <sstream>
#include <string>

#include "dravo/properties/PropertyManager.h"
#include "dravo/stream.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/LevelSave.h"
#include "game/rules/RulesFactories.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace level_fuzz {

inline const char* levels_xml() {
  return R"(<root>
  <boards>
    <small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;3;1;1;1;1;33;1"/>
    <screen width="0" height="0" position="0, 0" dimensions="800, 600" cells=""/>
  </boards>
  <puzzle_maps><map width="4" height="3" cells="1;1;2;2;1;1;2;2;3;3;4;4"/></puzzle_maps>
  <comb_price small="100" quadro="200" penta="300" large="500"/>
  <survival_time time="90" enable_min="1"/>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5" combs="2">
    <kinds>
      <level mode="clear_web" percent="0.5"/>
      <level mode="clear_weed" percent="0.5"/>
      <level mode="fairy" time="60"/>
      <level mode="find_pairs" board="screen" board_dim="4, 2"/>
      <level mode="gather_vindels" count="5"/>
      <level mode="puzzle" puzzle_map="map"/>
      <level mode="shoot_vindels" board="screen" count="3" time="60" shoot="2"/>
      <level mode="survival"/>
    </kinds>
  </adventure>
</root>)";
}

struct World {
  World() {
    dravo::properties::PropertyManager::set_instance(&properties);
    dravo::vindels::register_rules_factories();
    kite_test::WriteFile(folder.path() + "/levels.xml", levels_xml());
  }
  kite_test::TempDir folder;
  dravo::properties::PropertyManager properties;
  rules_test::FakeGamePresentation presentation;
  dravo::vindels::Game game{"adventure", presentation, folder.path() + "/levels.xml"};
};

inline World& world() {
  static World* w = new World;
  return *w;
}

template <class Write>
std::string write_out(Write write) {
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  out.write_header();
  write(out);
  return bytes.str();
}

}  // namespace level_fuzz
