#pragma once
// A small skin for the board's views, written by the test over a resource table:
//   vindel set "test": 40 x 40 pictures, kind k in its own colour, darker when ill, darkest when
//     dead; opaque but for their top-left 16 x 16 corner, which holds bands 4 pixels wide of
//     alpha 0, 127, 128 and 255. Vindel set "flat": the same at 40 x 30.
//   size set "simple": cells 40 x 40, spacing (2, -5); "flat": 40 x 30, no spacing; "odd":
//     41 x 30. All share the frames (60 x 50, offsets below), the covers (40 x 40; the
//     butterfly only 20 x 20) and the "cut" and "whirl" frames.
//   the bonus icon "root/bonuses/bomb": two 10 x 10 frames, looping, "icon_offset" 26; 26.
//   the floating points' font "root/float_points/font", also the grade words'
//     "root/for_submit_strings/font": blocks of 6 x 10 a character.
//   the back board "root/back_board" at (0, 0) (or where the fixture is told), 200 x 150, and "root/small_back" 30 x 30: frame
//     pieces "root/border_and_shadow_v" 20 x 20 of red v x 60 and alpha 0x80 + v x 0x10, centres
//     "root/center_v" 20 x 20 clear but for their middle 10 x 10 at alpha 128, textures
//     "root/board_back_w" 120 x 100 opaque, green for 0 and blue for 1.
// A property manager is the process-wide instance while the fixture lives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/properties/PropertyManager.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/CellSkin.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/rules/BoardFixture.h"
#include "tests/game/view/EffectFixtures.h"

namespace view_test {

using namespace dravo::vindels;

inline uint32_t kind_colour(int kind, int state) {
  static const uint32_t colours[] = {0xE04040, 0x40C040, 0x4060E0, 0xE0C030, 0xC040C0, 0x40C0C0, 0xE08030, 0x909090};
  const uint32_t c = colours[kind % 8];
  const uint32_t shift = static_cast<uint32_t>(state);  // halve the channels per state
  return ((c >> 16 & 0xFF) >> shift) << 16 | ((c >> 8 & 0xFF) >> shift) << 8 | ((c & 0xFF) >> shift);
}

// Opaque but for the corner's bands of alpha 0, 127, 128 and 255; rows darken downwards.
inline std::unique_ptr<Kite::MemoryImage> vindel_picture(int width, int height, uint32_t rgb) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool corner = x < 16 && y < 16;
      const uint32_t alpha = !corner ? 255 : x < 4 ? 0 : x < 8 ? 127 : x < 12 ? 128 : 255;
      const uint32_t dim = static_cast<uint32_t>(y) * 2;
      const uint32_t r = (rgb >> 16 & 0xFF) > dim ? (rgb >> 16 & 0xFF) - dim : 0;
      pixels[static_cast<std::size_t>(y) * width + x] = alpha << 24 | r << 16 | (rgb & 0xFFFF);
    }
  }
  auto image = std::make_unique<Kite::MemoryImage>();
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

constexpr const char* kStates[] = {"/normal", "/ill", "/dead"};
constexpr const char* kFrames[] = {"/selection_up", "/selection_down", "/selection_7"};
constexpr const char* kCovers[] = {"/weed", "/web", "/ice", "/born_ice", "/butterfly"};

class ViewSkinFixture : public kite_test::SkinFixture {
 protected:
  // The extras go inside the skin's root element and the texts' root element, for fixtures
  // that build on this one.
  explicit ViewSkinFixture(const std::string& extra_skin = "", const std::string& extra_texts = "",
                           const std::string& back_board_position = "0, 0") {
    dravo::properties::PropertyManager::set_instance(&properties);
    add_vindel_set("test", 40, 40);
    add_vindel_set("flat", 40, 30);
    own(kite_test::SolidImage(40, 40, 0xFF30A030u), "root/cell_skin/cell_type_grass");
    for (const char* size_set : {"simple", "flat", "odd"}) add_size_set(size_set);
    icon_sheet = kite_test::BandedImage(20, 10, 0xFFFFFF00u, 0xFFFF8000u);
    icon_sheet->mNumCols = 2;
    add_image("root/bonuses/bomb", icon_sheet.get());
    dravo::kite::KitePropertyHolder("root/bonuses/bomb").get_string("icon_offset", "26; 26");
    add_font("root/float_points/font", &points_font);
    add_font("root/for_submit_strings/font", &points_font);
    add_back_board_pieces();
    load(R"(<root><cell_skin>
      <simple><cell dimensions="40, 40" offset="2, -5"/><selection_up offset="-30, -20"/>
        <selection_down offset="-30, -25"/><selection_7 offset="-40, -35"/></simple>
      <flat><cell dimensions="40, 30" offset="0, 0"/></flat>
      <odd><cell dimensions="41, 30" offset="0, 0"/></odd></cell_skin>
      <bonuses><bomb play_time="0.2" loop="true"/></bonuses>
      <back_board position=")" + back_board_position + R"(" dimensions="200, 150"/>
      <small_back position="0, 0" dimensions="30, 30"/>
      <combs scale="0.5"/>)" + extra_skin + "</root>",
         extra_texts.empty() ? "" : "<root>" + extra_texts + "</root>");
  }
  ~ViewSkinFixture() override { dravo::properties::PropertyManager::set_instance(nullptr); }

  Kite::Image* image(const std::string& id) { return images.at(id); }

  dravo::properties::PropertyManager properties;
  std::map<std::string, Kite::Image*> images;
  std::vector<std::unique_ptr<Kite::MemoryImage>> owned;
  std::unique_ptr<Kite::MemoryImage> icon_sheet;
  BlockFont points_font;

 private:
  void own(std::unique_ptr<Kite::MemoryImage> picture, const std::string& id) {
    images[id] = picture.get();
    add_image(id, picture.get());
    owned.push_back(std::move(picture));
  }
  void add_back_board_pieces() {
    for (uint32_t v = 0; v < 4; ++v) {
      own(kite_test::SolidImage(20, 20, (0x80u + v * 0x10u) << 24 | (v * 60u) << 16),
          "root/border_and_shadow_" + std::to_string(v));
      std::vector<uint32_t> centre(400, 0);
      for (int y = 5; y < 15; ++y) {
        for (int x = 5; x < 15; ++x) centre[static_cast<std::size_t>(y) * 20 + x] = 0x80FFFFFFu;
      }
      auto picture = std::make_unique<Kite::MemoryImage>();
      picture->SetPixels(centre.data(), 20, 20, true);
      own(std::move(picture), "root/center_" + std::to_string(v));
    }
    own(kite_test::SolidImage(120, 100, 0xFF00C000u), "root/board_back_0");
    own(kite_test::SolidImage(120, 100, 0xFF0000C0u), "root/board_back_1");
  }
  void add_vindel_set(const std::string& set, int width, int height) {
    for (int kind = 0; kind < 8; ++kind) {
      for (int state = 0; state < 3; ++state) {
        own(vindel_picture(width, height, kind_colour(kind, state)),
            "root/cell_skin/" + set + "/cell_type_" + std::to_string(kind + 1) + kStates[state]);
      }
    }
  }
  void add_size_set(const std::string& set) {
    const std::string key = "root/cell_skin/" + set;
    const uint32_t frame_colours[] = {0xC0FFFFFFu, 0xC0FFFF80u, 0xC080FFFFu};
    for (int d = 0; d < 3; ++d) {
      own(kite_test::SolidImage(60, 50, frame_colours[d]), key + kFrames[d]);
      own(kite_test::SolidImage(60, 50, 0xC0FF4040u), key + "/cut" + kFrames[d]);
      own(kite_test::SolidImage(60, 50, 0xC04040FFu), key + "/whirl" + kFrames[d]);
    }
    const uint32_t cover_colours[] = {0x8020A020u, 0x80E0E0E0u, 0x80A0E0FFu, 0x8060A0FFu, 0xFFFFA0C0u};
    for (int c = 0; c < 5; ++c) {
      const int side = c == 4 ? 20 : 40;
      own(kite_test::BandedImage(side, side, cover_colours[c], cover_colours[c] & 0x00FFFFFFu), key + kCovers[c]);
    }
  }
};

using rules_test::make_board;

}  // namespace view_test
