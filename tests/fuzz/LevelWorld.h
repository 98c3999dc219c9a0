#pragma once
// What the level readers' fuzz targets share: one game over a small levels file, made once,
// whose only location "kinds" holds one level of each mode (index: clear_web 0, clear_weed 1,
// fairy 2, find_pairs 3, gather_vindels 4, puzzle 5, shoot_vindels 6, survival 7), behind the
// headless presentation of the level tests; and the write-out of a level.
//
// Defined LEVEL_WORLD_PLAY_SCREEN_FAIRY (the fuzz targets, which link the presentation), the
// fairy is the play screen's own (game/view/FairyControl.h) over a small skin of its pictures,
// so a saved fairy is read by the control the game uses; otherwise it is the rules' fake.
#include <sstream>
#include <string>

#include "QuietLogs.h"
#include "dravo/properties/PropertyManager.h"
#include "dravo/stream.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/LevelSave.h"
#include "game/rules/RulesFactories.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"
#ifdef LEVEL_WORLD_PLAY_SCREEN_FAIRY
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/FairyControl.h"
#include "support/TableResources.h"
#endif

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

#ifdef LEVEL_WORLD_PLAY_SCREEN_FAIRY
class FairyLevelView : public rules_test::FakeLevelView {
 public:
  using FakeLevelView::FakeLevelView;
  std::unique_ptr<dravo::vindels::FairyFigure> make_fairy(const std::string& key, const std::string& type) override {
    return std::make_unique<dravo::vindels::FairyControl>(key, type);
  }
};

class WorldPresentation : public rules_test::FakeGamePresentation {
 public:
  std::unique_ptr<dravo::vindels::LevelView> make_level_view(dravo::vindels::Level&) override {
    return std::make_unique<FairyLevelView>(log, shown_tutorials, paths);
  }
};

// The fairy's animations and binds, one 4 x 4 picture for all.
struct FairySkin {
  explicit FairySkin(const std::string& folder) {
    const uint32_t pixels[16] = {};
    picture.SetPixels(pixels, 4, 4, true);
    for (const char* id : {"root/fairy/stand/red", "root/fairy/fly/red", "root/fairy/bind_1", "root/fairy/bind_2",
                           "root/fairy/bind_3", "root/fairy/bind_4", "root/fairy/bind_5", "root/fairy/bind_6"})
      resources.AddImage("Common", id, &picture);
    kite_test::WriteFile(folder + "/skin.xml", "<root/>");
    dravo::kite::Skin::set_skin_file(folder + "/skin.xml");
    dravo::kite::Skin::set_text_file("");
    dravo::kite::Skin::create_and_load(&resources, "Common");
  }
  Kite::MemoryImage picture;
  kite_test::TableResources resources;
};
#else
using WorldPresentation = rules_test::FakeGamePresentation;
struct FairySkin {
  explicit FairySkin(const std::string&) {}
};
#endif

// The world's folder, removed at exit although the world itself never goes (its game would
// outlive the objects its levels reach).
inline const kite_test::TempDir& world_folder() {
  static const kite_test::TempDir folder;
  return folder;
}

struct World {
  World() {
    dravo::properties::PropertyManager::set_instance(&properties);
    dravo::vindels::register_rules_factories();
    kite_test::WriteFile(folder.path() + "/levels.xml", levels_xml());
  }
  const kite_test::TempDir& folder = world_folder();
  dravo::properties::PropertyManager properties;
  FairySkin fairy_skin{folder.path()};
  WorldPresentation presentation;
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
