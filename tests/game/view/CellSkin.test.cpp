/*
 * Checks what a skin answers for a vindel set and a size set: cell geometry, pictures by number,
 * selection frames and the overlays it generates. Pictures are compared by pointer with those the
 * fixture holds under their resource paths, so a test fails on a wrong path and not only on a
 * wrong look. Construction throws when a picture of the set is missing, while asking a finished
 * skin for a combination that has no picture gives null. Selection offsets are stricter and throw
 * on an unknown direction.
 */
#include "game/view/CellSkin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "framework/app/ResourceManager.h"
#include "game/rules/Cell.h"
#include "game/rules/Selection.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

static_assert(!std::is_copy_constructible<CellSkin>::value, "the skin owns its image set");
static_assert(!std::is_copy_assignable<CellSkin>::value, "the skin owns its image set");

using CellSkinTest = ViewSkinFixture;

TEST_F(CellSkinTest, GeometryFollowsTheSizeSetAndTheLevelsBoard) {
  const CellSkin skin("test", "simple", {150, 55}, {425, 500});
  EXPECT_EQ(skin.board_origin().x, 150);
  EXPECT_EQ(skin.board_origin().y, 55);
  EXPECT_EQ(skin.board_size().width, 425);
  EXPECT_EQ(skin.board_size().height, 500);
  EXPECT_EQ(skin.cell_size().width, 40);
  EXPECT_EQ(skin.cell_spacing().height, -5);
  struct Case {
    const char* name;
    const char* size_set;
    // In the "simple" set a column is 40 + 2 = 42 wide and a row 40 - 5 = 35 high, and odd rows
    // move right by 20. Column 3, row 5 is thus at x 3 x 42 + 20 = 146, y 5 x 35 = 175. The "odd"
    // set has steps of 41 and 30, and its half width is cut to 20.
    int column, row, x, y;
  } cases[] = {
      {"origin", "simple", 0, 0, 0, 0},
      {"odd row shifted by half a cell", "simple", 0, 1, 20, 35},
      {"next column adds the spacing", "simple", 1, 0, 42, 0},
      {"both", "simple", 3, 5, 3 * 42 + 20, 5 * 35},
      {"odd width shifts by the truncated half", "odd", 0, 1, 20, 30},
      {"even rows stay put", "odd", 2, 2, 82, 60},
  };
  for (const Case& c : cases) {
    const CellSkin s("test", c.size_set, {0, 0}, {0, 0});
    const ScreenPoint at = s.cell_screen_position(c.column, c.row);
    EXPECT_EQ(at.x, c.x) << c.name;
    EXPECT_EQ(at.y, c.y) << c.name;
  }
  EXPECT_EQ(CellSkin("test", "odd", {0, 0}, {0, 0}).half_cell_width(), 20);
}

TEST_F(CellSkinTest, KindPicturesGrassAndCoversByTheirNumbers) {
  const CellSkin skin("test", "simple", {0, 0}, {0, 0});
  // Kinds count from 0 but the resource names from 1, so kind 0 is cell_type_1 and kind 7 is
  // cell_type_8.
  EXPECT_EQ(skin.image_for(0, state_healthy), image("root/cell_skin/test/cell_type_1/normal"));
  EXPECT_EQ(skin.image_for(7, state_dead), image("root/cell_skin/test/cell_type_8/dead"));
  EXPECT_EQ(skin.cell_image(3, state_ill), image("root/cell_skin/test/cell_type_4/ill"));
  EXPECT_EQ(skin.image_for(kind_grass, state_healthy), image("root/cell_skin/cell_type_grass"));
  // Grass is the same for every vindel set.
  EXPECT_EQ(CellSkin("flat", "flat", {0, 0}, {0, 0}).image_for(kind_grass, 0), image("root/cell_skin/cell_type_grass"));
  // Numbers outside the tables, and grass in a state other than healthy, give null and do not
  // throw, so callers have to test the result.
  struct Absent {
    const char* name;
    int kind, state;
  } absent[] = {{"no vindel", kind_none, 0}, {"kind 8", 8, 0}, {"ill grass", kind_grass, state_ill},
                {"state 3", 2, 3}, {"negative kind", -1, 0}};
  for (const Absent& a : absent) EXPECT_EQ(skin.image_for(a.kind, a.state), nullptr) << a.name;

  Cell dead(5, state_dead);
  EXPECT_EQ(skin.image_for_cell(dead), image("root/cell_skin/test/cell_type_6/dead"));
  EXPECT_EQ(skin.weed_image(), image("root/cell_skin/simple/weed"));
  EXPECT_EQ(skin.cover_image(cover_butterfly), image("root/cell_skin/simple/butterfly"));
  // The same picture under two accessors, not a second copy.
  EXPECT_EQ(skin.born_ice_image(), skin.cover_image(cover_born_ice));
  EXPECT_EQ(skin.cover_image(cover_none), nullptr);
  EXPECT_EQ(skin.cover_image(6), nullptr);
  EXPECT_FLOAT_EQ(skin.comb_image_scale(), 0.5f);
}

TEST_F(CellSkinTest, SelectionFramesOffsetsAndBonusFrames) {
  const CellSkin skin("test", "simple", {0, 0}, {0, 0});
  EXPECT_EQ(skin.selection_frame(selection_up), image("root/cell_skin/simple/selection_up"));
  EXPECT_EQ(skin.direction_image(selection_ring), image("root/cell_skin/simple/selection_7"));
  // Directions have gaps in their numbering: 3 has no picture although the ring's frame is named
  // selection_7.
  EXPECT_EQ(skin.direction_image(3), nullptr);
  EXPECT_EQ(skin.direction_image(-1), nullptr);
  EXPECT_EQ(skin.selection_offset(selection_down).x, -30);
  EXPECT_EQ(skin.direction_offset(selection_down).y, -25);
  EXPECT_EQ(skin.direction_offset(selection_ring).x, -40);
  // Unlike a picture, an offset has no value that could stand for "none", so an unknown direction
  // throws.
  for (int bad : {3, -1}) {
    try {
      skin.direction_offset(bad);
      ADD_FAILURE() << bad << " has an offset";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unknown selection dir");
    }
  }
  // A bonus with frames of its own keeps them in a folder of its name below the size set; one
  // without, such as "bomb", gives null.
  EXPECT_EQ(skin.selection_image(selection_up, "cut"), image("root/cell_skin/simple/cut/selection_up"));
  EXPECT_EQ(skin.selection_image(selection_ring, "whirl"), image("root/cell_skin/simple/whirl/selection_7"));
  EXPECT_EQ(skin.selection_image(selection_up, "bomb"), nullptr);
  EXPECT_EQ(skin.selection_image(3, "cut"), nullptr);
}

TEST_F(CellSkinTest, OverlaysMarkTheOpaquePartOfIllAndDeadPictures) {
  const CellSkin skin("test", "simple", {0, 0}, {0, 0});
  EXPECT_EQ(skin.state_overlay(Cell(2, state_healthy)), nullptr);
  EXPECT_EQ(skin.state_overlay(Cell(kind_none, state_ill)), nullptr);
  // The overlay is generated from the kind's picture on request and kept, so the same pointer
  // returns for the same kind and state. It has the size of the cell picture.
  Kite::Image* ill = skin.state_overlay(Cell(2, state_ill));
  Kite::Image* dead = skin.state_overlay(Cell(2, state_dead));
  ASSERT_NE(ill, nullptr);
  ASSERT_NE(dead, nullptr);
  EXPECT_EQ(skin.state_overlay(Cell(2, state_ill)), ill) << "made once";
  EXPECT_NE(skin.state_overlay(Cell(3, state_ill)), ill) << "one per kind";
  ASSERT_EQ(ill->mWidth, 40);
  ASSERT_EQ(ill->mHeight, 40);
  // The corner's bands in row 5: alpha 0, 127, 128, then opaque.
  const uint32_t* red = static_cast<Kite::MemoryImage*>(ill)->GetPixels();
  const uint32_t* dark = static_cast<Kite::MemoryImage*>(dead)->GetPixels();
  struct Pixel {
    const char* name;
    int x;
    // Pixels below alpha 128 stay clear. Above that, the ill overlay takes a third of the
    // picture's alpha (128 gives 42 = 0x2A, 255 gives 85 = 0x55), while the dead one is 0x7F
    // throughout.
    uint32_t ill, dead;
  } pixels[] = {{"clear", 2, 0, 0},
                {"alpha 127", 6, 0, 0},
                {"alpha 128", 10, 0x2AFF0000u, 0x7F000000u},
                {"opaque", 30, 0x55FF0000u, 0x7F000000u}};
  for (const Pixel& p : pixels) {
    EXPECT_EQ(red[5 * 40 + p.x], p.ill) << p.name;
    EXPECT_EQ(dark[5 * 40 + p.x], p.dead) << p.name;
  }
}

TEST_F(CellSkinTest, AMissingPictureStopsTheSkin) {
  // The failure comes on construction, before a board could be drawn with pictures lacking.
  EXPECT_THROW(CellSkin("autumn", "simple", {0, 0}, {0, 0}), Kite::ResourceManagerException);
}

}  // namespace
}  // namespace view_test
