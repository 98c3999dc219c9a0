// The play screen draws under the rest rule: a frame draws only what asked to be drawn again,
// over the picture the last frame left. Every kind of the adventure's levels, and survival, is
// played here with the game's own view and screens over its pack, in the application as the
// program runs it: its board slides in, the solver plays it for a while (its tutorials
// followed, its questions answered), a whirl crosses a board, and the level is ended by the
// developer keys, won to its prompt and left, or lost to its question (one of them while its
// tutorial's spotlight shows: the spotlight goes with the level). At every update the
// picture drawn that way equals the picture of everything drawn afresh: a control that shows
// something new without asking for its redraw leaves a stale picture behind. Each kind is a
// test of its own; the first update that differs is reported with the box of the pixels that
// differ, and both pictures of the first faults are written to the test's home folder.
// While a board is busy the whole play screen is drawn at every update (it is one widget of the
// screens), so a fault shows only where the play rests: the solver pauses between its moves.
// So it is with a whirl set off from the bonus panel: it takes the vindels within its reach at
// every step, and the cascade after it runs on for seconds once it has gone; its stars are
// never all that changes. Over the pairs' board, which holds no vindels to take, they are: there
// only the stars' own requests draw them, up to the update that wipes the last of them.
// Skipped without a pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/DDInterface.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameOverScreen.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialBouquetsScreen.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/TutorialScreens.h"
#include "game/frontend/TutorialSimpleScreen.h"
#include "game/rules/Bonus.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Level.h"
#include "game/rules/PuzzleLevel.h"
#include "game/rules/ShootVindelsLevel.h"
#include "game/view/BoardControl.h"
#include "game/view/SelectBonusControl.h"
#include "game/view/ShootControllers.h"
#include "game/view/SlidingBoardControls.h"
#include "game/view/TooltipWithDagger.h"
#include "platform/base/Rand.h"
#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/Window.h"
#include "play/harness/GameScreens.h"
#include "play/harness/PlayRun.h"
#include "play/harness/Solver.h"
#include "support/GoldenImage.h"
#include "support/PixelDifference.h"
#include "tests/game/frontend/ScreenInput.h"
#include "tests/game/frontend/TutorialFixture.h"
#include "tests/game/frontend/TutorialOnTop.h"

namespace play {
namespace {

using namespace dravo::vindels;
using frontend_test::click_at;
using frontend_test::click_on;
using frontend_test::MouseButton;
using frontend_test::tutorial_balloon_on_top;

// A point of the play screen that neither the board nor a panel covers.
constexpr ScreenPoint kOpenGround = {700, 300};

// How a whirl crosses the board before the solver's play, once the board first rests.
enum class Whirl {
  none,
  bonus,  // set off from the bonus panel on a selection, as a player does
  alone,  // set off at the board's middle, as the bonus does, with no vindel in its way
};

// A span of play: the level, how long the solver plays it, what else happens on it.
struct Span {
  const char* name;
  const char* location;  // "survival": the survival game
  int32_t index;
  int frames;  // of the solver's play
  Whirl whirl;
  bool lose;  // ended by the loss key, its question answered No
  // Won by the key, before any play, while the level's tutorial shows its balloon over its
  // spotlight: the spotlight goes at once, with what it lit.
  bool over_tutorial = false;
};

std::ostream& operator<<(std::ostream& out, const Span& span) { return out << span.name; }

// The window's client area as the primary surface holds it: the pixels as stored, row after row.
struct Shown {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
};

void read_shown(Kite::KiteAppBase& app, Shown& out) {
  Kite::DDInterface& display = *app.GetDDInterface();
  w32::POINT origin{0, 0};
  if (display.IsWindowed()) w32::ClientToScreen(app.mMainWindow, &origin);
  const w32::IDirectDrawSurface* primary = display.GetPrimarySurface();
  const int bytes = primary->BitCount() / 8;
  out.width = app.mWidth;
  out.height = app.mHeight;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  const uint8_t* base = primary->ReadPixels();
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* row = base + static_cast<size_t>(origin.y + y) * primary->Pitch() + origin.x * bytes;
    for (int x = 0; x < out.width; ++x) std::memcpy(&out.pixels[static_cast<size_t>(y) * out.width + x], row + x * bytes, bytes);
  }
}

// The map under the play screen, as the real one: opaque over the whole window.
class OpaqueMap : public frontend_test::FakeMapScreen {
 public:
  OpaqueMap(dravo::kite::ScreenSystem& screens, std::vector<std::string>& log) : FakeMapScreen(screens, log) {
    control().set_size({800, 600});
  }
  void draw(Kite::Graphics* g) override {
    g->SetColor(Kite::Color(20, 40, 20));
    g->FillRect(0, 0, 800, 600);
  }
};

// The main menu under the map, as the real one: opaque over the whole window (a survival game
// hides its map, and the play screen's fade starts from this picture).
class OpaqueMenu : public dravo::kite::BasicScreen {
 public:
  explicit OpaqueMenu(dravo::kite::ScreenSystem& screens) : BasicScreen(screens, "") { control().set_size({800, 600}); }
  void draw(Kite::Graphics* g) override {
    g->SetColor(Kite::Color(40, 20, 60));
    g->FillRect(0, 0, 800, 600);
  }
};

class RestRule : public frontend_test::PlayScreenFixture, public testing::WithParamInterface<Span> {
 protected:
  void SetUp() override {
    PlayScreenFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use_game_screens(front_end);
    front_end.make_map_screen = [this](GameContext&) {
      auto opaque = std::make_unique<OpaqueMap>(app->screens(), log);
      map = opaque.get();
      return std::unique_ptr<MapScreen>(std::move(opaque));
    };
    make_context();
    cheats_enable_value().set_value(true);
    ASSERT_NE(app->GetDDInterface(), nullptr);
    menu = std::make_unique<OpaqueMenu>(app->screens());
    app->screens().request_push_screen(*menu);
  }
  void TearDown() override {
    PlayScreenFixture::TearDown();
    menu.reset();
  }

  // One update, then the frame the program draws and presents after it, held to the frame the
  // same drawing presents with every widget marked dirty (which marks nothing for the frames
  // after it). Both are read where the player sees them, in the primary surface.
  void frame(const std::string& phase) {
    clock.clock().AdvanceMillis(app->update_step_ms());
    app->StepUntilUpdated();
    app->DrawFrame();
    read_shown(*app, drawn);
    Kite::WidgetManager& widgets = *app->mWidgetManager;
    std::vector<std::pair<Kite::WidgetContainer*, bool>> dirt;
    note_dirt(widgets, dirt);
    // Afresh: over the black of a new display, not over what the last frame left.
    widgets.mImage->FillRect(Kite::Rect(0, 0, app->mWidth, app->mHeight), Kite::Color(0, 0, 0), 0);
    widgets.SetAllDirty();
    widgets.DrawWidgets();
    app->RedrawScreen(nullptr);
    for (const auto& flag : dirt) flag.first->mDirty = flag.second;
    read_shown(*app, afresh);
    ++frames;
    // (The afresh frame stays on the screen: the next frame starts from the right picture, so
    // that each fault is seen where it starts.)
    const std::string differs =
        kite_test::PixelDifference(drawn.pixels.data(), afresh.pixels.data(), drawn.width, drawn.height);
    if (differs.empty()) return;
    if (faults.size() < 4) {
      const std::string name = pictures + "-" + std::to_string(faults.size());
      kite_test::WriteArgbPng(name + "-drawn.png", argb(drawn).data(), drawn.width, drawn.height);
      kite_test::WriteArgbPng(name + "-afresh.png", argb(afresh).data(), afresh.width, afresh.height);
    }
    if (faults.empty() || faults.back().compare(0, phase.size(), phase) != 0)
      faults.push_back(phase + ", update " + std::to_string(frames) + ": " + differs);
  }
  // The pixels as 0xAARRGGBB words.
  std::vector<uint32_t> argb(const Shown& shown) {
    const Kite::NativeDisplay& d = *app->GetDDInterface();
    std::vector<uint32_t> out(shown.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
      const uint32_t p = shown.pixels[i];
      const uint32_t r = ((p >> d.mRedShift) << (8 - d.mRedBits)) & 0xFF;
      const uint32_t g = ((p >> d.mGreenShift) << (8 - d.mGreenBits)) & 0xFF;
      const uint32_t b = ((p >> d.mBlueShift) << (8 - d.mBlueBits)) & 0xFF;
      out[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return out;
  }
  // Frames until the condition holds; false after `limit`.
  bool frames_until(const std::string& phase, const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      frame(phase);
    }
    return condition();
  }

  static void note_dirt(Kite::WidgetContainer& container, std::vector<std::pair<Kite::WidgetContainer*, bool>>& out) {
    out.emplace_back(&container, container.mDirty);
    for (Kite::Widget* child : container.mWidgets) note_dirt(*child, out);
  }

  Level* current() { return context->current_level(); }
  dravo::kite::BasicScreen* top_screen() { return dynamic_cast<dravo::kite::BasicScreen*>(top()); }

  void start(const Span& span) {
    crt::srand(5);
    if (std::string(span.location) == "survival") {
      context->start_survival(true);
    } else {
      context->start_adventure(true);
      Game& game = *context->game();
      if (span.whirl == Whirl::bonus) {
        game.bonus_catalog().enable("whirl");
        game.bonus_stock().add(WhirlBonus(), 1);
        context->current_user()->shown.insert("whirl_bonus");
      }
      ASSERT_TRUE(game.make_level_current(span.location, span.index));
    }
    screen = std::make_unique<GameScreen>(*context);
    app->screens().request_push_screen(*screen);
    // (The slide starts once the screen has faded in.)
    bool sliding = false;
    ASSERT_TRUE(frames_until("the board slides in", [&] {
      sliding = sliding || (current() && current()->slide_in_running());
      return sliding && !current()->slide_in_running();
    }, 400));
  }

  uint32_t shown_at(ScreenPoint at) const { return drawn.pixels[static_cast<size_t>(at.y) * drawn.width + at.x]; }

  // What waits for the player over the play screen, answered as a player would; true when
  // something was there.
  bool answer_what_waits() {
    dravo::kite::BasicScreen* over = top_screen();
    if (auto* first = dynamic_cast<TutorialFirstScreen*>(over)) {
      first_tutorial_seen = true;
      follow_first_tutorial(*first);
      return true;
    }
    const dravo::kite::Control* balloon = nullptr;
    if (auto* simple = dynamic_cast<TutorialSimpleScreen*>(over)) {
      if (simple->mode() == 1 && simple->balloon()) balloon = &simple->balloon()->content();
    } else if (auto* bouquets = dynamic_cast<TutorialBouquetsScreen*>(over)) {
      if (bouquets->balloon()) balloon = &bouquets->balloon()->content();
    } else if (auto* question = dynamic_cast<MessageScreen*>(over)) {
      click_on(app->screens(), question->yes_button());
      return true;
    } else if (over != screen.get()) {
      return true;  // on its way in or out
    } else if (TooltipWithDagger* local = screen->balloon()) {
      balloon = local->tooltip->content().get();
    } else {
      return false;
    }
    if (balloon && ++waited % 10 == 0) click_on(app->screens(), *balloon);
    return true;
  }
  void follow_first_tutorial(TutorialFirstScreen& tutorial) {
    if (tutorial.step() != tutorial_step) {
      tutorial_step = tutorial.step();
      waited = 0;
    }
    if (++waited != 10) return;
    if (tutorial_step == 2 || tutorial_step == 8) {
      const ScreenPoint at = frontend_test::down_triangle(*current(), tutorial_step == 2 ? Position{4, 7} : Position{0, 6});
      click_at(app->screens(), at.x, at.y, tutorial_step == 2 ? MouseButton::left : MouseButton::right);
    } else if ((tutorial_step == 3 || tutorial_step == 7) && tutorial.balloon()) {
      click_on(app->screens(), tutorial.balloon()->content());
    }
  }

  // One move of the solver when the level waits for one. On a board the solver waits half a
  // second at rest before each move, as a player looks before turning: only a screen at rest
  // shows what changes without asking to be drawn (the clock, a balloon, a panel).
  void play_one(Level& level) {
    if (auto* pairs = dynamic_cast<FindPairsLevel*>(&level)) {
      memory.look(*pairs);
      if (++waited % 8 != 0) return;
      if (const std::optional<Position> spot = memory.next_spot(*pairs)) {
        const ScreenPoint at = PairsMemory::press_point(*pairs, *spot);
        click_at(app->screens(), at.x, at.y);
      }
      return;
    }
    if (auto* shoot = dynamic_cast<ShootVindelsLevel*>(&level)) {
      for (const auto& controller : level.controllers()) {
        const auto* rain = dynamic_cast<const ArriveCellForShootController*>(controller.get());
        if (!rain || ++waited % 4 != 0) continue;
        if (const std::optional<ScreenPoint> at = choose_shot(*shoot, *rain, 0.04f)) click_at(app->screens(), at->x, at->y);
        return;
      }
      return;
    }
    BoardController* engine = level.board_controller();
    if (!engine || !engine->is_idle() || ++waited % 30 != 0) return;
    std::optional<BoardMove> move;
    if (dynamic_cast<PuzzleLevel*>(&level)) {
      if (plan.empty()) plan = plan_puzzle(level);
      if (!plan.empty()) {
        move = plan.front();
        plan.erase(plan.begin());
      }
    } else {
      move = choose_board_move(level);
    }
    if (!move) return;
    click_at(app->screens(), move->press.x, move->press.y, move->right ? MouseButton::right : MouseButton::left);
  }

  // The whirl of the bonus panel, armed at its button's target and set off over the board's
  // middle, what comes in between answered; false when the panel has none or it does not start.
  bool set_off_whirl() {
    const SelectBonusPanel* panel = current()->select_bonus_control();
    ScreenPoint button;
    if (!panel || !panel->bonus_button_position("whirl", button)) return false;
    const BoardControl& board = dynamic_cast<SlidingBoardControls&>(*current()->sliding_board()).board_control();
    for (int i = 0; i < 120 && !current()->whirl().is_active(); ++i) {
      if (!answer_what_waits()) {
        const ScreenPoint at = board.armed_bonus() ? frontend_test::down_triangle(*current(), {3, 5}) : button;
        click_at(app->screens(), at.x, at.y);
      }
      frame("the whirl set off");
    }
    return current()->whirl().is_active();
  }
  // The whirl started as the bonus starts it, at the middle of the board; false when it does not.
  bool set_off_whirl_alone() {
    const CellGeometry& geometry = current()->presentation().geometry();
    const ScreenPoint origin = geometry.board_origin();
    const ScreenSize size = geometry.board_size();
    current()->start_whirl({origin.x + size.width / 2, origin.y + size.height / 2});
    return current()->whirl().is_active();
  }
  // The walk from the board's middle, about 1,060 pixels at a speed that starts at 0 and grows
  // by 100 pixels a second every second, takes some 4.6 seconds.
  void watch_whirl() {
    const int limit = static_cast<int>(6000 / app->update_step_ms());
    ASSERT_TRUE(frames_until("the whirl", [&] { return !current()->whirl().is_active(); }, limit))
        << "the whirl lasts over 6 s";
  }

  // The solver's play; the whirl, when the span has one, is set off once the board first
  // rests, and watched to its end.
  void play(const Span& span) {
    if (span.over_tutorial) return;
    int played = 0;
    while (played < span.frames && !current()->is_finished()) {
      if (!answer_what_waits()) {
        if (span.whirl != Whirl::none && !whirled && current()->board_controller()->is_idle()) {
          whirled = span.whirl == Whirl::bonus ? set_off_whirl() : set_off_whirl_alone();
          ASSERT_TRUE(whirled) << "no whirl on the bonus panel, or it did not start";
          watch_whirl();
          if (HasFatalFailure()) return;
        } else {
          play_one(*current());
        }
      }
      frame("the solver's play");
      ++played;
    }
    EXPECT_EQ(span.whirl != Whirl::none, whirled);
  }

  // Ended by the developer key: won to the prompt and back to the map, or lost to the question
  // (survival: to its game over).
  void end(const Span& span) {
    // Open ground, where neither the board nor a panel lies, as it shows without a shade.
    const uint32_t open_ground = shown_at(kOpenGround);
    if (span.over_tutorial) {
      ASSERT_TRUE(frames_until(
          "the tutorial opens", [&] { return tutorial_balloon_on_top(app->screens()) != nullptr; }, 600));
      ASSERT_NE(shown_at(kOpenGround), open_ground) << "no shade over the open ground";
    } else {
      ASSERT_TRUE(frames_until("the play goes on", [&] { return !answer_what_waits(); }, 600));
    }
    if (span.lose) app->screens().on_window_message(w32::WM_KEYDOWN, w32::VK_CONTROL, 0);
    frontend_test::press_key(app->screens(), w32::VK_F11);
    if (span.lose) app->screens().on_window_message(w32::WM_KEYUP, w32::VK_CONTROL, 0);
    if (span.over_tutorial) {
      frame("the level ends under the spotlight");
      EXPECT_EQ(shown_at(kOpenGround), open_ground) << "the spotlight outlived the level";
    }
    if (std::string(span.location) == "survival") {
      ASSERT_TRUE(frames_until("the loss", [&] { return dynamic_cast<GameOverScreen*>(top_screen()) != nullptr; }, 1500));
      frames_until("the game over", [] { return false; }, 30);
      return;
    }
    if (span.lose) {
      ASSERT_TRUE(frames_until("the loss", [&] { return dynamic_cast<MessageScreen*>(top_screen()) != nullptr; }, 1500));
      frames_until("the question", [] { return false; }, 30);
      click_on(app->screens(), dynamic_cast<MessageScreen*>(top_screen())->no_button());
    } else {
      ASSERT_TRUE(frames_until("the win", [&] { return screen->press_any_key() != nullptr; }, 2000));
      frames_until("the prompt", [] { return false; }, 30);
      click_at(app->screens(), 400, 300);
    }
    ASSERT_TRUE(frames_until("back to the map", [&] { return top() == map; }, 200));
  }

  std::unique_ptr<OpaqueMenu> menu;
  Shown drawn, afresh;
  // Where the pictures of the first faults go: "<pictures>-<n>-drawn.png" and "-afresh.png".
  std::string pictures;
  bool first_tutorial_seen = false;
  bool whirled = false;
  int frames = 0;
  std::vector<std::string> faults;
  int waited = 0;
  int32_t tutorial_step = -1;
  PairsMemory memory;
  std::vector<BoardMove> plan;
};

TEST_P(RestRule, EveryUpdateDrawsWhatAFreshFrameDraws) {
  const Span& span = GetParam();
  const char* home = std::getenv("HOME");
  pictures = std::string(home ? home : ".") + "/rest-rule-" + span.name;
  start(span);
  if (HasFatalFailure()) return;
  play(span);
  if (HasFatalFailure()) return;
  if (std::string(span.location) == "fairy_wood" && span.index == 0) {
    EXPECT_TRUE(first_tutorial_seen) << "the first level's tutorial was not shown";
  }
  end(span);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << frames << " updates; a stale picture at" << all << "\n(the first pictures: "
                              << pictures << "-0-drawn.png beside -0-afresh.png)";
}

const Span kSpans[] = {
    {"GatherWithTheFirstTutorial", "fairy_wood", 0, 600, Whirl::none, false},
    {"ClearWeedWithAWhirlLost", "fairy_wood", 1, 300, Whirl::bonus, true},
    {"ClearWeedWonUnderItsSpotlight", "fairy_wood", 1, 0, Whirl::none, false, true},
    {"ClearWebWithBuyers", "polyana_06", 1, 600, Whirl::none, false},
    {"Fairy", "fairy_glade", 0, 300, Whirl::none, false},
    {"Puzzle", "fairy_glade", 2, 400, Whirl::none, false},
    {"FindPairsWithAWhirlAlone", "sunny_hill", 2, 400, Whirl::alone, false},
    {"Shoot", "willow_brook", 2, 400, Whirl::none, false},
    {"Survival", "survival", 0, 300, Whirl::none, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RestRule, testing::ValuesIn(kSpans),
                         [](const testing::TestParamInfo<Span>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play
