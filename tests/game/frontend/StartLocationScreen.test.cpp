// The location introduction: a single text or pages, OK once the last page was reached, and the
// two page hints.
#include "game/frontend/StartLocationScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/Tooltip.h"
#include "dravo/properties/Property.h"
#include "game/frontend/DelayedHint.h"
#include "game/frontend/User.h"
#include "tests/game/frontend/GameScreensFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// The previous and next buttons have no place here; the fixture's constructor sets theirs through
// properties.
const char kSkin[] =
    "<root><start_location position=\"100, 90\" dimensions=\"600, 420\"><ok position=\"250, 360\" dimensions=\"60, "
    "30\"/>"
    "</start_location><tooltips><baloon><border left=\"4\" top=\"4\" right=\"4\" bottom=\"4\"/></baloon></tooltips>"
    "</root>";
// "talk" has three pages under p0, and only page 1 names a picture. "story" has a plain text in
// place of pages, which makes it the single text case.
const char kTexts[] =
    "<root><start_location><talk><p0 ph0=\"One\" ph1=\"Two\" ph2=\"Three\" image1=\"pic\"/></talk>"
    "<story><p0 text=\"Once\" image=\"pic\"/></story></start_location>"
    "<tooltips dialog_next_hint=\"Next\" dialog_prev_hint=\"Back\"/></root>";

class StartLocationTest : public GameScreensFixture {
 protected:
  // The images are declared further down but are already made, because member initializers run
  // before this body. The resource table gets plain pointers to them, and the fixture keeps them
  // alive.
  StartLocationTest() {
    resources.AddImage("Common", "root/start_location/pic", pic.get());
    resources.AddImage("Common", "root/start_location/talk", talk.get());
    resources.AddImage("Common", "root/tooltips/baloon", frame.get());
    resources.AddImage("Common", "root/start_location/dialog_prev/normal", arrow.get());
    resources.AddImage("Common", "root/start_location/dialog_next/normal", arrow.get());
    load_skin(kSkin, kTexts, {"root/start_location/font", "root/tooltips/baloon/font"});
    dravo::kite::KitePropertyHolder previous("root/start_location/prev");
    previous.find_property("position", "")->set_value("30; 360");
    previous.find_property("dimensions", "")->set_value("40; 40");
    dravo::kite::KitePropertyHolder next("root/start_location/next");
    next.find_property("position", "")->set_value("530; 360");
    next.find_property("dimensions", "")->set_value("40; 40");
    // The intro asks the current user whether the paging hint was shown before, so a user has to
    // be set before any screen is made.
    GameContext& c = make_context();
    c.set_current_user(c.user_list().create_user("Ann"));
  }
  // All intros of a test share the fixture's record of read dialogs and its context, so a second
  // one sees what the first left there.
  std::unique_ptr<StartLocationScreen> make(const char* location) {
    return std::unique_ptr<StartLocationScreen>(new StartLocationScreen(*context, location, 0, read));
  }
  // Steps of the dialog alone, its hints counting.
  static void steps(StartLocationScreen& intro, int count) {
    // The hints count in the screen's own update(), so they can be tested without pushing the
    // screen or drawing a frame.
    for (int i = 0; i < count; ++i) intro.update();
  }
  // The mark belongs to the user and not to the screen, so it is still there after an intro is
  // destroyed.
  bool paged_before() const { return context->current_user()->tutorial_shown("dialog_page"); }

  // The sizes differ on purpose: 20 by 10 for the picture that a text names, 30 by 30 for the
  // location's own, so size() alone tells which one is shown.
  std::unique_ptr<Kite::MemoryImage> pic = kite_test::SolidImage(20, 10, 0xFF00FF00u);
  std::unique_ptr<Kite::MemoryImage> talk = kite_test::SolidImage(30, 30, 0xFFFF0000u);
  std::unique_ptr<Kite::MemoryImage> frame = kite_test::SolidImage(20, 20, 0xFFFFFFFFu);
  std::unique_ptr<Kite::MemoryImage> arrow = kite_test::SolidImage(40, 40, 0xFF0000FFu);
  ReadDialogs read;
};

TEST_F(StartLocationTest, ASingleTextHasNoPagesAndClosesAtOnce) {
  std::unique_ptr<StartLocationScreen> intro = make("story");
  EXPECT_EQ(intro->text().text(), "Once");
  EXPECT_FALSE(intro->previous_button().is_visible() || intro->next_button().is_visible());
  EXPECT_TRUE(intro->ok_button().is_visible());
  EXPECT_EQ(intro->next_hint(), nullptr) << "no hints";
  EXPECT_EQ(intro->picture().size(), Dimensions2<int>(20, 10)) << "the picture its text names";
  open(*intro);
  key(w32::VK_ESCAPE);
  // The key only asks for the screen to be closed; the stack carries that out in its next update.
  screens().update();
  EXPECT_EQ(screens().top_screen(), base.get());
}

TEST_F(StartLocationTest, ThreePagesShowOkFromTheLastOnAndKeepItWhenReopened) {
  std::unique_ptr<StartLocationScreen> intro = make("talk");
  open(*intro);
  EXPECT_EQ(intro->text().text(), "One");
  EXPECT_EQ(intro->picture().size(), Dimensions2<int>(30, 30)) << "the location's own picture";
  EXPECT_FALSE(intro->previous_button().is_enabled());
  EXPECT_TRUE(intro->next_button().is_enabled());
  EXPECT_FALSE(intro->ok_button().is_visible());
  // Each key gets its own update, so a wrongly accepted close would show before the next key is
  // sent.
  for (int vk : {w32::VK_ESCAPE, w32::VK_RETURN}) {
    key(vk);
    screens().update();
    EXPECT_EQ(screens().top_screen(), intro.get()) << "inert before the last page: " << vk;
  }
  click(intro->next_button());
  EXPECT_EQ(intro->page(), 1);
  EXPECT_EQ(intro->picture().size(), Dimensions2<int>(20, 10)) << "page 1 names its picture";
  EXPECT_TRUE(intro->previous_button().is_enabled());
  click(intro->next_button());
  EXPECT_EQ(intro->text().text(), "Three");
  EXPECT_FALSE(intro->next_button().is_enabled());
  EXPECT_TRUE(intro->ok_button().is_visible());
  // Reaching the last page is enough to record the dialog as read; OK has not been pressed yet.
  EXPECT_EQ(read, (ReadDialogs{{"talk", {0}}}));
  click(intro->previous_button());
  EXPECT_EQ(intro->page(), 1);
  EXPECT_TRUE(intro->ok_button().is_visible()) << "stays when paging back";
  key(w32::VK_ESCAPE);
  screens().update();
  EXPECT_EQ(screens().top_screen(), base.get());

  // Made with the same record, which now holds "talk", so OK shows without paging although the
  // text starts at page 0 again.
  std::unique_ptr<StartLocationScreen> again = make("talk");
  EXPECT_TRUE(again->ok_button().is_visible()) << "read before: OK at once";
  EXPECT_EQ(again->page(), 0);
}

TEST_F(StartLocationTest, TheNextHintComesAfterTwoSecondsTheFirstTimeAndAfterAMinuteLater) {
  std::unique_ptr<StartLocationScreen> first = make("talk");
  ASSERT_NE(first->next_hint(), nullptr);
  // 60 steps of 0.033 s make 1.98 s, just short of the two seconds; the 61st brings 2.013 s.
  steps(*first, 60);
  EXPECT_FALSE(first->next_hint()->balloon());
  EXPECT_FALSE(paged_before());
  steps(*first, 1);
  const boost::shared_ptr<dravo::kite::Control> balloon = first->next_hint()->balloon();
  ASSERT_TRUE(balloon) << "at the 61st step of 0.033 s";
  EXPECT_TRUE(paged_before()) << "recorded by showing it";
  const dravo::kite::ImagePushButton& next = first->next_button();
  // The paddings needed for the expected position belong to Tooltip and not to Control, hence the
  // cast.
  const auto* tooltip = dynamic_cast<const dravo::kite::Tooltip*>(balloon.get());
  ASSERT_NE(tooltip, nullptr);
  const Point2<int> root = first->control().position();
  // The button starts at 530, 360 within the dialog and is 40 wide, so its middle is at 550. The
  // balloon's right edge lies one left padding beyond that middle, and its bottom edge touches the
  // button's top.
  EXPECT_EQ(balloon->position(),
            Point2<int>(root.x + 530 + next.size().width / 2 + tooltip->paddings().left - balloon->size().width,
                        root.y + 360 - balloon->size().height))
      << "standing over the next button";
  // The first intro is gone before the next is made, as on a later visit; only the mark on the
  // user carries over and selects the longer delay.
  first.reset();

  std::unique_ptr<StartLocationScreen> later = make("talk");
  EXPECT_EQ(later->next_hint()->delay(), StartLocationScreen::kLaterHintSeconds);
  // Called directly, since this intro was never opened and a click would not reach it. Paging
  // drops the next hint, and the mark on the user keeps a previous hint from being made.
  later->on_next_page();
  EXPECT_EQ(later->next_hint(), nullptr);
  EXPECT_EQ(later->previous_hint(), nullptr) << "the player has been shown paging";
}

TEST_F(StartLocationTest, APlayerWhoPagesBeforeTheHintGetsThePreviousHint) {
  std::unique_ptr<StartLocationScreen> intro = make("talk");
  // 10 steps are 0.33 s, well before the next hint would show and set the mark on the user.
  steps(*intro, 10);
  intro->on_next_page();
  EXPECT_EQ(intro->next_hint(), nullptr);
  ASSERT_NE(intro->previous_hint(), nullptr);
  // The previous hint counts from its own making at the first press, so it needs a full 61 steps
  // again; the 10 before do not count towards it.
  steps(*intro, 61);
  EXPECT_TRUE(intro->previous_hint()->balloon());
  EXPECT_FALSE(paged_before()) << "only the next hint records it";
  // Goes on to the last page: paging forward leaves the previous hint in place, and only paging
  // back, below, removes it.
  intro->on_next_page();
  EXPECT_NE(intro->previous_hint(), nullptr) << "made once, at the first press";
  intro->on_previous_page();
  EXPECT_EQ(intro->previous_hint(), nullptr) << "gone once the player paged back";
}

}  // namespace
}  // namespace frontend_test
