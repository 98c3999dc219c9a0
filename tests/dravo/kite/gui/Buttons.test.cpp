// The button state machine and the four kinds of button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicButton.h"
#include "dravo/kite/gui/ImageCheckButton.h"
#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringPushButton.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

using math::Dimensions2;
using math::Point2;

// Notes each state change with the sound it would play.
class JournalButton : public BasicButton {
 public:
  JournalButton(Control* parent, const std::string& key, std::vector<std::string>* journal)
      : BasicButton(parent, key), journal_(journal) {}
  void on_selected() override { note_("selected"); }
  void on_deselected() override { note_("deselected"); }
  void on_activated() override { note_("activated"); }
  void on_deactivated() override { note_("deactivated"); }

 private:
  // Writes the sound's file name when the skin gives the button a sound and the bare state name
  // when it does not, so one journal serves both kinds of button.
  void note_(const char* state) {
    const std::string sound = state_sound_name(state);
    journal_->push_back(sound.empty() ? state : sound);
  }
  // Borrowed from the fixture, which outlives the buttons made in a test body.
  std::vector<std::string>* journal_;
};

class ButtonsTest : public kite_test::SkinFixture {
 protected:
  // Buttons find their properties through this global instance, so it is set before a test makes
  // any. The destructor clears it before the manager member is destroyed.
  ButtonsTest() { properties::PropertyManager::set_instance(&manager); }
  ~ButtonsTest() override { properties::PropertyManager::set_instance(nullptr); }

  // Cursor events at a point, optionally already taken by another control.
  void move(Control& c, int x, int y, Control* taken = nullptr) { send<PositionEvent>(c, x, y, taken); }
  // Like move() and release(), this drops the handler's answer; a test that needs it calls send()
  // directly.
  void press(Control& c, int x, int y, Control* taken = nullptr) { send<SelectPressEvent>(c, x, y, taken); }
  void release(Control& c, int x, int y, Control* taken = nullptr) { send<SelectReleaseEvent>(c, x, y, taken); }
  template <class E>
  EventResult send(Control& c, int x, int y, Control* taken) {
    // The cursor is set first because the event is made from this input.
    input.cursor = Point2<int>(x, y);
    E event = make_<E>();
    event.set_handler(taken);
    // Controls are expected to want cursor events wherever the cursor is, even outside their box.
    // That is how a button hears that the mouse has left it or was released elsewhere.
    EXPECT_TRUE(c.wants(event).value());
    return c.handle(event);
  }
  // A missing set and a missing name both give "<missing>", which keeps them apart from a property
  // whose value is empty.
  std::string property(const std::string& set, const std::string& name) {
    const auto s = manager.find_set(set);
    const auto p = s ? s->find(name) : boost::shared_ptr<properties::Property>();
    return p ? p->value() : "<missing>";
  }
  // The set and the property must exist already, since what is found is used without a check. In
  // these tests, making the button or the style has put them there.
  void edit(const std::string& set, const std::string& name, const std::string& value) {
    manager.find_set(set)->find(name)->set_value(value);
  }

  properties::PropertyManager manager;
  Input input;
  Control root;
  std::vector<std::string> journal;

 private:
  template <class E>
  E make_() {
    return E(input);
  }
};

// A position event also takes a movement, which the general form does not pass. It is zero here,
// because the tests work with the cursor's place alone.
template <>
PositionEvent ButtonsTest::make_<PositionEvent>() {
  return PositionEvent(input, math::Vector2<int>());
}

TEST_F(ButtonsTest, StateSoundsFollowTheTransitionsInOrder) {
  load(
      "<root><ok position=\"10; 10\" dimensions=\"20; 10\"><sound path=\"sounds/ok_%state%.ogg\"/></ok>"
      "<mute position=\"10; 30\" dimensions=\"20; 10\"/></root>");
  JournalButton ok(&root, "root/ok", &journal);
  // The path has gained the data folder but keeps its %state% mark, which is filled in only when a
  // state's name is asked for.
  EXPECT_EQ(ok.sound_path(), "data/sounds/ok_%state%.ogg");
  move(ok, 15, 15);
  press(ok, 15, 15);
  release(ok, 15, 15);
  // The box covers x 10 to 29 and y 10 to 19, so (50, 50) is outside and deactivates the button.
  move(ok, 50, 50);
  EXPECT_EQ(journal, (std::vector<std::string>{"data/sounds/ok_activated.ogg", "data/sounds/ok_selected.ogg",
                                               "data/sounds/ok_deselected.ogg", "data/sounds/ok_deactivated.ogg"}));
  JournalButton mute(&root, "root/mute", &journal);
  // With no sound in the skin the name is empty, which makes the journal fall back on bare state
  // names in the tests below.
  EXPECT_EQ(mute.state_sound_name("selected"), "");
}

TEST_F(ButtonsTest, TheMachine) {
  // The mask is 20 wide but its button is 30 wide, which leaves a strip on the right that the mask
  // does not cover.
  auto mask = kite_test::SolidImage(20, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) mask->GetPixels()[y * 20 + x] = 0xFF000000u;  // the right half is opaque
  add_image("root/masked/input_mask", mask.get());
  load(
      "<root><ok position=\"10; 10\" dimensions=\"20; 10\"/><masked position=\"40; 10\" dimensions=\"30; "
      "10\"/></root>");
  // Stands for a control that has already taken an event; only its address matters.
  Control above;

  {
    SCOPED_TRACE("a mask's transparent half neither presses nor shows the hand");
    JournalButton masked(&root, "root/masked", &journal);
    masked.enable_hand_cursor();
    // The button starts at x = 40, so 45 is mask column 5, transparent, and 55 further down is
    // column 15, opaque.
    move(masked, 45, 15);
    EXPECT_FALSE(masked.is_mouse_over());
    EXPECT_FALSE(masked.is_hand_shown());
    press(masked, 45, 15);
    EXPECT_FALSE(masked.is_pressed());
    // 65 is column 25: inside the box of 30 but past the mask's 20 columns, which counts as a
    // miss.
    EXPECT_FALSE(masked.hit_test(Point2<int>(65, 15))) << "outside the mask image";
    move(masked, 55, 15);
    EXPECT_TRUE(masked.is_hand_shown());
    press(masked, 55, 15);
    EXPECT_TRUE(masked.is_pressed());
    // The button is still pressed here, yet moving onto the transparent half takes the hand away.
    move(masked, 45, 15);
    EXPECT_FALSE(masked.is_hand_shown());
  }
  {
    SCOPED_TRACE("press, move off, release: no click");
    JournalButton ok(&root, "root/ok", &journal);
    int clicks = 0;
    ok.set_callback([&] { ++clicks; });
    // The masked button of the block above wrote into the same journal.
    journal.clear();
    move(ok, 15, 15);
    press(ok, 15, 15);
    move(ok, 50, 50);
    // The pressed button still handles a release outside its box, and that is what clears the
    // press. There is no click, because the mouse is no longer over it.
    EXPECT_TRUE(send<SelectReleaseEvent>(ok, 50, 50, nullptr).value());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ok.is_pressed());
    // Leaving comes before the release, so "deactivated" stands ahead of "deselected", the other
    // way round from a full click.
    EXPECT_EQ(journal, (std::vector<std::string>{"activated", "selected", "deactivated", "deselected"}));
    // A full click on the same button shows that the abandoned press left nothing behind.
    move(ok, 15, 15);
    press(ok, 15, 15);
    release(ok, 15, 15);
    EXPECT_EQ(clicks, 1);
  }
  {
    SCOPED_TRACE("a press taken above does not press; a release taken above still releases");
    JournalButton ok(&root, "root/ok", &journal);
    journal.clear();
    EXPECT_FALSE(send<PositionEvent>(ok, 15, 15, &above).value());
    EXPECT_FALSE(ok.is_mouse_over());
    press(ok, 15, 15, &above);
    EXPECT_FALSE(ok.is_pressed());
    // No move has made the button active, so this press adds "selected" alone: a press does not
    // need a hover first.
    press(ok, 15, 15);
    release(ok, 15, 15, &above);
    EXPECT_FALSE(ok.is_pressed());
    EXPECT_EQ(journal, (std::vector<std::string>{"selected", "deselected"}));
  }
}

TEST_F(ButtonsTest, TheTooltipShowsOnlyWhileTheMouseIsOver) {
  load("<root><ok position=\"10; 10\" dimensions=\"20; 10\"/></root>");
  BasicButton ok(&root, "root/ok");
  boost::shared_ptr<Control> tip(new Control());
  ok.set_tooltip(tip);
  EXPECT_FALSE(ok.tooltip());
  move(ok, 15, 15);
  EXPECT_EQ(ok.tooltip(), tip);
}

class StringButtonTest : public ButtonsTest {
 protected:
  // The plates and the font are added under their keys before the skin is loaded. Each plate is 10
  // by 10 with a border of 2 on each side, and has to be stretched over a box of 100 by 40.
  StringButtonTest() : font(kite_test::MakeTestFont()) {
    add_font("label", font.get());
    for (int state = 0; state < 4; ++state) add_image(std::string("root/plates/wood/") + kPlateStates[state], plates[state].get());
    load("<root><play position=\"2; 2\" dimensions=\"100; 40\"/>"
         "<plates><wood><border left=\"2\" top=\"2\" right=\"2\" bottom=\"2\"/></wood></plates></root>");
    // The results are dropped: the calls are made to put the label's font and colours under the
    // style's key, where the buttons made later look them up.
    KitePropertyHolder style("root/button_styles/normal");
    (void)style.get_string("normal_font", "label");
    (void)style.get_color("normal_color", Kite::Color(255, 255, 255));
    (void)style.get_color("active_color", Kite::Color(255, 220, 0));
    (void)style.get_color("disabled_color", Kite::Color(128, 128, 128));
  }
  // The index is the button's state and is shared with kPlateColours and plates, so the three must
  // keep the same order.
  static constexpr const char* kPlateStates[4] = {"normal", "active", "selected", "disabled"};
  static constexpr uint32_t kPlateColours[4] = {0xFF804020u, 0xFFA06030u, 0xFF402010u, 0xFF404040u};
  std::unique_ptr<Kite::MemoryImage> plates[4] = {
      kite_test::SolidImage(10, 10, kPlateColours[0]), kite_test::SolidImage(10, 10, kPlateColours[1]),
      kite_test::SolidImage(10, 10, kPlateColours[2]), kite_test::SolidImage(10, 10, kPlateColours[3])};
  std::unique_ptr<Kite::ImageFont> font;
};

// What looks pressable is what answers: the style's plate covers the whole box, corner to
// corner, in the look of the button's state.
TEST_F(StringButtonTest, AStylesPlateFillsTheBoxInTheButtonsState) {
  StringButton play(&root, "root/play", "root/button_styles/normal");
  play.set_text("Go");
  EXPECT_EQ(property("root/button_styles/normal", "plate"), "") << "none by default";
  // The canvas leaves 2 pixels on each side of the 100 by 40 box: (3, 3) is inside the box and (0,
  // 0) outside it.
  kite_test::Canvas bare(104, 44);
  play.draw_to(&bare.graphics(), 2, 2);
  EXPECT_EQ(bare.pixel(3, 3), bare.pixel(0, 0)) << "no plate, nothing at the box's corner";

  // The style is changed while the button exists, and the button is expected to take up the plate
  // without being made again.
  edit("root/button_styles/normal", "plate", "root/plates/wood");
  // Drawn at (2, 2), the box covers x 2 to 101 and y 2 to 41. So (1, 1) is just outside, while (2,
  // 2) and (101, 41) are its first and last pixels.
  const auto corners = [&](int state) {
    kite_test::Canvas canvas(104, 44);
    play.draw_to(&canvas.graphics(), 2, 2);
    EXPECT_EQ(canvas.pixel(1, 1), canvas.pixel(0, 0)) << kPlateStates[state] << ": nothing outside the box";
    EXPECT_EQ(canvas.pixel(2, 2), kPlateColours[state]) << kPlateStates[state];
    EXPECT_EQ(canvas.pixel(101, 41), kPlateColours[state]) << kPlateStates[state];
  };
  corners(0);
  move(play, 90, 35);
  corners(1);
  press(play, 90, 35);
  corners(2);
  // Still pressed but with the mouse gone, the button shows its normal plate, not the selected
  // one.
  move(play, 200, 200);
  corners(0);
  release(play, 200, 200);
  play.set_enabled(false);
  corners(3);
}

TEST_F(StringButtonTest, FourStates) {
  // Four cells of 40 pixels, one for each state, with the drawing 2 pixels into each: x is 2, 42,
  // 82 and 122.
  kite_test::Canvas canvas(4 * 40, 12);
  StringButton play(&root, "root/play", "root/button_styles/normal");
  edit("root/play", "dimensions", "0; 0");  // the label alone
  play.set_text("Play");
  play.layout();
  EXPECT_EQ(property("root/play", "button_style"), "root/button_styles/normal");
  // Neither the skin nor the fixture gives this scale, so 0.95 is the default that the button
  // itself puts into the style.
  EXPECT_EQ(property("root/button_styles/normal", "on_select_scale"), "0.95");
  play.draw_to(&canvas.graphics(), 2, 2);
  move(play, 5, 5);
  play.draw_to(&canvas.graphics(), 42, 2);
  press(play, 5, 5);
  play.draw_to(&canvas.graphics(), 82, 2);
  release(play, 5, 5);
  play.set_enabled(false);
  play.draw_to(&canvas.graphics(), 122, 2);
  EXPECT_TRUE(canvas.matches("string_button_states"));
}

TEST_F(StringButtonTest, TheLabelStandsCentredInItsBoxWhichTakesTheClicks) {
  StringButton play(&root, "root/play", "root/button_styles/normal");
  EXPECT_EQ(play.size(), Dimensions2<int>(100, 40)) << "before the layout, the skin's";
  EXPECT_EQ(property("root/play", "dimensions"), "100; 40");
  play.set_text("Go");
  play.layout();
  const int h = font->GetHeight();
  EXPECT_EQ(play.size(), Dimensions2<int>(100, 40)) << "the box stays";
  // The layout leaves the skin's value alone, so the box can be worked out from it again each
  // time.
  EXPECT_EQ(property("root/play", "dimensions"), "100; 40");
  kite_test::Canvas canvas(104, 44);
  play.draw_to(&canvas.graphics(), 2, 2);
  // The label (12 wide) is centred: nothing is drawn at the box's left, ink at its middle.
  const int cy = 2 + (40 - h) / 2 + h / 2;
  EXPECT_EQ(canvas.pixel(4, cy), canvas.pixel(0, 0)) << "left edge of the box stays empty";
  bool inked = false;
  // A label 12 wide in a box of 100 starts at (100 - 12) / 2 = 44, which with the drawing offset
  // of 2 makes columns 46 to 57. One pixel of ink among them is enough.
  for (int x = 2 + 44; x < 2 + 56; ++x) inked |= canvas.pixel(x, cy) != canvas.pixel(0, 0);
  EXPECT_TRUE(inked) << "the label is in the middle";
  bool clicked = false;
  play.set_callback([&] { clicked = true; });
  press(play, 90, 35);
  release(play, 90, 35);
  EXPECT_TRUE(clicked) << "a click in the box's corner, far from the word";

  // The box's width is a minimum: a wider label stretches it, while the height stays at 40.
  play.set_text("A much longer label than the box");
  play.layout();
  EXPECT_GT(play.size().width, 100) << "a longer label widens it";
  EXPECT_EQ(play.size().height, 40);
  // The short label comes back first, so that the 60 by 20 box is wide enough and the new size
  // comes from the edit alone.
  play.set_text("Go");
  play.layout();
  edit("root/play", "dimensions", "60; 20");
  play.layout();
  EXPECT_EQ(play.size(), Dimensions2<int>(60, 20)) << "live edits give a new box";
  edit("root/play", "position", "30; 4");
  // The move is seen without another layout().
  EXPECT_EQ(play.Control::position(), Point2<int>(30, 4)) << "live edits move it";
}

TEST_F(StringButtonTest, ScaleOneKeepsTheActiveLabelWhilePressed) {
  StringButton play(&root, "root/play", "root/button_styles/normal");
  edit("root/play", "dimensions", "0; 0");  // the label alone
  play.set_text("Play");
  play.layout();
  // At 1.0 a press no longer shrinks the label, so the active and the pressed pictures must be
  // equal pixel by pixel.
  edit("root/button_styles/normal", "on_select_scale", "1.0");
  // A change to the style alone makes the button's layout out of date. The drawing below happens
  // without an explicit layout().
  EXPECT_FALSE(play.is_layout_valid());
  kite_test::Canvas active(30, 10), pressed(30, 10);
  move(play, 5, 5);
  play.draw_to(&active.graphics(), 0, 0);
  press(play, 5, 5);
  play.draw_to(&pressed.graphics(), 0, 0);
  EXPECT_TRUE(std::equal(active.image().GetPixels(), active.image().GetPixels() + 300, pressed.image().GetPixels()));
  // Two blank pictures would be equal too; this check rules that out.
  EXPECT_NE(active.pixel(0, 0), 0xFF202020u) << "something was drawn";
}

TEST_F(StringButtonTest, APushButtonLaysOutAtEachSetter) {
  // No layout() is called in this test: the size is read straight after each setter, so each
  // setter has to bring the layout up to date.
  StringPushButton push(&root);
  push.set_text("Go");
  EXPECT_EQ(push.image(), nullptr) << "no font, no label";
  push.set_normal_font(font.get());
  EXPECT_EQ(push.size(), Dimensions2<int>(12, font->GetHeight()));
  EXPECT_NE(push.image(), nullptr);
  // Given a box, the button keeps it and centres its label: drawn from ((20 - 12) / 2, 6 / 2).
  const int high = font->GetHeight();
  push.set_box(Dimensions2<int>(20, high + 6));
  EXPECT_EQ(push.size(), Dimensions2<int>(20, high + 6));
  kite_test::Canvas boxed(24, high + 6);
  push.draw_to(&boxed.graphics(), 0, 0);
  push.set_box(Dimensions2<int>(20, 0));
  EXPECT_EQ(push.size(), Dimensions2<int>(20, high)) << "a height of 0: the label's";
  kite_test::Canvas plain(24, high + 6);
  // An empty box gives the button back its label's size, so the label is now drawn from the corner
  // itself.
  push.set_box(Dimensions2<int>());
  EXPECT_EQ(push.size().width, 12);
  push.draw_to(&plain.graphics(), 0, 0);
  // The same pixels are expected 4 to the right and 3 down in the boxed picture. 16 columns take
  // in the label's 12 and the 4 empty ones after it.
  for (int y = 0; y < high; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(boxed.pixel(x + 4, y + 3), plain.pixel(x, y)) << x << "," << y;
}

// Banded images of one colour pair per state, so that each state can be told apart.
class ImageButtonsTest : public ButtonsTest {
 protected:
  ImageButtonsTest() {
    const uint32_t colours[8] = {0xFF3060C0u, 0xFF40C0F0u, 0xFF2040A0u, 0xFF808080u,
                                 0xFFC06030u, 0xFFF0C040u, 0xFFA04020u, 0xFF606060u};
    const char* names[8] = {"normal",         "active",         "selected",         "disabled",
                            "checked-normal", "checked-active", "checked-selected", "checked-disabled"};
    for (int i = 0; i < 8; ++i) {
      // The skin's table gets plain pointers, which stay good as the vector grows: only the owning
      // pointers move, not the images.
      images.push_back(kite_test::BandedImage(8, 6, colours[i], 0xFFFFFFFFu));
      add_image(std::string("root/check/") + names[i], images.back().get());
      // The push button shares the first four images with the check button's unchecked states.
      if (i < 4) add_image(std::string("root/push/") + names[i], images.back().get());
    }
    // The images are 8 by 6, so the push button shows them at twice their size and the check
    // button at their own.
    load("<root><push position=\"0; 0\" dimensions=\"16; 12\"/><check position=\"0; 0\" dimensions=\"8; 6\"/></root>");
  }
  std::vector<std::unique_ptr<Kite::MemoryImage>> images;
};

TEST_F(ImageButtonsTest, APushButtonStretchesItsFourStates) {
  ImagePushButton push(&root, "root/push");
  // Each cell is the button's 16 by 12 with a pixel around it, so the pictures start at x = 1, 19,
  // 37 and 55.
  kite_test::Canvas canvas(4 * 18, 14);
  push.draw_to(&canvas.graphics(), 1, 1);
  move(push, 2, 2);
  push.draw_to(&canvas.graphics(), 19, 1);
  press(push, 2, 2);
  push.draw_to(&canvas.graphics(), 37, 1);
  // The button is still pressed at this point, and the disabled picture is expected to win over
  // the selected one.
  push.set_enabled(false);
  push.draw_to(&canvas.graphics(), 55, 1);
  EXPECT_TRUE(canvas.matches("image_push_button_states"));
}

TEST_F(ImageButtonsTest, ACheckButtonFlipsOnEveryRelease) {
  ImageCheckButton check(&root, "root/check");
  std::vector<bool> changes;
  check.set_on_change([&](bool checked) { changes.push_back(checked); });
  int clicks = 0;
  check.set_callback([&] { ++clicks; });
  kite_test::Canvas canvas(4 * 10, 2 * 8);
  // The first pass draws the unchecked row. The release at its end flips the button, so the second
  // pass draws the checked row and flips it back.
  for (int checked = 0; checked < 2; ++checked) {
    const int y = 1 + checked * 8;
    check.draw_to(&canvas.graphics(), 1, y);
    move(check, 2, 2);
    check.draw_to(&canvas.graphics(), 11, y);
    press(check, 2, 2);
    check.draw_to(&canvas.graphics(), 21, y);
    check.set_enabled(false);
    check.draw_to(&canvas.graphics(), 31, y);  // the unchecked disabled image either way
    // The button is disabled for its picture only. It is enabled again before the release, which
    // still ends the press begun above.
    check.set_enabled(true);
    move(check, 50, 50);
    release(check, 50, 50);  // away from the button: flips, no click
  }
  EXPECT_TRUE(canvas.matches("image_check_button_states"));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(check.is_checked());

  check.set_checked(false);
  EXPECT_EQ(changes.size(), 2u) << "the same value is silent";
  check.set_checked(true);
  // Index 4 is "checked-normal": the mouse was last at (50, 50), away from the button, so no hover
  // applies.
  EXPECT_EQ(check.image(), images[4].get());
  EXPECT_EQ(changes.size(), 3u);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
