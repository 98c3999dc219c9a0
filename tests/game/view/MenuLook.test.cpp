// The menus' controls over the game's own art: the star trail behind a dragged cursor on the
// main menu, and the user list with the game's scroll bar.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "dravo/kite/gui/Skin.h"
#include "framework/app/ScrollbarWidget.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetFlags.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/CursorControl.h"
#include "game/view/ListBoxControl.h"
#include "game/view/ScrollBarControl.h"
#include "platform/base/Rand.h"
#include "support/PackedSkin.h"
#include "tests/game/view/ViewGolden.h"

namespace dravo {
namespace vindels {
namespace {

using MenuLookTest = kite_test::PackedSkinTest;

// Draws onto a copy of the same size, so the skin's shared background stays unchanged for other
// tests. The caller owns the result.
std::unique_ptr<Kite::MemoryImage> canvas_with(Kite::Image* background) {
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->Create(background->mWidth, background->mHeight);
  Kite::Graphics g(image.get());
  g.DrawImage(background, 0, 0);
  return image;
}

TEST_F(MenuLookTest, AStarTrailBehindADraggedCursor) {
  // A fixed seed makes the random stars repeat, which a comparison with a stored picture needs.
  crt::srand(3);
  kite::Input input;
  // The trail asks for the cursor through this callback. It captures the input by reference, so it
  // sees each position the loop writes.
  CursorControl trail([&input](math::Point2<int>& client) {
    client = input.cursor;
    return true;
  });
  // Across the menu in a wave, one move a step, then a rest.
  for (int i = 0; i < 30; ++i) {
    // The cursor runs from x = 150 to 610 and swings up to 80 pixels around y = 300. The last 6 of
    // the 30 steps only update, so the trail ages without a move.
    if (i < 24) {
      input.cursor = math::Point2<int>(150 + 20 * i, 300 + static_cast<int>(80 * std::sin(i / 4.0)));
      kite::PositionEvent moved(input, math::Vector2<int>());
      trail.handle(moved);
    }
    trail.update(0.032f);
  }
  std::unique_ptr<Kite::MemoryImage> picture = canvas_with(skin().image("root/main_menu/background"));
  Kite::Graphics g(picture.get());
  trail.draw_to(&g, 0, 0);
  EXPECT_TRUE(vindels_test::MatchesViewGolden(*picture, "main_menu_star_trail"));
}

TEST_F(MenuLookTest, TwelveUsersScrolledAsFarAsTheyGo) {
  const char* const names[] = {"Ann", "Bob", "Cid", "Dora", "Eve", "Fay", "Gus", "Hilda", "Ivan", "Jo", "Kim", "Lev"};
  Kite::Widget dialog;
  dialog.Resize(0, 0, 480, 360);
  ListBoxControl users(dialog, "root/select_user/list_box");
  for (const char* name : names) users.add_line(name);
  ASSERT_NE(users.scroll_bar(), nullptr) << "twelve names overflow the list";
  ASSERT_NE(dynamic_cast<ScrollBarControl*>(users.scroll_bar()), nullptr);
  // Asks for one line more than there is: with ten of twelve names showing, the value is held at
  // 2.
  users.scroll_bar()->SetValue(3);
  EXPECT_EQ(users.scroll_bar()->mValue, 12 - users.mPageSize) << "ten names fit: two lines to scroll";
  // Index 4 is among the lines still visible after scrolling by two, so the picture also covers
  // the look of a selected line.
  users.set_selected_index(4);
  std::unique_ptr<Kite::MemoryImage> picture = canvas_with(skin().image("root/select_user/background"));
  Kite::Graphics g(picture.get());
  Kite::ModalFlags flags;
  // Both sets get the same flags, so drawing and clipping are on whichever one applies to the
  // list.
  flags.mOverFlags = flags.mUnderFlags = Kite::WIDGETFLAGS_DRAW | Kite::WIDGETFLAGS_CLIP;
  // The list draws from its own corner, so the origin is moved to its place in the dialog, on a
  // copy that leaves g as it was.
  Kite::Graphics at(g);
  at.Translate(users.mX, users.mY);
  users.DrawAll(&flags, &at);
  EXPECT_TRUE(vindels_test::MatchesViewGolden(*picture, "select_user_list_scrolled_to_the_end"));
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
