#pragma once
// A level of the rules' fake play screen whose bouquets panel is the real one and whose board
// shows its floating pictures through the real float strings, over a small skin: a roll, two
// buyers' pictures (90 x 100), a balloon frame with borders 4, 4, 10, 6, block fonts, and a
// levels file with small combs only, at 10 points.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>

#include "EffectFixtures.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "framework/app/WidgetManager.h"
#include "game/rules/LevelFakes.h"
#include "game/view/BouquetsBuyer.h"
#include "game/view/BouquetsControl.h"
#include "game/view/FloatStringForSubmitController.h"
#include "platform/sdl/Messages.h"

namespace view_test {

using namespace dravo::vindels;

class EffectsPresentation : public rules_test::FakePresentation {
 public:
  boost::shared_ptr<SubmitDisplay> make_submit_display() override {
    strings = boost::make_shared<FloatStringForSubmitController>(geometry());
    return strings;
  }
  boost::shared_ptr<FloatStringForSubmitController> strings;
};

class BouquetsLevelView : public rules_test::FakeLevelView {
 public:
  using FakeLevelView::FakeLevelView;
  BoardPresentation& board_presentation() override { return effects; }
  std::unique_ptr<BouquetsPanel> make_bouquets(Level& level) override {
    auto panel = std::make_unique<BouquetsControl>(nullptr, "root/bouquets", level, widgets);
    if (widgets) widgets->AddWidget(&panel->widget());  // as the play screen's child would be reached
    real = panel.get();
    return panel;
  }
  EffectsPresentation effects;
  BouquetsControl* real = nullptr;
  Kite::WidgetManager* widgets = nullptr;
};

class BouquetsGamePresentation : public rules_test::FakeGamePresentation {
 public:
  std::unique_ptr<LevelView> make_level_view(Level&) override {
    auto made = std::make_unique<BouquetsLevelView>(log, shown_tutorials, paths);
    made->widgets = widgets;
    view = made.get();
    bouquets_view = made.get();
    return made;
  }
  Kite::WidgetManager* widgets = nullptr;
  BouquetsLevelView* bouquets_view = nullptr;
};

class BouquetsFixture : public kite_test::SkinFixture {
 protected:
  BouquetsFixture() {
    kite_test::WriteFile("xml/levels.xml", R"(<root><comb_prob small="1"/><comb_price small="10"/></root>)");
    add_image("root/bouquets/roll", roll.get());
    add_image("root/buyers/buyer_0", pictures[0].get());
    add_image("root/buyers/buyer_1", pictures[1].get());
    add_image("root/tooltips/buyer_baloon", frame.get());
    add_image("root/tooltips/tooltip", frame.get());
    add_font("root/tooltips/tooltip/font", &font);
    add_font("root/buyers/font", &font);
    add_font("root/float_points/font", &font);
    load(R"(<root><bouquets position="611, 0" dimensions="189, 380">
              <buyer_1 position="40, 20" dimensions="90, 100"/><buyer_2 position="40, 140" dimensions="90, 100"/>
              <buyer_3 position="40, 260" dimensions="90, 100"/></bouquets>
            <tooltips><buyer_baloon><border left="4" top="4" right="10" bottom="6"/></buyer_baloon></tooltips></root>)",
         R"(<root><tooltips bouquet_offer="Line up" bouquet_order_hint="Click me" bouquet_comb_hint="Make it"/></root>)");
    presentation.widgets = &widgets;
    record.location = "meadow";
    record.turns_to_ill = 10;
    record.dead_limit = 3;
  }
  ~BouquetsFixture() override { game.clear_current_level(); }

  // A started level with its controls and the real panel; `combs` to be formed.
  rules_test::TestKind& make_level(int32_t combs) {
    record.combs = combs;
    auto level = std::make_unique<rules_test::TestKind>(game, record);
    rules_test::TestKind& kind = *level;
    game.set_current_level(std::move(level));
    kind.start();
    kind.attach_controls();
    return kind;
  }
  BouquetsControl& panel() { return *presentation.bouquets_view->real; }
  BouquetsControl::Buyer& buyer(size_t i) { return *panel().buyers().at(i); }
  // Panel updates of dt until the predicate holds; how many it took (0: never within limit).
  template <class Done>
  int update_until(Done done, float dt = 0.1f, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      panel().update(dt);
      if (done()) return i;
    }
    return 0;
  }
  // Updates until a buyer has come (or offers, with `offering`); that buyer.
  BouquetsControl::Buyer& first_buyer(bool offering = false) {
    BouquetsControl::Buyer* found = nullptr;
    update_until([&] {
      for (const auto& b : panel().buyers())
        if (b->is_present() && (!offering || b->balloon())) found = b.get();
      return found != nullptr;
    });
    if (!found) throw std::runtime_error("no buyer came");
    return *found;
  }
  // A left click at the window point, through the screen system's dispatch.
  void click_at(int x, int y) {
    const intptr_t at = static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
    screens.on_window_message(w32::WM_MOUSEMOVE, 0, at);
    screens.on_window_message(w32::WM_LBUTTONDOWN, 1, at);
    screens.on_window_message(w32::WM_LBUTTONUP, 0, at);
  }
  const std::vector<std::string>& played() const { return presentation.played; }

  std::unique_ptr<Kite::MemoryImage> roll = kite_test::SolidImage(189, 380, 0xFF806040u);
  std::unique_ptr<Kite::MemoryImage> pictures[2] = {kite_test::SolidImage(90, 100, 0xFF2040E0u),
                                                    kite_test::SolidImage(90, 100, 0xFFE04020u)};
  std::unique_ptr<Kite::MemoryImage> frame = kite_test::SolidImage(30, 30, 0xFFFFFFFFu);
  BlockFont font;
  Kite::WidgetManager widgets{nullptr};
  dravo::kite::ScreenSystem screens{&widgets, nullptr};
  BouquetsGamePresentation presentation;
  Game game{"adventure", presentation, "xml/levels.xml"};
  LevelRecord record;
};

}  // namespace view_test
