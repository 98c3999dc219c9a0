/*
 * Shows the bonuses of the stock as buttons and turns a press on a target rectangle into a bonus
 * armed on the board or applied at once. A button does not change the stock: it passes on a
 * callback, and when that runs, use_bonus_ takes one unit and rebuild_ replaces all the buttons.
 * The state sits in a shared Impl that the callbacks hold weakly, so they can outlive the panel.
 * For the exit, close() has to come first, as slide_out() does nothing before it.
 */
#include "game/view/SelectBonusControl.h"

#include <boost/weak_ptr.hpp>
#include <memory>
#include <vector>

#include "dravo/kite/RectanglePropertyHolder.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/BasicButton.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/rules/Bonus.h"
#include "game/rules/BonusStock.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/view/AppWindow.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/HintTooltips.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {
namespace {

const char kSelectKey[] = "root/bonuses/select/";
const Kite::Color kProgressLine(255, 0, 0);
const Kite::Color kCountColor(0, 0, 0);
constexpr float kSlideSpeed = 100.0f;  // pixels a second

// Does nothing while there is no application object.
void select_cursor(int cursor) {
  if (Kite::gApp) Kite::gApp->SelectCursor(cursor);
}

}  // namespace

// One bonus of the stock; its entry is looked up by name, so it stays right whatever the stock
// does to its entries.
class SelectBonusControl::Button : public kite::Control {
 public:
  // The path names two property sets: its own for the button's place and "/target" below it for
  // the rectangle that takes the clicks. The two are independent, so the clickable area need not
  // match the picture.
  Button(kite::Control& panel, const std::string& path, const BonusStock& stock, const std::string& name,
         BoardControl& board, boost::function<void()> used)
      : kite::Control(&panel, std::string()),
        stock_(stock),
        name_(name),
        board_(board),
        used_(std::move(used)),
        picture_(kite::Skin::instance()->image(kSelectKey + name)),
        disabled_(kite::Skin::instance()->image(kSelectKey + name + "/disabled")),
        font_(kite::Skin::instance()->font(std::string(kSelectKey) + "font")),
        holder_(*this, path),
        target_holder_(path + "/target") {
    (void)target_holder_.get_int_pair(
        "position", kite::IntPair(0, 0),
        properties::make_property_value_updater<math::Point2<int>>([this](const math::Point2<int>& p) {
          // Can run only after all members are initialised, because the updater is made in the
          // constructor's body. The target fields are declared below target_holder_, so a value
          // stored earlier would be overwritten by their default initialisers.
          target_x_ = p.x;
          target_y_ = p.y;
        }));
    (void)target_holder_.get_int_pair(
        "dimensions", kite::IntPair(50, 50),
        properties::make_property_value_updater<math::Dimensions2<int>>([this](const math::Dimensions2<int>& d) {
          target_width_ = d.width;
          target_height_ = d.height;
        }));
    // Needed for a bonus at count 0 too: draw() refreshes the text only when the count differs
    // from shown_count_, which starts at 0, so the text would stay empty.
    refresh_count_();
  }

  const std::string& name() const { return name_; }
  ScreenPoint target_centre() const { return {target_x_ + target_width_ / 2, target_y_ + target_height_ / 2}; }

  // Keeps the target's distance from the button, which draw() adds to the button's place in each
  // later frame. A button at x 700 with its target at 710 stores 10; once the button has slid to
  // 730, the target is at 740.
  void close() {
    closing_ = true;
    const math::Point2<int> at = absolute_position();
    offset_x_ = target_x_ - at.x;
    offset_y_ = target_y_ - at.y;
  }

  // The hint belongs to the target rectangle, so outside it the base class decides.
  boost::shared_ptr<kite::Control> tooltip() const override {
    if (!hover_) return kite::Control::tooltip();
    return make_picture_hint(picture_, 1.0f, kite::Skin::instance()->text("root/tooltips/@bonus_desc_" + name_));
  }

  kite::EventResult wants(kite::events::Event& event) override {
    return dynamic_cast<kite::CursorEvent*>(&event) != nullptr;
  }

  // Moves are tracked but reported as unhandled, so other controls can follow them too. A press
  // counts as handled only inside the target and with a unit in stock. Once closing, nothing is
  // looked at and hover_ keeps its last value.
  kite::EventResult handle(kite::events::Event& event) override {
    if (event.handler() || closing_) return false;
    if (auto* move = dynamic_cast<kite::PositionEvent*>(&event)) {
      track_hover_(in_target_(move->position()));
      return false;
    }
    auto* press = dynamic_cast<kite::SelectPressEvent*>(&event);
    if (!press || !in_target_(press->position()) || count_() == 0) return false;
    apply_();
    return true;
  }

  void draw(Kite::Graphics* g) override {
    const int32_t count = count_();
    Kite::Image* shown = count > 0 ? picture_ : disabled_;
    g->DrawImage(shown, 0, 0);
    const int32_t w = shown->mWidth;
    const int32_t h = shown->mHeight;
    // Progress is measured from the picture's foot: with a height of 60 and a progress of 0.25 the
    // lines lie at 45 and 46.
    const int32_t y = h - round_pixel(static_cast<float>(h) * progress_());
    // The colour belongs to the shared graphics object, so it is put back for whatever is drawn
    // next.
    const Kite::Color saved = g->mColor;
    g->SetColor(kProgressLine);
    g->DrawLine(0, y, w, y);
    g->DrawLine(0, y + 1, w, y + 1);
    g->SetColor(saved);
    const math::Point2<int> at = absolute_position();
    if (closing_) {
      target_x_ = at.x + offset_x_;
      target_y_ = at.y + offset_y_;
    }
    // The stock does not notify the button, so each frame compares the count with the one last
    // turned into text.
    if (count != shown_count_) refresh_count_();
    // The count stands on the badge in the target's lower right quarter, beside the bonus's
    // picture rather than over it.
    const int32_t badge_x = target_x_ - at.x + target_width_ / 2, badge_width = target_width_ - target_width_ / 2;
    // The target is in screen coordinates while drawing is relative to the button, hence the
    // subtraction of its absolute place. Taking the half away from the whole gives an odd pixel to
    // the badge: a height of 51 starts it at 25 and makes it 26 high.
    const int32_t badge_y = target_y_ - at.y + target_height_ / 2, badge_height = target_height_ - target_height_ / 2;
    font_->DrawString(g, badge_x + (badge_width - font_->StringWidth(count_text_)) / 2,
                      badge_y + font_->GetAscent() + (badge_height - font_->GetHeight()) / 2, count_text_, kCountColor,
                      Kite::Rect());
  }

 private:
  // Null when the stock no longer has the name; count and progress then read as 0, which shows the
  // disabled picture and refuses presses.
  const BonusStock::Entry* entry_() const {
    const auto found = stock_.entries().find(name_);
    return found == stock_.entries().end() ? nullptr : &found->second;
  }
  int32_t count_() const { return entry_() ? entry_()->count : 0; }
  float progress_() const { return entry_() ? entry_()->progress : 0.0f; }

  void refresh_count_() {
    shown_count_ = count_();
    count_text_ = std::to_string(shown_count_);
    set_size(math::Dimensions2<int>(picture_->mWidth, picture_->mHeight));
    request_redraw();
  }

  // The right and lower edges are outside: a target at 100 with width 50 takes 100 to 149.
  bool in_target_(const math::Point2<int>& p) const {
    return p.x >= target_x_ && p.x < target_x_ + target_width_ && p.y >= target_y_ && p.y < target_y_ + target_height_;
  }

  // Acts only when the mouse crosses the target's edge, so the cursor is not set again on every
  // move.
  void track_hover_(bool inside) {
    if (inside == hover_) return;
    hover_ = inside;
    if (count_() != 0) select_cursor(inside ? kite::BasicButton::kHandCursor : kite::BasicButton::kArrowCursor);
  }

  // A bonus that needs a selection is left with the board control together with the callback. Any
  // other acts here with an empty position list, but only on a board at rest; otherwise the press
  // has no effect and no unit is taken.
  void apply_() {
    const BonusStock::Entry* entry = entry_();
    if (!entry || !entry->prototype) return;
    if (!entry->prototype->works_without_selection()) {
      board_.arm_bonus(entry->prototype, used_);
      return;
    }
    BoardController& controller = board_.board_controller();
    if (!board_at_rest(controller)) return;
    entry->prototype->apply_to_selection(controller, PositionList());
    // The callback must not be called directly: it rebuilds the panel and would destroy this
    // button while its own handle() is still running. The controller delays it to a later update.
    add_controller(controller.level().controllers(), boost::make_shared<ActionController>(used_));
  }

  const BonusStock& stock_;
  std::string name_;
  BoardControl& board_;
  boost::function<void()> used_;
  Kite::Image* picture_;
  Kite::Image* disabled_;
  Kite::Font* font_;
  kite::PropertyControlHolder holder_;
  kite::RectanglePropertyHolder target_holder_;
  int32_t target_x_ = 0, target_y_ = 0, target_width_ = 50, target_height_ = 50;
  int32_t offset_x_ = 0, offset_y_ = 0;
  bool closing_ = false;
  bool hover_ = false;
  int32_t shown_count_ = 0;
  std::string count_text_;
};

struct SelectBonusControl::Impl {
  Impl(SelectBonusControl& panel, const std::string& key, BonusStock& stock, BoardControl& board)
      : key(key), back(kite::Skin::instance()->image(key + "/back")), stock(stock), board(board), panel(panel) {}

  std::string key;
  Kite::Image* back;
  bool hover = false;
  bool closing = false;
  bool gone = false;
  BonusStock& stock;
  BoardControl& board;
  SelectBonusControl& panel;
  std::vector<std::unique_ptr<Button>> buttons;
  std::unique_ptr<kite::PropertyControlHolder> holder;
};

SelectBonusControl::SelectBonusControl(kite::Control* parent, const std::string& key, BonusStock& stock,
                                       BoardControl& board)
    : kite::Control(parent, key), impl_(new Impl(*this, key, stock, board)) {
  impl_->holder.reset(new kite::PropertyControlHolder(*this, key));
  rebuild_();
}

// The buttons leave first; then nothing the board or the controllers hold reaches the panel.
SelectBonusControl::~SelectBonusControl() { impl_->buttons.clear(); }

void SelectBonusControl::rebuild_() {
  Impl& impl = *impl_;
  impl.buttons.clear();
  const boost::weak_ptr<Impl> weak = impl_;
  size_t i = 0;
  for (const auto& entry : impl.stock.entries()) {
    // A strong pointer here would form a cycle, Impl to button to callback to Impl, and none of
    // them would ever be freed.
    const boost::function<void()> used = [weak, i] {
      if (const boost::shared_ptr<Impl> alive = weak.lock()) alive->panel.use_bonus_(i);
    };
    impl.buttons.emplace_back(new Button(*this, impl.key + "/b" + std::to_string(i), impl.stock, entry.first,
                                         impl.board, used));
    ++i;
  }
}

// The index is checked because the buttons may have been rebuilt since the callback was made. When
// an ActionController runs this, it calls its own copy of the callback, so destroying the buttons
// does not destroy the running function.
void SelectBonusControl::use_bonus_(size_t index) {
  if (index >= impl_->buttons.size()) return;
  const auto found = impl_->stock.entries().find(impl_->buttons[index]->name());
  if (found != impl_->stock.entries().end() && found->second.prototype) impl_->stock.take(*found->second.prototype, 1);
  rebuild_();
}

void SelectBonusControl::close() {
  impl_->closing = true;
  for (const auto& button : impl_->buttons) button->close();
}

void SelectBonusControl::slide_out(float dt) {
  if (!impl_->closing) return;
  const math::Point2<int> at = position();
  set_position(math::Point2<int>(at.x + round_pixel(dt * kSlideSpeed), at.y));
  // Tests the place before this step. With a width of 800, a step from 795 to 805 does not end the
  // slide; the next call, which starts at 805, does.
  if (at.x >= app_window_size().width) {
    impl_->gone = true;
    impl_->closing = false;
  }
}

bool SelectBonusControl::is_gone() const { return impl_->gone; }

// When no button has the name, out is reset rather than left as it was.
bool SelectBonusControl::bonus_button_position(const std::string& name, ScreenPoint& out) const {
  for (const auto& button : impl_->buttons) {
    if (button->name() != name) continue;
    out = button->target_centre();
    return true;
  }
  out = ScreenPoint();
  return false;
}

kite::EventResult SelectBonusControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::PositionEvent*>(&event) != nullptr;
}

kite::EventResult SelectBonusControl::handle(kite::events::Event& event) {
  auto* move = dynamic_cast<kite::PositionEvent*>(&event);
  if (!move) return false;
  const bool inside = contains(move->position());
  // The arrow is set only on the way out, so moves elsewhere do not disturb a cursor chosen by
  // another control.
  if (impl_->hover && !inside) {
    impl_->hover = false;
    select_cursor(kite::BasicButton::kArrowCursor);
  } else if (inside) {
    impl_->hover = true;
  }
  return false;
}

void SelectBonusControl::draw(Kite::Graphics* g) { g->DrawImage(impl_->back, 0, 0); }

size_t SelectBonusControl::button_count() const { return impl_->buttons.size(); }

// The panel keeps ownership, and the pointer is good only until the next rebuild_, which follows
// each used bonus.
kite::Control* SelectBonusControl::button(size_t i) const {
  return i < impl_->buttons.size() ? impl_->buttons[i].get() : nullptr;
}

// An empty function is skipped, but the controller still finishes.
void ActionController::update(float) {
  if (action_) action_();
  finish();
}

}  // namespace vindels
}  // namespace dravo
