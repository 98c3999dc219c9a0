/*
 * Runs a modal tutorial as a small state machine stepped by update(). Input does not act at once:
 * the click handler and the key overrides only set flags, which the next update takes and clears
 * before it runs the current mode. The shade is one window-sized picture that is repainted and cut
 * with new holes when the subject changes, while its fade is kept apart from it. The game is held
 * from the moment the buyers have arrived until the balloon closes or the screen is destroyed.
 */
#include "game/frontend/TutorialBouquetsScreen.h"

#include <stdexcept>

#include <boost/function.hpp>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/rules/Level.h"
#include "game/view/BalloonPlacement.h"
#include "game/view/BoardControl.h"
#include "game/view/BouquetsControl.h"
#include "game/view/TutorialShade.h"

namespace dravo {
namespace vindels {
namespace {

const char kOrderIdentifier[] = "bouquets_buers_order";
const char kCombIdentifier[] = "bouquets_buers_comb";
const ScreenPoint kPanelHoleAt = {611, 0};
const ScreenPoint kOrderBalloonAt = {710, 360};
const char kRollKey[] = "root/bouquets/roll";

// Hears every left press, wherever it is, and passes its point on; it takes none, so the
// modal screen's root still does.
class ClickHandler : public kite::Control {
 public:
  using Clicked = boost::function<void(const math::Point2<int>&)>;
  ClickHandler(kite::Control& content, Clicked clicked) : clicked_(std::move(clicked)) {
    // As a child of the balloon's content the handler depends on that content, so it has to be
    // destroyed before the balloon.
    content.add_child(*this);
    set_size(content.size());
  }
  kite::EventResult wants(kite::events::Event& event) override {
    return dynamic_cast<kite::SelectPressEvent*>(&event) != nullptr;
  }
  kite::EventResult handle(kite::events::Event& event) override {
    if (const auto* press = dynamic_cast<const kite::SelectPressEvent*>(&event)) clicked_(press->position());
    return false;
  }

 private:
  Clicked clicked_;
};

}  // namespace

TutorialBouquetsScreen::TutorialBouquetsScreen(GameContext& context)
    : BasicScreen(context.app().screens(), ""),
      context_(context),
      dt_(step_seconds(context.app())),
      level_(context.current_level()) {
  // Covering the window comes first, because the shade is created in the screen's size; the hole
  // is cut last, since shading the picture afterwards would fill it again.
  cover_window(*this, context.app());
  shade_.Create(size().width, size().height);
  shade_image(shade_);
  cut_shade_hole(shade_, kPanelHoleAt, *kite::Skin::instance()->image(kRollKey));
  if (BoardControl* board = game_board_control(level_)) board->selection().reset();
}

TutorialBouquetsScreen::~TutorialBouquetsScreen() {
  click_handler_.reset();
  balloon_.reset();
  // Modes 1 to 3 are those in which the game is held; from mode 4 on close_balloon() has already
  // let it go.
  if (mode_ >= 1 && mode_ <= 3) {
    if (Game* game = context_.game()) game->clear_in_tutorial();
  }
}

void TutorialBouquetsScreen::update() {
  BasicScreen::update();
  // Each flag serves one update only: Enter pressed during the fade-in is dropped here and does
  // not close the balloon that appears later.
  const bool clicked = clicked_;
  const bool dismissed = dismissed_;
  // The shade is drawn again only when it fades or is cut anew (a new mode): a balloon waiting
  // for its click changes nothing on the screen.
  const auto mode = mode_;
  const float alpha = fade_.alpha();
  clicked_ = false;
  dismissed_ = false;
  // The level may end under it (the panel gone before every buyer came, or a developer key)
  // and take the reason for the tutorial with it; waiting on would hold every input for ever.
  if (mode_ != kDone && tutorial_level_over(context_, level_)) {
    // close_balloon() sets mode 4 and finish() then sets kDone, so the switch below does nothing
    // more in this update.
    close_balloon();
    finish(false);
  }
  switch (mode_) {
    case 0:
      wait_for_buyers();
      break;
    case 1:
      fade_in();
      break;
    case 2:
      // A key wins over a click that came in the same update, so no buyer is explained then.
      if (dismissed) {
        close_order_balloon();
      } else if (clicked) {
        on_click_at_order(click_at_);
      }
      break;
    case 3:
      if (clicked || dismissed) close_balloon();
      break;
    case 4:
      if (fade_.fade_out(dt_)) finish(true);
      break;
    case kDone:
      break;
    default:
      throw std::runtime_error("Unknown mode in tutorial bouquets screen");
  }
  if (mode_ != mode || fade_.alpha() != alpha) control().request_redraw();
}

void TutorialBouquetsScreen::wait_for_buyers() {
  const BouquetsPanel* panel = level_->bouquets_control();
  if (!panel) {
    finish(false);
    return;
  }
  // Until the buyers are there the mode stays 0 and the game is not held, since they could not
  // arrive in a game that stands still.
  if (!panel->all_buyers_arrived()) return;
  mode_ = 1;
  if (Game* game = context_.game()) game->set_in_tutorial(true);
}

void TutorialBouquetsScreen::fade_in() {
  // The balloon waits for the fade to report its end, so this step is repeated at each update
  // until then.
  if (!fade_.fade_in(dt_)) return;
  const Kite::Image& roll = *kite::Skin::instance()->image(kRollKey);
  show_balloon("root/tutorial/@bouquets_buers_order", kOrderBalloonAt,
               {{kPanelHoleAt.x, kPanelHoleAt.y, kPanelHoleAt.x + roll.mWidth, kPanelHoleAt.y + roll.mHeight}});
  mode_ = 2;
}

void TutorialBouquetsScreen::on_click_at_order(const math::Point2<int>& at) {
  // The balloon is tested before the buyers, so a click on its content closes it even where a
  // buyer stands underneath.
  if (balloon_ && balloon_->content_contains(at.x, at.y)) {
    close_order_balloon();
  } else if (!explain_buyer(at)) {
    close_order_balloon();
  }
}

void TutorialBouquetsScreen::close_order_balloon() {
  close_balloon();
  mark_shown(kOrderIdentifier);
}

bool TutorialBouquetsScreen::explain_buyer(const math::Point2<int>& at) {
  auto* panel = level_ ? dynamic_cast<BouquetsControl*>(level_->bouquets_control()) : nullptr;
  BuyerSight sight;
  // Nothing has been changed up to here, so on false the caller can still close the order balloon
  // normally.
  if (!panel || !panel->buyer_at(at, sight)) return false;
  // Repainting the whole shade at full strength removes the panel's hole; only the buyer and its
  // order are cut out below.
  fade_.set_alpha(1.0f);
  shade_image(shade_);
  ScreenPoint anchor = {sight.position.x, sight.position.y};
  std::vector<ScreenBox> explained;
  if (sight.balloon) {
    // Drawing the order's balloon into the hole changes nothing of it.
    cut_shade_hole_of_control(shade_, const_cast<kite::Tooltip&>(*sight.balloon));
    const math::Point2<int> corner = sight.balloon->absolute_position();
    const math::Dimensions2<int> size = sight.balloon->size();
    // The anchor is the middle of the order balloon's lower edge: a corner at (600, 100) and a
    // size of 120 by 80 give (660, 180), and the tutorial balloon opens below that point.
    anchor = {corner.x + size.width / 2, corner.y + size.height};
    explained.push_back({corner.x, corner.y, corner.x + size.width, corner.y + size.height});
  }
  if (sight.picture) {
    cut_shade_hole(shade_, {sight.position.x, sight.position.y}, *sight.picture);
    explained.push_back({sight.position.x, sight.position.y, sight.position.x + sight.picture->mWidth,
                         sight.position.y + sight.picture->mHeight});
  }
  show_balloon("root/tutorial/@bouquets_buers_comb", anchor, explained);
  mode_ = 3;
  // Both are recorded now, so they stay recorded if the level ends before this second balloon is
  // closed.
  mark_shown(kOrderIdentifier);
  mark_shown(kCombIdentifier);
  return true;
}

void TutorialBouquetsScreen::close_balloon() {
  if (Game* game = context_.game()) game->clear_in_tutorial();
  click_handler_.reset();
  balloon_.reset();
  mode_ = 4;
}

void TutorialBouquetsScreen::finish(bool record) {
  // Zero alpha removes the shade at once when the level ended in the middle of a fade; after a
  // complete fade-out it changes nothing.
  fade_.set_alpha(0);
  if (record) mark_shown(kOrderIdentifier);
  screen_system().request_pop_screen();
  mode_ = kDone;
}

void TutorialBouquetsScreen::show_balloon(const char* text_key, ScreenPoint anchor,
                                          const std::vector<ScreenBox>& clear_of) {
  click_handler_.reset();
  balloon_.reset();
  balloon_.reset(new TutorialBalloon(context_.app().mWidgetManager.get(), kite::Skin::instance()->text(text_key),
                                     false, true, Callback(), Callback()));
  // The callback only notes the press. Closing the balloon from here would destroy the handler
  // while it is still running.
  click_handler_.reset(new ClickHandler(balloon_->content(), [this](const math::Point2<int>& at) {
    clicked_ = true;
    click_at_ = at;
  }));
  kite::Tooltip& tooltip = balloon_->tooltip();
  // The anchored position is only a first proposal: place_beside also gets the boxes to keep clear
  // and the window size. It is set before show(), so the balloon does not appear elsewhere first.
  tooltip.set_position(place_beside(tutorial_balloon_position(tooltip, anchor), tooltip.size(), clear_of,
                                    {size().width, size().height}));
  balloon_->show();
}

void TutorialBouquetsScreen::mark_shown(const char* identifier) { note_tutorial_seen(context_, identifier); }

void TutorialBouquetsScreen::draw(Kite::Graphics* g) { fade_.draw(g, &shade_); }

}  // namespace vindels
}  // namespace dravo
