// The adventure map at work over the game's own skin with the rules' headless levels: the first
// location started after the fade-in, talk locations and their introductions, one start per
// entry, the zoom into a level, what follows a finished location, the end of the adventure,
// survival unlocked and told whatever follows, the locations hint and the hidden survival map;
// over the game's own adventure, every place in full view once the map has glided to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticImage.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/AdventureCompleteScreen.h"
#include "game/frontend/App.h"
#include "game/frontend/DelayedHint.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/GlobalMapScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/StartLocationScreen.h"
#include "game/frontend/User.h"
#include "game/rules/Game.h"
#include "game/view/LocationControl.h"
#include "game/view/MapNavigatorControl.h"
#include "platform/base/Rand.h"
#include "tests/game/frontend/GameScreensFixture.h"
#include "tests/game/frontend/PlayScreenFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Point2;
using Kite::Rect;

// A chain small enough to play through: "prehistory" opens "fairy_wood" and pays 10, and
// "star_lake" is queued until all open locations are complete. "old_mill" names a level mode that
// cannot be made, for the failed start. One minute of play unlocks survival.
const char kMapLevels[] = R"(<root>
  <boards><small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
  <survival_time time="90" enable_min="1"/>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5">
    <prehistory enable="fairy_wood" money_prize="10"/>
    <fairy_wood on_all_complete="star_lake"><level mode="gather_vindels" count="50"/></fairy_wood>
    <star_lake><level mode="gather_vindels" count="50"/></star_lake>
    <old_mill><level mode="no_such_kind"/></old_mill>
  </adventure>
  <survival board="small" vindels_count="4" turns_to_ill="30" dead_limit="5">
    <survival><level mode="survival"/></survival>
  </survival>
</root>)";

// Drives the map through the real screen stack and a manual clock. Pushes, pops and key presses
// are requests that the tests let take effect with step(), so a check on the topmost screen
// usually follows one.
class MapFlowTest : public PackGameScreensFixture {
 protected:
  void SetUp() override {
    PackGameScreensFixture::SetUp();
    // A skip in the base SetUp returns from that function only, so it has to be checked here
    // before anything relies on the skin.
    if (IsSkipped()) return;
    register_rules_factories();
    ASSERT_TRUE(kite_test::WriteFile(profiles.path() + "/levels.xml", kMapLevels));
    front_end.levels_path = profiles.path() + "/levels.xml";
    // With a map maker set, start_adventure also brings up the map, not just the game. The
    // static_cast in map() relies on this maker building a GlobalMapScreen.
    front_end.make_map_screen = [](GameContext& c) { return std::unique_ptr<MapScreen>(new GlobalMapScreen(c)); };
    front_end.make_message_screen = [](App& a, const std::string& text, int32_t buttons,
                                       std::function<void(int32_t)> on_result) {
      // MessageScreen takes the buttons before the text, the reverse of the order in which this
      // maker receives them.
      return std::unique_ptr<dravo::kite::BasicScreen>(new MessageScreen(a, buttons, text, std::move(on_result)));
    };
    front_end.make_game_presentation = [](GameContext& c) {
      return std::unique_ptr<GamePresentation>(new ScreenPresentation(c));
    };
    GameContext& c = make_context();
    c.set_current_user(c.user_list().create_user("Ann"));
    // A fixed seed gives each test the same random sequence, whatever ran before it; two of the
    // tests compare whole pictures.
    crt::srand(1);
  }
  void TearDown() override {
    // The context is still null when SetUp was skipped.
    if (context) context->close_game();
  }

  GlobalMapScreen& map() { return *static_cast<GlobalMapScreen*>(context->map_screen()); }
  Game& game() { return *context->game(); }
  dravo::screens::Screen* top() { return screens().top_screen(); }
  // One fixed step of the manual clock, then a frame.
  void step() {
    // The clock moves by exactly one update step before each frame, so the tests can count time in
    // steps of 0.033 s.
    clock.clock().AdvanceMillis(app->update_step_ms());
    frame();
  }
  // Tests the condition before the first step, so one that already holds costs no time. It is
  // evaluated again for the result and must therefore have no side effects. The default limit of
  // 400 steps is about 13 seconds.
  bool step_until(const std::function<bool()>& condition, int limit = 400) {
    for (int i = 0; i < limit && !condition(); ++i) step();
    return condition();
  }
  // A new adventure whose first location, the talk location "prehistory", has been started by
  // the map once it faded in.
  void start_new_adventure() {
    context->start_adventure(true);
    // The introduction exists before it is on top of the stack, so the two waits are separate. A
    // failed ASSERT_ leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(step_until([this] { return map().introduction() != nullptr; }));
    ASSERT_TRUE(step_until([this] { return top() == map().introduction(); }));
  }
  // The introduction read to its end and closed.
  void close_introduction() {
    // Needs an introduction on show, so start_new_adventure comes first. Pages are turned until
    // the next button is hidden or disabled, and only then is the screen closed.
    StartLocationScreen& intro = *map().introduction();
    while (intro.next_button().is_visible() && intro.next_button().is_enabled()) intro.on_next_page();
    intro.on_escape_key();
    // The close takes effect in this step, in which the map returns to the top and rebuilds. The
    // hint test counts this step too.
    step();
  }
  // What the play screen does after a won level, then its pop: the map fades the level's
  // picture out.
  void win_level() {
    ASSERT_NE(context->current_level(), nullptr);
    // The name is copied because the level is cleared before complete_location needs it.
    const std::string location = context->current_level()->location_name();
    // The snapshot is the picture the map fades out on return, so it is taken while the level is
    // still current.
    map().play_screen()->take_final_snapshot();
    game().pass_level(location);
    game().clear_current_level();
    game().complete_location(location);
    // Only asks for the pop; the step below carries it out and hands control back to the map.
    screens().request_pop_screen();
    step();
  }
  // The pointer moved to (x, y) and resting there: whether a tooltip shows.
  bool rest_at(int x, int y) {
    // A tooltip needs both the move and the hover message. Tests call this at a named point and
    // then at an unnamed one, so the move also has to drop the previous tooltip.
    screens().on_window_message(w32::WM_MOUSEMOVE, 0, window_point(x, y));
    screens().on_window_message(w32::WM_MOUSEHOVER, 0, window_point(x, y));
    return screens().current_tooltip() != nullptr;
  }
  const LocationControl* open_location(const std::string& id) {
    for (const auto& location : map().open_locations())
      if (location->id() == id) return location.get();
    return nullptr;
  }
};

TEST_F(MapFlowTest, ANewAdventureStartsItsTalkLocationAfterTheFadeIn) {
  context->start_adventure(true);
  step();
  EXPECT_EQ(map().introduction(), nullptr) << "not while the map fades in";
  start_new_adventure();
  EXPECT_FALSE(game().is_location_open("prehistory")) << "completed before its introduction";
  EXPECT_EQ(game().game_stat().money(), 10);
  close_introduction();
  EXPECT_EQ(top(), &map());
  EXPECT_EQ(map().introduction(), nullptr);
  ASSERT_EQ(map().open_locations().size(), 1u) << "rebuilt from the progress";
  EXPECT_EQ(map().open_locations()[0]->id(), "fairy_wood");
}

// The share of the picture's opaque pixels that the screen shows at (x, y), within a few
// levels a channel: the place's picture, not the scenery its spot lies on.
double shown_share(Kite::MemoryImage& screen, Kite::Image& picture, int x, int y) {
  // Pixels can be read only from a memory image. Any other kind scores 0 and so fails the caller's
  // check.
  Kite::MemoryImage* memory = dynamic_cast<Kite::MemoryImage*>(&picture);
  if (!memory) return 0;
  const uint32_t* bits = memory->GetPixels();
  const uint32_t* shown = screen.GetPixels();
  int opaque = 0, same = 0;
  for (int py = 0; py < picture.mHeight; ++py) {
    for (int px = 0; px < picture.mWidth; ++px) {
      const uint32_t want = bits[py * picture.mWidth + px];
      // Partly transparent pixels are mixed with the scenery behind them and could not match, so
      // only fully opaque ones count.
      if (want >> 24 != 0xFF) continue;
      ++opaque;
      // The index is not clipped: the caller has to scroll the map so that the whole picture lies
      // on the screen.
      const uint32_t got = shown[(y + py) * screen.mWidth + x + px];
      // Compares the three colour channels one by one and ignores alpha. A difference of 6 still
      // counts as the same pixel, while 7 in a single channel does not.
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near && std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) <= 6;
      same += near;
    }
  }
  // A picture without opaque pixels scores 0 instead of dividing by zero.
  return opaque ? double(same) / opaque : 0;
}

// The map's picture shows every place where its spot lies, finished, still to come or open,
// and only there does the map name it; a press starts only an open one.
TEST_F(MapFlowTest, OnlyThePlacesShownAnswerTheMouse) {
  start_new_adventure();
  close_introduction();
  struct Case {
    const char* id;
    bool open;
  };
  // After the introduction, "prehistory" is finished, "star_lake" is still to come and
  // "fairy_wood" is the one open location, so each state is covered once.
  const Case cases[] = {{"prehistory", false}, {"star_lake", false}, {"fairy_wood", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string key = std::string("root/global_map/locations/") + c.id;
    const Point2<int> at = dravo::kite::Skin::instance()->position(key);
    Kite::Image* picture = dravo::kite::Skin::instance()->image(key);
    const Point2<int> centre(at.x + picture->mWidth / 2, at.y + picture->mHeight / 2);
    map().scroll_to(centre);
    // The view centre may have been clamped, so the map's offset is read back from the background
    // and not worked out from the centre asked for.
    const Point2<int> origin = map().background().position();
    const Point2<int> box(origin.x + at.x, origin.y + at.y);
    // The picture check reads the canvas, so the scrolled map has to be drawn into it first.
    draw();
    // An open place's icons stand over the foot of its picture.
    EXPECT_GT(shown_share(canvas, *picture, box.x, box.y), 0.8)
        << "the place's picture at (" << box.x << ", " << box.y << ")";

    // Eight pixels left of the box, at half its height: the name must go with the place's own area
    // and not its surroundings.
    EXPECT_FALSE(rest_at(box.x - 8, box.y + picture->mHeight / 2)) << "no name beside the place";
    const int x = origin.x + centre.x, y = origin.y + centre.y;
    EXPECT_TRUE(rest_at(x, y)) << "the name at (" << x << ", " << y << ")";
    // A press on an open place would start its level and cover the map, so the press is tried on
    // the other two only.
    if (c.open) continue;
    click_at(screens(), x, y);
    // A start would push its screen in a step, so checking the top before this one would prove
    // nothing.
    step();
    EXPECT_EQ(top(), &map()) << "a press on a place that is not open starts nothing";
  }
}

// The navigator's bar hides the foot of a place that reaches under it: the place answers above
// the bar, but the bar over it neither names it nor passes a press on to it.
TEST_F(MapFlowTest, ThePlacesAnswerNothingUnderTheNavigatorBar) {
  start_new_adventure();
  close_introduction();
  // The bar's top edge in screen pixels, taken from the skin so that the test follows a change in
  // the layout.
  const int bar = dravo::kite::Skin::instance()->position("root/global_map/map_navigator").y;
  // One closed and one open place. The open one matters for the press, since it would start a
  // level if the bar let the press through.
  for (const char* id : {"star_lake", "fairy_wood"}) {
    SCOPED_TRACE(id);
    const std::string key = std::string("root/global_map/locations/") + id;
    const Point2<int> at = dravo::kite::Skin::instance()->position(key);
    const Kite::Image* picture = dravo::kite::Skin::instance()->image(key);
    // The place's middle on the bar's top edge, well inside the map.
    map().scroll_to(Point2<int>(at.x + picture->mWidth / 2, at.y + picture->mHeight / 2 + 300 - bar));
    const Point2<int> origin = map().background().position();
    const int x = origin.x + at.x + picture->mWidth / 2, middle = origin.y + at.y + picture->mHeight / 2;
    // Fails if the clamp moved the view, in which case the two points below would no longer lie on
    // either side of the bar's edge within the place.
    ASSERT_EQ(middle, bar);
    EXPECT_TRUE(rest_at(x, bar - 10)) << "named above the bar";
    // Ten pixels below the edge is still inside the place's picture, so the missing name is due to
    // the bar and not to having left the place.
    EXPECT_FALSE(rest_at(x, bar + 10)) << "no name on the bar";
    click_at(screens(), x, bar + 10);
    step();
    EXPECT_EQ(top(), &map()) << "a press on the bar starts nothing";
  }
}

TEST_F(MapFlowTest, TwoPressesInOneStepStartOnce) {
  context->start_adventure(true);
  step();
  // Called directly, so neither start waits for the fade-in. With no step between them, the second
  // arrives before the introduction is on top, and a second completion would bring the money to
  // 20.
  map().start_location("prehistory");
  map().start_location("prehistory");
  EXPECT_EQ(game().game_stat().money(), 10) << "the prize paid once";
  step();
  EXPECT_EQ(top(), map().introduction());
}

TEST_F(MapFlowTest, ALevelThatCannotBeMadeIsToldAndTheMapTakesTheNextClick) {
  start_new_adventure();
  close_introduction();
  // The mode "no_such_kind" yields no level, so a message takes the place of the play screen.
  map().start_location("old_mill");
  EXPECT_EQ(map().play_screen(), nullptr);
  ASSERT_NE(map().not_started_message(), nullptr) << "the player is told";
  const std::string text = map().not_started_message()->message().text();
  // The message has to name the place as the player knows it, with the text of its map tooltip,
  // not its id.
  EXPECT_NE(text.find(dravo::kite::Skin::instance()->text("root/locations/tooltips/@old_mill")), std::string::npos)
      << text;
  // No step lies between the two starts. One start is allowed per entry, as the test above shows,
  // and a failed one must not use it up.
  map().start_location("fairy_wood");
  ASSERT_NE(map().play_screen(), nullptr) << "the failed start left the map listening";
  EXPECT_EQ(context->current_level()->location_name(), "fairy_wood");
}

TEST_F(MapFlowTest, ALevelLocationZoomsIntoItsPlayScreen) {
  start_new_adventure();
  close_introduction();
  const LocationControl* wood = open_location("fairy_wood");
  ASSERT_NE(wood, nullptr);
  // This centre is half a screen from the map's corner, so the map lies with its top left corner
  // at the screen's and the origin below is (0, 0).
  map().scroll_to(Point2<int>(400, 300));
  // The background is drawn at minus the view's origin, hence the signs. It is taken before the
  // start, because starting the location moves the view.
  const Point2<int> origin(-map().background().position().x, -map().background().position().y);
  // Screen position plus origin gives map pixels, the system in which the zoom expects its focus.
  const Point2<int> centre(origin.x + wood->position().x + wood->size().width / 2,
                           origin.y + wood->position().y + wood->size().height / 2);
  map().start_location("fairy_wood");
  ASSERT_NE(map().play_screen(), nullptr);
  ASSERT_NE(context->current_level(), nullptr);
  EXPECT_EQ(context->current_level()->location_name(), "fairy_wood");
  AdventureStartLevelPushScreenEffect& zoom = map().play_screen()->level_start_effect();
  EXPECT_EQ(zoom.source_image(), map().background().image());
  EXPECT_EQ(zoom.zoom(), GlobalMapScreen::kZoom);
  EXPECT_EQ(zoom.view_origin(), origin) << "where the map was when the zoom began";
  EXPECT_EQ(zoom.focus_point(), centre) << "the location's centre on the map";
  // The zoom aims at the true centre, but the view itself cannot go closer than half a screen to
  // the map's edge, so the two are compared with different points.
  Point2<int> clamped = centre;
  map().clamp_view_centre(clamped);
  EXPECT_EQ(map().view_centre(), clamped);
  step();
  EXPECT_EQ(top(), map().play_screen());
}

TEST_F(MapFlowTest, QueuedLocationsOpenWhenNoneIsLeftThenTheAdventureEnds) {
  start_new_adventure();
  close_introduction();
  map().start_location("fairy_wood");
  step();
  // "fairy_wood" was the only open location. Completing it leaves none, which is when the queued
  // "star_lake" may open.
  win_level();
  EXPECT_EQ(map().play_screen(), nullptr);
  ASSERT_EQ(map().open_locations().size(), 1u) << "the queued location opened";
  EXPECT_EQ(map().open_locations()[0]->id(), "star_lake");
  map().start_location("star_lake");
  step();
  // Now nothing is open or queued, so the same return to the map makes the completion screen. It
  // reaches the top of the stack one step later.
  win_level();
  ASSERT_NE(map().adventure_complete(), nullptr) << "nothing left";
  step();
  EXPECT_EQ(top(), map().adventure_complete());
  // Confirming the score ends the game while the map is still on the stack. The map has to let go
  // of its navigator, and it removes itself only in the step after.
  map().adventure_complete()->on_enter_key();
  step();
  EXPECT_EQ(map().adventure_complete(), nullptr);
  EXPECT_FALSE(context->has_game()) << "the score ended the game";
  EXPECT_EQ(map().navigator(), nullptr) << "nothing drawn from the game's points any more";
  step();
  EXPECT_EQ(top(), base.get()) << "the map popped itself";
  EXPECT_TRUE(context->has_high_score_result()) << "the score went in";
}

TEST_F(MapFlowTest, SurvivalUnlocksOnceAndNeverWhileALocationWaits) {
  // The minute has passed before the map appears, so only the pending first location holds the
  // announcement back.
  clock.clock().AdvanceMillis(61000);  // past "enable_min" 1
  context->start_adventure(true);
  step();
  EXPECT_EQ(map().mode_message(), nullptr) << "the first location is pending";
  start_new_adventure();
  close_introduction();
  ASSERT_NE(map().mode_message(), nullptr) << "told on the entry itself: no picture fades";
  EXPECT_EQ(map().mode_message()->message().text(), dravo::kite::Skin::instance()->text("root/mode_enabled/@survival"));
  // The mode is recorded with the user, which is what keeps later returns to the map from
  // announcing it again.
  EXPECT_EQ(context->current_user()->enabled_modes.count("survival"), 1u);
  step();
  EXPECT_EQ(top(), map().mode_message());
  // The message is topmost before its control is visible, so the key is held back until there is
  // something to answer.
  ASSERT_TRUE(step_until([this] { return map().mode_message()->control().is_visible(); }));
  key(w32::VK_RETURN);
  step();
  EXPECT_EQ(top(), &map());
  EXPECT_EQ(map().mode_message(), nullptr);
  // Any screen will do to give the map another entry. It is a local object, so it has to be popped
  // again before the test ends.
  BaseScreen over(screens());
  screens().request_push_screen(over);
  step();
  screens().request_pop_screen();
  step();
  EXPECT_EQ(map().mode_message(), nullptr) << "announced once";
}

// What follows a won level whose return opens survival, while its picture still fades.
enum class AfterUnlock { kTheAdventureEnds, kTheMenusExitWithinTheFade };

// Everything of the map tests plus a parameter that chooses what waits behind the notice.
class SurvivalNoticeTest : public MapFlowTest, public testing::WithParamInterface<AfterUnlock> {};

TEST_P(SurvivalNoticeTest, IsToldOnceBeforeWhateverTheVisitLeadsTo) {
  const bool ends = GetParam() == AfterUnlock::kTheAdventureEnds;
  start_new_adventure();
  close_introduction();
  map().start_location("fairy_wood");
  step();
  // To reach the end of the adventure, "fairy_wood" is won first, so the level still under way is
  // "star_lake", the last one. In the other case "fairy_wood" itself is under way.
  if (ends) {
    win_level();
    map().start_location("star_lake");
    step();
  }
  // The minute passes during a level, so survival first falls due on the return to the map,
  // together with what comes next.
  clock.clock().AdvanceMillis(61000);  // past "enable_min" 1
  win_level();
  // The mode is enabled at once, while its notice has to wait for the level's picture to fade. In
  // that gap the end of the adventure or an exit could overtake it.
  ASSERT_EQ(context->current_user()->enabled_modes.count("survival"), 1u);
  ASSERT_NE(map().fade_image(), nullptr);
  if (!ends) {
    map().open_menu();
    GameMenuScreen& menu = *map().game_menu();
    // The button is clicked only once the menu has finished sliding in and is on top.
    ASSERT_TRUE(step_until([&] { return top() == &menu && !menu.push_effect().is_running(); }));
    click(*menu.exit_button());
    step();
    // Confirms that the whole visit to the menu fitted inside the fade; otherwise the case would
    // no longer test an early exit.
    ASSERT_NE(map().fade_image(), nullptr) << "left while the level's picture fades";
  }
  ASSERT_TRUE(step_until([this] { return map().mode_message() != nullptr; })) << "the notice is lost";
  EXPECT_EQ(map().mode_message()->message().text(), dravo::kite::Skin::instance()->text("root/mode_enabled/@survival"));
  // These two checks hold for both cases: the end of the adventure and the exit are each held back
  // until the notice has been answered.
  EXPECT_EQ(map().adventure_complete(), nullptr) << "the notice comes first";
  EXPECT_FALSE(context->exit_game_requested()) << "the notice comes first";
  ASSERT_TRUE(
      step_until([this] { return top() == map().mode_message() && map().mode_message()->control().is_visible(); }));
  key(w32::VK_RETURN);
  step();
  EXPECT_EQ(map().mode_message(), nullptr);
  if (ends) {
    ASSERT_TRUE(step_until([this] { return top() == map().adventure_complete(); })) << "then the adventure ends";
    map().adventure_complete()->on_enter_key();
    step();
    EXPECT_TRUE(context->has_high_score_result());
  } else {
    EXPECT_TRUE(context->exit_game_requested()) << "then the player leaves";
  }
  // Both ways end with the map off the stack and the base screen on top, and neither shows a
  // second notice.
  EXPECT_TRUE(step_until([this] { return top() == base.get(); }));
  EXPECT_EQ(map().mode_message(), nullptr) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Visits, SurvivalNoticeTest,
                         testing::Values(AfterUnlock::kTheAdventureEnds, AfterUnlock::kTheMenusExitWithinTheFade),
                         [](const testing::TestParamInfo<AfterUnlock>& info) {
                           // Gives each case a readable name in the test's output instead of an
                           // index. Such names may hold only letters, digits and underscores and
                           // must differ.
                           return info.param == AfterUnlock::kTheAdventureEnds ? "TheAdventureEnds"
                                                                               : "TheMenusExitWithinTheFade";
                         });

TEST_F(MapFlowTest, TheLocationsHintWaitsWhileTheMapIsTopmost) {
  start_new_adventure();
  close_introduction();
  DelayedHint& hint = map().locations_hint();
  // Starts at 1 because close_introduction ran one step with the map already on top. Sixty steps
  // make 1.98 s, short of the 2 seconds, so the balloon appears on step 61.
  int steps = 1;  // the map counted the step that closed the introduction
  for (; !hint.balloon() && steps < 100; ++steps) step();
  EXPECT_EQ(steps, 61) << "2 seconds of 0.033 s steps";
  // Once shown, the hint takes on the longer delay for its next appearance.
  EXPECT_EQ(hint.delay(), GlobalMapScreen::kNextHintSeconds);
  map().open_menu();
  step();
  EXPECT_FALSE(hint.balloon()) << "hidden under the menu";
  // 400 steps are 13.2 s, longer than the 10 second delay, so the hint would show if its time ran
  // under the menu.
  for (int i = 0; i < 400; ++i) step();
  EXPECT_FALSE(hint.balloon()) << "never while covered";
  screens().request_pop_screen();
  step();
  // With the step of the return this makes 301 steps, or 9.93 s, just under the delay. The tenth
  // second is passed on step 304, within the five more allowed below, so the wait started afresh
  // on return.
  for (int i = 0; i < 300; ++i) step();
  EXPECT_FALSE(hint.balloon());
  EXPECT_TRUE(step_until([&hint] { return bool(hint.balloon()); }, 5)) << "10 seconds after the return";
}

TEST_F(MapFlowTest, TheSurvivalMapStaysHiddenUnderItsLevel) {
  context->start_survival(true);
  step();
  step();
  // The map stays on the stack beneath the survival level it started, but its control is not
  // shown.
  EXPECT_FALSE(map().control().is_visible());
  ASSERT_NE(map().play_screen(), nullptr);
  EXPECT_EQ(top(), map().play_screen());
}

TEST_F(MapFlowTest, TheMapPicture) {
  start_new_adventure();
  close_introduction();
  // Stops as soon as the hint appears, so the picture includes it in its first state. The result
  // is not checked here: without the balloon the comparison should differ.
  step_until([this] { return bool(map().locations_hint().balloon()); }, 61);
  draw();
  EXPECT_TRUE(matches("global_map"));
}

// The hint back over the map once the menu over it has closed: the map as it was, with no trace
// of the menu.
TEST_F(MapFlowTest, TheLocationsHintAgainAfterTheMenu) {
  start_new_adventure();
  close_introduction();
  ASSERT_TRUE(step_until([this] { return bool(map().locations_hint().balloon()); }, 61));
  map().open_menu();
  step();
  screens().request_pop_screen();
  step();
  // The new wait takes about 304 steps, so 310 leaves little slack and a hint that comes late
  // fails here, before the pictures are compared.
  ASSERT_TRUE(step_until([this] { return bool(map().locations_hint().balloon()); }, 310));
  draw();
  EXPECT_TRUE(matches("delayed_hint"));
}

// The game's own adventure over its own map, every place open at once.
class WholeMapTest : public PackGameScreensFixture {
 protected:
  void SetUp() override {
    PackGameScreensFixture::SetUp();
    if (IsSkipped()) return;
    register_rules_factories();
    front_end.make_game_presentation = [](GameContext& c) {
      return std::unique_ptr<GamePresentation>(new ScreenPresentation(c));
    };
    GameContext& c = make_context();
    c.set_current_user(c.user_list().create_user("Ann"));
    c.start_adventure(true);  // no map maker: the game alone
    // The locations are keyed by id, and each is opened outright without playing up to it.
    for (const auto& location : c.game()->levels_description().locations()) c.game()->open_location(location.first);
  }
  Game& game() { return *context->game(); }
};

// Room kept between a place and the edges of what the player sees: its ink and its sparkle
// stay clear of the window's edges, the navigator bar and the menu button.
constexpr int kPlaceMargin = 12;

// Shared edges count as inside, so a place that exactly fills its margin passes.
bool inside(const Rect& box, const Rect& area) {
  return box.mX >= area.mX && box.mY >= area.mY && box.mX + box.mWidth <= area.mX + area.mWidth &&
         box.mY + box.mHeight <= area.mY + area.mHeight;
}

// Grows on all four sides, so the size increases by twice the amount: a 100 x 80 box grown by 12
// becomes 124 x 104.
Rect grown(const Rect& box, int by) { return Rect(box.mX - by, box.mY - by, box.mWidth + 2 * by, box.mHeight + 2 * by); }

bool overlap(const Rect& a, const Rect& b) {
  const Rect common = a.Intersection(b);
  // Boxes that merely touch share an area of zero width or height and do not overlap.
  return common.mWidth > 0 && common.mHeight > 0;
}

Rect box_of(const dravo::kite::Control& control) {
  return Rect(control.position().x, control.position().y, control.size().width, control.size().height);
}

TEST_F(WholeMapTest, EveryPlaceIsWhollyInViewWhenTheMapGlidesToIt) {
  GlobalMapScreen map(*context);
  map.rebuild();
  const MapNavigatorControl& bar = *map.navigator();
  // What the player sees ends at the navigator bar's top edge, not at the bottom of the screen.
  const Rect seen(0, 0, map.size().width, bar.position().y);
  const dravo::kite::Skin& skin = *dravo::kite::Skin::instance();
  const dravo::math::Point2<int> menu_at = skin.position("root/global_map/menu_button");
  const dravo::math::Dimensions2<int> menu_size = skin.dimensions("root/global_map/menu_button");
  const Rect menu(menu_at.x, menu_at.y, menu_size.width, menu_size.height);
  // The glide is driven by hand, with the step length the application itself would use.
  const float seconds = step_seconds_by_product(*app);
  // Each location needs a spot of its own. Were two to share one, the counts would differ.
  ASSERT_EQ(map.open_locations().size(), game().levels_description().locations().size());
  for (const auto& entry : game().levels_description().locations()) {
    const MapNavigatorControl::PointControl* point = bar.point(entry.first);
    ASSERT_NE(point, nullptr) << entry.first;
    // Glides to the map point that the navigator holds for the location. Each glide sets out from
    // where the last one ended, as it would for a player going from place to place.
    map.scroller().scroll_to(point->map_point());
    for (int i = 0; i < 400 && map.scroller().is_scrolling(); ++i) map.scroller().update(seconds);
    const LocationControl* place = nullptr;
    // A spot carries the id of the location's map, which the levels file may set apart from the
    // location's own id, so the search uses the former.
    for (const auto& location : map.open_locations())
      if (location->id() == entry.second.map) place = location.get();
    ASSERT_NE(place, nullptr) << entry.first;
    // The margin is added to the place once, and both the view check and the menu check use the
    // grown box.
    const Rect box = grown(box_of(*place), kPlaceMargin);
    EXPECT_TRUE(inside(box, seen)) << entry.first << " at " << box.mX << ", " << box.mY << " (" << box.mWidth << " x "
                                   << box.mHeight << ") with its margin";
    EXPECT_FALSE(overlap(box, menu)) << entry.first << " under the menu button";
    // The icons are held to the place's own box without the margin, so they are in view whenever
    // the place is.
    for (const dravo::kite::StaticImage* icon : map.icons_of(*place))
      EXPECT_TRUE(inside(box_of(*icon), box_of(*place))) << entry.first << "'s icons";
  }
}

}  // namespace
}  // namespace frontend_test
