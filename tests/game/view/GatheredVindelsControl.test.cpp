// The panel of vindels to gather: slots, fills, opening at the limit, hints and target points.
#include "game/view/GatheredVindelsControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Tooltip.h"
#include "game/view/CellSkin.h"
#include "game/view/ImageWithTextControl.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Dimensions2;
using view_test::Point2;

const char kKey[] = "root/gathered_vindels_control";
// Four distinct colours, so that one pixel tells which layer is on top.
const uint32_t kFill = 0xFF00FF00u, kBack = 0xFF202020u, kSlot = 0xFF000080u, kGag = 0xFF6080A0u;

// Slot i at (10 + 40 i, 5); fill 30 x 40; pictures 20 x 20; a three-frame open animation; the
// plain cover of unused slots.
class GatheredTest : public view_test::CellPanelTest {
 protected:
  GatheredTest()
      : view_test::CellPanelTest(
            R"(<gathered_vindels_control position="0, 110" dimensions="400, 50"><open_anim play_time="0.3"/></gathered_vindels_control>)",
            R"(<tooltips gather_vindels_hint="%gathered% of %max%"/>)"),
        fill(kite_test::SolidImage(30, 40, kFill)),
        back(kite_test::SolidImage(30, 40, kSlot)),
        gag(kite_test::SolidImage(30, 40, kGag)),
        open(kite_test::BandedImage(90, 40, 0xFFFFFFFFu, 0xFFFF00FFu)),
        frame(kite_test::SolidImage(9, 9, 0xFF808080u)),
        font(kite_test::MakeTestFont()),
        skin("test", "simple", {150, 55}, {425, 500}) {
    // Splits the 90 x 40 sheet into three frames of 30 x 40, the size of a slot.
    open->mNumCols = 3;
    add_late_image(std::string(kKey) + "/fill", fill.get());
    add_late_image(std::string(kKey) + "/back", back.get());
    add_late_image(std::string(kKey) + "/gag", gag.get());
    add_late_image(std::string(kKey) + "/open_anim", open.get());
    add_late_image("root/tooltips/tooltip", frame.get());
    add_late_font("root/tooltips/tooltip/font", font.get());
    load_late();
    preset(kKey, "vindels_dim", "20; 20");
    // Slots p0 to p7 get their places here: p1, for example, starts at x 50.
    for (int i = 0; i < 8; ++i)
      preset(kKey + std::string("/p") + std::to_string(i), "position", std::to_string(10 + 40 * i) + "; 5");
  }
  std::string hint(GatheredVindelsControl& panel, int32_t kind) {
    kite::Control* area = panel.hint_area(kind);
    if (!area) return "<none>";
    const auto tip = boost::dynamic_pointer_cast<kite::Tooltip>(area->tooltip());
    const auto* content = tip ? dynamic_cast<ImageWithTextControl*>(tip->content().get()) : nullptr;
    return content ? content->text_spot().text() : "<no content>";
  }
  std::unique_ptr<Kite::MemoryImage> fill, back, gag, open, frame;
  std::unique_ptr<Kite::ImageFont> font;
  CellSkin skin;
};

TEST_F(GatheredTest, TheFillRisesFromTheBottomOverTheCentredPicture) {
  struct Row {
    const char* name;
    int32_t count;
    int first_row, rows;  // of the fill, in the slot
  };
  // The fill is count / limit of 40 rows, measured from the bottom: 3 of 10 gives 12 rows, the
  // first at 40 - 12 = 28.
  const Row rows[] = {{"none", 0, 40, 0}, {"3 of 10", 3, 28, 12}, {"half", 5, 20, 20}, {"9 of 10", 9, 4, 36}};
  for (const Row& row : rows) {
    // A fresh panel for each row, since the gathered count only adds up.
    GatheredVindelsControl panel(kKey, skin);
    panel.set_limit(10);
    panel.add_kind(2);
    panel.add_gathered(2, row.count);
    kite_test::Canvas canvas(400, 50, kBack);
    panel.draw(&canvas.graphics());
    // Starting at 40 makes an empty slot report the row just past its end, as the table expects.
    int filled = 0, first = 40;
    for (int y = 0; y < 40; ++y) {
      // Column 11 is inside the slot, which starts at 10, but left of the picture at 15, so the
      // picture cannot hide the fill.
      if (!view_test::PixelNear(canvas.pixel(11, 5 + y), kFill)) continue;
      ++filled;
      first = std::min(first, y);
    }
    EXPECT_EQ(filled, row.rows) << row.name;
    EXPECT_EQ(first, row.first_row) << row.name;
    // The kind's 40 x 40 picture shrunk to 20 x 20 and centred on the fill: at (15, 15), in
    // the empty slot (the back, 30 x 40 at the slot).
    if (row.count == 0) {
      EXPECT_FALSE(view_test::PixelNear(canvas.pixel(25, 25), kSlot)) << row.name;
      // The picture covers 15 to 34 both ways. This pixel and the next two lie just outside it on
      // the left, on the right and below, and must still show the slot.
      EXPECT_TRUE(view_test::PixelNear(canvas.pixel(14, 25), kSlot)) << row.name;
      EXPECT_TRUE(view_test::PixelNear(canvas.pixel(35, 25), kSlot)) << row.name;
      EXPECT_TRUE(view_test::PixelNear(canvas.pixel(25, 35), kSlot)) << row.name;
      EXPECT_TRUE(view_test::PixelNear(canvas.pixel(41, 25), kBack)) << row.name << ": past the slot";
    }
  }
}

TEST_F(GatheredTest, AKindOpensAtTheLimitAndCountsNoMore) {
  GatheredVindelsControl panel(kKey, skin);
  panel.set_limit(2);
  panel.add_kind(4);
  panel.add_kind(6);
  EXPECT_EQ(hint(panel, 4), "0 of 2");
  panel.add_gathered(4, 1);
  EXPECT_FALSE(panel.is_kind_complete(4));
  EXPECT_EQ(panel.gathered_count(4), 1);
  EXPECT_EQ(hint(panel, 4), "1 of 2");
  panel.add_gathered(4, 1);
  EXPECT_TRUE(panel.is_kind_complete(4));
  EXPECT_EQ(panel.hint_area(4), nullptr) << "a complete kind has no hint";
  // The last piece starts the opening animation, which runs backward from 300 ms towards its first
  // frame.
  kite::AnimationSpot* anim = panel.open_animation(4);
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->is_playing());
  EXPECT_EQ(anim->direction, kite::AnimationSpot::kBackward);
  EXPECT_EQ(anim->elapsed_ms(), 300) << "from its end";
  EXPECT_EQ(anim->position(), Point2<int>(10, 5));

  // Pieces arriving after completion must neither raise the count nor start the animation again.
  panel.add_gathered(4, 5);
  EXPECT_EQ(panel.gathered_count(4), 2) << "the limit, nothing more";
  // Kind 6 has gathered nothing yet, so one complete kind is not enough.
  EXPECT_FALSE(panel.all_complete());
  // 20 x 0.032 = 0.64 s, well past the 0.3 s of the animation.
  for (int i = 0; i < 20; ++i) panel.update_animations(0.032f);
  EXPECT_FALSE(anim->is_playing());
  EXPECT_EQ(anim->elapsed_ms(), 0) << "stopped on its first frame";

  // Completing a kind directly skips the animation, unlike gathering up to the limit.
  panel.complete_kind(6);
  EXPECT_TRUE(panel.all_complete());
  EXPECT_EQ(panel.open_animation(6)->elapsed_ms(), 0) << "a completed kind shows its first frame at once";
  // The count of a kind never added reads as the limit, so that callers see it as done.
  EXPECT_EQ(panel.gathered_count(9), 2) << "a kind without a slot counts as done";
  EXPECT_TRUE(panel.is_kind_complete(9));
}

TEST_F(GatheredTest, EdgesOfCompletion) {
  GatheredVindelsControl zero(kKey, skin);
  zero.set_limit(0);
  zero.add_kind(1);
  // 0 of 0 already meets the limit, but it is this call that completes the kind.
  zero.add_gathered(1, 0);
  EXPECT_TRUE(zero.is_kind_complete(1)) << "limit 0: the first gathering completes, even of none";

  GatheredVindelsControl twice(kKey, skin);
  twice.set_limit(3);
  twice.add_kind(0);
  twice.add_kind(1);
  twice.complete_kind(0);
  // Two kinds were added; counting this one twice would make 2 of 2 and report the panel complete
  // with kind 1 still open.
  twice.complete_kind(0);
  EXPECT_FALSE(twice.all_complete()) << "a kind completed twice counts once";
  // Kind 5 had no slot yet: it is added in its completed state, and the open kind 1 stays as it
  // was.
  twice.complete_kind(5);
  EXPECT_FALSE(twice.is_kind_complete(1));
  EXPECT_TRUE(twice.is_kind_complete(5)) << "added and completed";
}

TEST_F(GatheredTest, SlotsFollowTheOrderOfAddingAndTheirLiveProperties) {
  view_test::Control screen;
  GatheredVindelsControl panel(kKey, skin);
  screen.add_child(panel);
  panel.set_limit(5);
  panel.add_kind(7);
  // Slots go by the order of adding and not by the kind's number, so kind 0 takes p1.
  panel.add_kind(0);
  ScreenPoint at;
  ASSERT_TRUE(panel.kind_target_point(7, at));
  EXPECT_EQ(at.x, 10 + 15) << "the first kind added takes p0";
  // The target is the middle of the 30 x 40 slot: half of each side is added to its position.
  EXPECT_EQ(at.y, 5 + 20);
  ASSERT_TRUE(panel.kind_target_point(0, at));
  EXPECT_EQ(at.x, 50 + 15) << "the second p1";
  // A kind without a slot has no target, and the caller has to check the result.
  EXPECT_FALSE(panel.kind_target_point(3, at));
  edit(std::string(kKey) + "/p1", "position", "100; 7");
  // The slot position is not fixed when the kind is added: after the edit the target is 100 + 15.
  ASSERT_TRUE(panel.kind_target_point(0, at));
  EXPECT_EQ(at.x, 115);
  EXPECT_EQ(panel.position().y, 110);
  EXPECT_EQ(panel.piece_size().width, 20);
  EXPECT_EQ(panel.hint_area(7)->size(), Dimensions2<int>(30, 40)) << "as large as the back image";
}

// A level that asks for fewer kinds than there are slots: the slots of the other kinds count as
// done, but read as unused (the plain cover), never in the look of a kind gathered.
TEST_F(GatheredTest, AnUnusedSlotDoesNotLookGathered) {
  GatheredVindelsControl panel(kKey, skin);
  panel.set_limit(3);
  panel.add_kind(0);
  panel.add_unused_kind(1);
  // Never added before, so it takes the third slot, already complete.
  panel.complete_kind(2);
  EXPECT_TRUE(panel.is_kind_complete(1));
  EXPECT_EQ(panel.hint_area(1), nullptr) << "nothing to gather, no hint";
  // Gathering for an unused kind changes nothing; its count reads as the limit of 3.
  panel.add_gathered(1, 1);
  EXPECT_EQ(panel.gathered_count(1), 3);
  panel.add_gathered(0, 3);
  // Only kind 0 needed pieces; the unused and the completed kind already count as done.
  EXPECT_TRUE(panel.all_complete());
  // Lets the animation of kind 0 run out, so that its slot rests on the same frame as the kind
  // completed directly.
  for (int i = 0; i < 20; ++i) panel.update_animations(0.032f);
  kite_test::Canvas canvas(400, 50, kBack);
  panel.draw(&canvas.graphics());
  // Slot 0 (gathered) at x 10, slot 1 (unused) at 50, slot 2 (completed) at 90; 30 x 40 each.
  int same_as_gathered = 0, gag_pixels = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) {
      // Pixels are compared at the same offset within each slot, since the slots lie 40 pixels
      // apart.
      const uint32_t unused = canvas.pixel(50 + x, 5 + y);
      same_as_gathered += view_test::PixelNear(unused, canvas.pixel(10 + x, 5 + y)) ? 1 : 0;
      gag_pixels += view_test::PixelNear(unused, kGag) ? 1 : 0;
      EXPECT_TRUE(view_test::PixelNear(canvas.pixel(10 + x, 5 + y), canvas.pixel(90 + x, 5 + y)))
          << "a kind gathered and a kind completed look alike at " << x << "," << y;
    }
  EXPECT_EQ(same_as_gathered, 0) << "the unused slot shares pixels with a gathered one";
  // The cover fills the slot completely, all 1200 pixels, so no picture or fill shows through.
  EXPECT_EQ(gag_pixels, 30 * 40) << "the plain cover";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
