#pragma once
// A game whose find-pairs levels have the play screen's own find-pairs skin and board
// (game/view/FindPairsControl.h) behind the rules' fakes: the board is a child of the parent
// given, and the cheats check reads the flag given.
#include <memory>
#include <string>

#include "game/rules/FindPairsLevel.h"
#include "game/view/FindPairsControl.h"
#include "tests/game/rules/LevelFakes.h"

namespace view_test {

using namespace dravo::vindels;

// The level's view with the real find-pairs skin and board.
class PairsView : public rules_test::FakeLevelView {
 public:
  PairsView(rules_test::FakeGamePresentation& p, dravo::kite::Control& parent, bool& cheats)
      : FakeLevelView(p.log, p.shown_tutorials, p.paths), parent_(parent), cheats_(cheats) {}
  std::unique_ptr<FindPairsSkin> make_find_pairs_skin(const std::string& name, const std::string& location,
                                                      int32_t index) override {
    return std::make_unique<FindPairsSkin>(name, location, index);
  }
  std::unique_ptr<FindPairsBoard> make_find_pairs_board(FindPairsLevel& level, SlidingBoard&) override {
    auto board = std::make_unique<FindPairsControl>(level, &parent_, [this] { return cheats_; });
    control = board.get();
    return board;
  }
  FindPairsControl* control = nullptr;

 private:
  dravo::kite::Control& parent_;
  bool& cheats_;
};

class PairsPresentation : public rules_test::FakeGamePresentation {
 public:
  PairsPresentation(dravo::kite::Control& parent, bool& cheats) : parent_(parent), cheats_(cheats) {}
  std::unique_ptr<LevelView> make_level_view(Level&) override {
    auto v = std::make_unique<PairsView>(*this, parent_, cheats_);
    view = pairs = v.get();
    return v;
  }
  PairsView* pairs = nullptr;

 private:
  dravo::kite::Control& parent_;
  bool& cheats_;
};

}  // namespace view_test
