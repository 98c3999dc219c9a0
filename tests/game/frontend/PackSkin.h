#pragma once
// The game's own data for the screens' tests: main.pak beside the test program, and its skin,
// texts and manifest in English over an application's resource manager.
#include <string>

#include "dravo/File.h"
#include "dravo/kite/gui/Skin.h"
#include "platform/base/Paths.h"

namespace frontend_test {

inline bool has_pack() { return dravo::file_exists((plat::ModuleFolder() + "main.pak").c_str()); }

// The running application's start folder must hold the pack: names are read from there.
inline dravo::kite::Skin& create_pack_skin(Kite::ResourceManager* resources) {
  dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
  dravo::kite::Skin::set_language("en");
  dravo::kite::Skin::set_text_file("xml/en/en.xml");
  dravo::kite::Skin::set_resources_file("xml/resource.xml");
  return *dravo::kite::Skin::create(resources);
}

}  // namespace frontend_test
