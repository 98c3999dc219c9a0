#pragma once
// The board engine's headless test level (tests/game/rules/EngineFakes.h) over the real board
// view, the real animations and a cell skin: the geometry is the skin's; everything else is the
// rules' fakes.
#include <memory>

#include "game/view/BoardAnimations.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "tests/game/rules/EngineFakes.h"

namespace view_test {

class ViewPresentation : public rules_test::FakePresentation {
 public:
  explicit ViewPresentation(const dravo::vindels::CellSkin& skin) : skin_(skin) {}
  const dravo::vindels::CellGeometry& geometry() const override { return skin_; }
  dravo::vindels::CellAnimations& animations() override { return real_animations; }
  std::unique_ptr<dravo::vindels::BoardViewPort> make_board_view(dravo::vindels::Board& board) override {
    auto view = dravo::vindels::make_board_view(board, skin_);
    real_view = view.get();
    return view;
  }
  dravo::vindels::BoardView* real_view = nullptr;
  dravo::vindels::BoardAnimations real_animations;

 private:
  const dravo::vindels::CellSkin& skin_;
};

class ViewLevel : public rules_test::TestLevel {
 public:
  ViewLevel(rules_test::TestGame& game, dravo::vindels::Board board, const dravo::vindels::CellSkin& skin)
      : TestLevel(game, std::move(board)), view_presentation(skin) {}
  ~ViewLevel() override { detach(); }
  dravo::vindels::BoardPresentation& presentation() override { return view_presentation; }
  dravo::vindels::BoardView& board_view() { return *view_presentation.real_view; }

  ViewPresentation view_presentation;
};

}  // namespace view_test
