// The dialogs' buttons over the game's own data, as a new player meets them: each button is a
// plate of its own that its label fits with room to spare, two plates never touch, and the
// wood that looks pressable is exactly the box that answers the mouse, no more and no less.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/ImageCheckButton.h"
#include "dravo/kite/gui/Slidebar.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringPushButton.h"
#include "dravo/properties/Property.h"
#include "framework/graphics/Font.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/MainMenuScreen.h"
#include "game/frontend/MenuExitScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/NewOrContinueGameScreen.h"
#include "game/frontend/NewUserScreen.h"
#include "game/frontend/OptionsScreen.h"
#include "game/frontend/SelectUserScreen.h"
#include "game/frontend/UserList.h"
#include "tests/game/frontend/GameScreensFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::StringButton;

// Room on each side of a label, so that it stands clear of the plate's rim and highlight.
constexpr int kLabelRoom = 16;
// The least gap between two plates.
constexpr int kPlateGap = 8;

struct Box {
  int x, y, w, h;
};

Box box_of(const dravo::kite::Control& control) {
  const dravo::math::Point2<int> at = control.absolute_position();
  return Box{at.x, at.y, control.size().width, control.size().height};
}

int gap_between(const Box& a, const Box& b) {
  const int across = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
  const int down = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
  return std::max(across, down);
}

class DialogButtonsTest : public PackGameScreensFixture {
 protected:
  // Dark wood, or the ink of its rim: what a plate is drawn in, and the dialogs' light panels
  // are not.
  bool plate_at(int x, int y) {
    const uint32_t p = pixel(x, y);
    const double luminance = (0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF)) / 255.0;
    return luminance < 0.5;
  }
  uint32_t pixel(int x, int y) { return canvas.GetPixels()[y * canvas.mWidth + x]; }

  // The dialog, shown, holds these buttons (hidden or missing ones are passed over).
  void expect_plates(const std::string& dialog, const std::vector<StringButton*>& buttons) {
    draw();
    std::vector<std::pair<std::string, Box>> shown;
    for (StringButton* button : buttons) {
      if (!button || !button->is_visible()) continue;
      const std::string name = dialog + " \"" + button->text() + "\"";
      const Box b = box_of(*button);
      const int label = button->look().normal_font->StringWidth(button->text());
      EXPECT_LE(label + 2 * kLabelRoom, b.w) << name << ": the label fits its plate";
      const int mid_x = b.x + b.w / 2, mid_y = b.y + b.h / 2;
      for (const auto& in : {std::make_pair(b.x + 7, b.y + 7), std::make_pair(b.x + b.w - 8, b.y + 7),
                             std::make_pair(b.x + 7, b.y + b.h - 8), std::make_pair(b.x + b.w - 8, b.y + b.h - 8)})
        EXPECT_TRUE(plate_at(in.first, in.second)) << name << ": plate at " << in.first << ", " << in.second;
      for (const auto& out : {std::make_pair(b.x - 4, mid_y), std::make_pair(b.x + b.w + 3, mid_y),
                              std::make_pair(mid_x, b.y - 4), std::make_pair(mid_x, b.y + b.h + 3)})
        EXPECT_FALSE(plate_at(out.first, out.second))
            << name << ": wood outside the box, where no click answers, at " << out.first << ", " << out.second;
      for (const auto& other : shown)
        EXPECT_GE(gap_between(other.second, b), kPlateGap) << name << " and " << other.first << " stand apart";
      shown.push_back({name, b});
    }
    EXPECT_FALSE(shown.empty()) << dialog;
  }
  GameContext& context_with_a_player() {
    GameContext& c = make_context();
    c.user_list().create_user("Ann");
    return c;
  }
  void close() {
    screens().request_pop_screen();
    screens().update();
  }
};

TEST_F(DialogButtonsTest, TheMessagesExitMenuAndNewOrContinueStandOnPlatesOfTheirOwn) {
  for (int32_t set : {MessageScreen::ok_only, MessageScreen::yes_no}) {
    MessageScreen message(*app, screens(), set, "The vindels could not make it. Try again?", {});
    open(message);
    expect_plates("message " + std::to_string(set),
                  {&message.ok_button(), &message.yes_button(), &message.no_button()});
    close();
  }
  MenuExitScreen exit_menu(*app, screens(), [] {});
  open(exit_menu);
  expect_plates("exit menu", {&exit_menu.exit_button(), &exit_menu.log_off_button(), &exit_menu.cancel_button()});
  close();
  NewOrContinueGameScreen new_or_continue(*app, screens(), kAdventure, {});
  open(new_or_continue);
  expect_plates("new or continue", {&new_or_continue.continue_button(), &new_or_continue.new_game_button(),
                                    &new_or_continue.return_button()});
}

TEST_F(DialogButtonsTest, ThePlayerScreensOptionsAndGameMenuStandOnPlatesOfTheirOwn) {
  GameContext& c = context_with_a_player();
  SelectUserScreen select(c, false);
  open(select);
  ASSERT_EQ(screens().top_screen(), &select);
  expect_plates("who is playing", {&select.ok_button(), &select.new_button(), &select.delete_button()});
  NewUserScreen name(screens(), c, false);
  open(name);
  expect_plates("name entry", {&name.ok_button(), &name.cancel_button()});
  close();
  close();

  OptionsScreen options(c);
  open(options);
  expect_plates("options", {&options.ok_button(), &options.cancel_button()});
  close();
  for (bool restart : {true, false}) {
    GameMenuScreen menu(c);
    if (!restart) menu.remove_restart();
    open(menu);
    expect_plates(restart ? "game menu" : "game menu without restart",
                  {menu.exit_button(), menu.restart_button(), menu.options_button(), menu.return_button()});
    close();
  }
}

// The main menu's player line stands on a plate of its own: a press anywhere the plate shows
// answers it, at its rim and its ends too, and a press beside the plate does not.
TEST_F(DialogButtonsTest, ThePlayerLineAnswersAllOverItsPlate) {
  GameContext& c = make_context();
  c.set_current_user(c.user_list().create_user("Ann"));
  MainMenuScreen menu(c);
  screens().request_push_screen(menu);
  screens().update();
  while (menu.is_fading()) frame();
  dravo::kite::StringPushButton& line = menu.log_off_button();
  ASSERT_TRUE(line.is_visible());
  // What the plate shows: what the line and its plate change of the picture.
  draw();
  const std::vector<uint32_t> shown(canvas.GetPixels(), canvas.GetPixels() + canvas.mWidth * canvas.mHeight);
  line.hide();
  draw();
  line.set_visible(true);
  int answers = 0;
  line.set_callback([&answers] { ++answers; });
  int left = canvas.mWidth, right = -1, top = canvas.mHeight, bottom = -1;
  std::vector<std::string> silent;
  for (int y = 0; y < canvas.mHeight; ++y)
    for (int x = 0; x < canvas.mWidth; ++x) {
      if (shown[y * canvas.mWidth + x] == pixel(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      const int before = answers;
      click_at(screens(), x, y);
      if (answers == before) silent.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  ASSERT_LE(left, right) << "no plate shown";
  EXPECT_TRUE(silent.empty()) << silent.size() << " points of the plate (" << left << "," << top << " to " << right
                              << "," << bottom << ") answer nothing, such as " << silent.front() << " and "
                              << silent.back();
  const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
  for (const auto& beside : {std::make_pair(left - 1, mid_y), std::make_pair(right + 1, mid_y),
                             std::make_pair(mid_x, top - 1), std::make_pair(mid_x, bottom + 1)}) {
    const int before = answers;
    click_at(screens(), beside.first, beside.second);
    EXPECT_EQ(answers, before) << "beside the plate, at " << beside.first << "," << beside.second;
  }
  // The height meant for a line on its own does not part the line from its plate.
  dravo::kite::KitePropertyHolder("root/main_menu/logoff").find_property("y", "")->set_value("500");
  EXPECT_EQ(line.position(), dravo::math::Point2<int>(left, top));
  EXPECT_EQ(line.size(), dravo::math::Dimensions2<int>(right - left + 1, bottom - top + 1));
}

// The title stands over the dialog's middle, OK looks as pressable as Cancel, and every label
// keeps clear of the control it names.
TEST_F(DialogButtonsTest, TheOptionsTitleIsCentredAndItsLabelsKeepClearOfTheirControls) {
  OptionsScreen options(make_context());
  open(options);
  const dravo::kite::StringSpot& title = options.title();
  EXPECT_NEAR(title.position().x + title.size().width / 2.0, options.control().size().width / 2.0, 1.0);
  EXPECT_TRUE(options.ok_button().is_enabled()) << "OK is not greyed before a change";
  struct Row {
    const char* name;
    int label_right;
    int control_x;
  };
  const Row rows[] = {
      {"full screen", options.full_screen_label().position().x + options.full_screen_label().size().width,
       options.full_screen_box().position().x},
      {"smooth drawing", options.acceleration_label().position().x + options.acceleration_label().size().width,
       options.acceleration_box().position().x},
      {"game cursor", options.custom_cursor_label().position().x + options.custom_cursor_label().size().width,
       options.custom_cursor_box().position().x},
      {"music", options.music_label().position().x + options.music_label().size().width, options.music_slider().mX},
  };
  for (const Row& row : rows) EXPECT_GE(row.control_x - row.label_right, 24) << row.name;
}

// A first and a last name fit the name field whole, in its own font, between the text's
// margins and with room for the caret.
TEST_F(DialogButtonsTest, TheNameFieldHoldsSixteenWideLetters) {
  NewUserScreen name(screens(), make_context(), false);
  open(name);
  const Kite::EditWidget& edit = name.edit();
  const std::string widest(NewUserScreen::kMaxNameLength, 'W');
  ASSERT_GE(NewUserScreen::kMaxNameLength, 16);
  EXPECT_LE(edit.mFont->StringWidth(widest) + 2, edit.mWidth - edit.mTextLeft - edit.mTextRight);
}

// The name stands clear of its box's frame on both sides, as a player expects of a text box,
// however much of it there is; and a press on a letter puts the cursor by that letter.
TEST_F(DialogButtonsTest, TheTypedNameStandsClearOfItsBoxsFrame) {
  NewUserScreen name(screens(), make_context(), false);
  open(name);
  Kite::EditWidget& edit = name.edit();
  const Kite::Point corner = edit.GetAbsPos();
  const int x = corner.mX, y = corner.mY;
  // The light between the frame's ink and the name's, from the box's edge inwards.
  const auto clearance = [&](int row, int from, int step) {
    int at = from;
    while (!plate_at(at, row)) at += step;  // outside the frame
    while (plate_at(at, row)) at += step;   // the frame
    int light = 0;
    for (; !plate_at(at, row) && light < edit.mWidth; at += step) ++light;
    return light;
  };
  constexpr int kClearance = 8;
  for (const std::string& typed : {std::string("Wj"), std::string(NewUserScreen::kMaxNameLength, 'W')}) {
    SCOPED_TRACE(typed);
    edit.SetText("");
    for (const char c : typed) edit.KeyChar(c);
    draw();
    for (int row = y + edit.mHeight / 2 - 4; row <= y + edit.mHeight / 2 + 4; ++row) {
      EXPECT_GE(clearance(row, x, 1), kClearance) << "left, row " << row;
      EXPECT_GE(clearance(row, x + edit.mWidth - 1, -1), kClearance) << "right, row " << row;
    }
  }
  edit.SetText("WW");
  const int w = edit.mFont->StringWidth("W");
  EXPECT_EQ(edit.GetCharIndexAt(edit.mTextLeft + w / 4, 0), 0) << "the first W's left part";
  EXPECT_EQ(edit.GetCharIndexAt(edit.mTextLeft + w * 3 / 4, 0), 1) << "the first W's right part";
}

}  // namespace
}  // namespace frontend_test
