/*
 * Runs one buyer through its round: it arrives, orders a comb, receives it, then pays and leaves.
 * update() runs the waits down and orders or collects when they end, but it calls neither arrive()
 * nor receive(); those steps come from the buyer's user. receive() swaps the order for a reward,
 * and collect() pays it and sets the waits for the next round. The balloon shows the order or the
 * reward; its widget is registered by raw pointer, so it must be taken down through
 * remove_balloon().
 */
#include "game/view/BouquetsBuyer.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <vector>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticImage.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/TextSpot.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardController.h"
#include "game/rules/Comb.h"
#include "game/rules/CombSet.h"
#include "game/rules/Level.h"
#include "game/view/BaloonInputHandler.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/ImageWithTextControl.h"
#include "game/view/TextImage.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

// Single precision, as the waits were always drawn.
constexpr float kOneOver = 1.0f / 32767.0f;
constexpr float kFiveOver = 5.0f / 32767.0f;
// Short enough that the order follows almost as soon as the cursor has left.
constexpr float kRetryOffer = 0.01f;
// A buyer that found no comb to order tries again this much later.
constexpr float kRetryOrder = 1.0f;
// Bounds the search, which could otherwise run forever when every comb drawn is refused.
constexpr int kOrderAttempts = 20;
// The offer's words stand under the bouquet in the hints' font, wrapped at this width.
constexpr int kOfferTextWidth = 100;
constexpr int kOfferGap = 2;
// Both values are subtracted in collect(), so the payment floats to the left and up.
constexpr int kPaymentRiseX = 75;
constexpr int kPaymentRiseY = 20;
const char kBalloonKey[] = "root/tooltips/buyer_baloon";
const char kFontKey[] = "root/buyers/font";
const char kPoints[] = "points";
// The hover hint: a picture beside a text 200 pixels wide, in the game's tooltip frame.
const char kHintKey[] = "root/tooltips/tooltip";
constexpr int kHintWidth = 200;
constexpr int kHintGap = 5;
constexpr float kCombHintScale = 0.75f;

// With kFiveOver and a least wait of 1, a draw of 0 gives 1 second and a draw of 32767 gives 6.
float wait_from(float least, float per_draw) { return least + static_cast<float>(crt::rand()) * per_draw; }

void play(Level& level, const char* key) { level.game().sounds().play_sound(sound_name(key)); }

// A picture of the comb's own size with the comb drawn in it.
boost::shared_ptr<Kite::MemoryImage> comb_picture(const Comb& comb) {
  auto picture = boost::make_shared<Kite::MemoryImage>();
  // The image needs its size and a cleared surface before a Graphics is opened on it.
  picture->Create(comb.width(), comb.height());
  picture->Clear();
  Kite::Graphics g(picture.get());
  comb.draw(g);
  return picture;
}

boost::shared_ptr<Kite::MemoryImage> buyers_text(const std::string& text) {
  return make_text_image(*kite::Skin::instance()->font(kFontKey), text, Kite::Color::White);
}

// The offer: the bouquet's shape, and under it what to do, each line centred.
boost::shared_ptr<Kite::MemoryImage> offer_picture(const Comb& comb) {
  const boost::shared_ptr<Kite::MemoryImage> shape = comb_picture(comb);
  kite::TextSpot words;
  words.set_font(kite::Skin::instance()->font(std::string(kHintKey) + "/font"));
  words.set_color(Kite::Color::White);
  words.set_centered(true);
  // The words get at least the shape's width, so they wrap no narrower than a wide bouquet; the
  // height is left for layout() to work out.
  words.set_size(math::Dimensions2<int>(std::max(kOfferTextWidth, shape->mWidth), 0));
  words.set_text(kite::Skin::instance()->text("root/tooltips/@bouquet_offer"));
  words.layout();
  const math::Dimensions2<int> text = words.size();
  auto picture = boost::make_shared<Kite::MemoryImage>();
  // A shape of 60 x 50 over a text of 100 x 30 makes a picture of 100 x 82, with the shape at x 20
  // and the words at y 52.
  const int width = std::max(shape->mWidth, text.width);
  picture->Create(width, shape->mHeight + kOfferGap + text.height);
  picture->Clear();
  Kite::Graphics g(picture.get());
  g.DrawImage(shape.get(), (width - shape->mWidth) / 2, 0);
  words.set_position(math::Point2<int>((width - text.width) / 2, shape->mHeight + kOfferGap));
  words.draw_spot(&g);
  return picture;
}

}  // namespace

BouquetsControl::Buyer::Buyer(BouquetsControl& panel, const std::string& skin_path, Level& level,
                              const CombGenerator& generator, const CombKinds& kinds, BuyerPictures& pictures,
                              Kite::WidgetManager* widgets)
    : kite::Control(&panel, skin_path),
      panel_(panel),
      level_(level),
      generator_(generator),
      kinds_(kinds),
      pictures_(pictures),
      widgets_(widgets),
      order_wait_(wait_from(1.0f, kFiveOver)),
      arrival_wait_(wait_from(1.0f, kOneOver)),
      placement_(*this, skin_path) {}

// The widget manager still holds the balloon's widget, so it has to be removed before the members
// are destroyed.
BouquetsControl::Buyer::~Buyer() { remove_balloon(); }

void BouquetsControl::Buyer::update(float dt) {
  if (!is_present()) {
    // An absent buyer only lets its wait run out here; bringing it in is left to arrive().
    if (arrival_wait_ > 0.0f) arrival_wait_ -= dt;
  } else if (order_wait_ > 0.0f && !order_ && reward_.empty()) {
    // This wait runs just for a present buyer with neither an order nor a reward, so it stands
    // still while a bouquet is awaited.
    order_wait_ -= dt;
    if (order_wait_ <= 0.0f) {
      // Not while the cursor rests on the buyer: it orders once the cursor has left.
      if (hovered_) {
        order_wait_ = kRetryOffer;
      } else {
        order_comb();
      }
    }
  }
  if (!reward_.empty()) {
    reward_countdown_ -= dt;
    // collect() clears reward_, so one reward is not paid a second time on the next step.
    if (reward_countdown_ <= 0.0f) collect();
  }
}

void BouquetsControl::Buyer::arrive(const std::string& picture_name) {
  play(level_, "/bouquets/wait");
  // Taken here and given back in collect(); the two calls must stay paired for the name to become
  // available again.
  pictures_.take(picture_name);
  picture_name_ = picture_name;
  picture_ = kite::Skin::instance()->image(picture_name);
  request_redraw();
}

// Serves presses on the buyer and on its reward balloon alike. A reward is collected first, a
// buyer still choosing orders at once, and one already waiting for its comb ignores the click.
void BouquetsControl::Buyer::click() {
  if (!is_present()) return;
  if (!reward_.empty()) {
    collect();
  } else if (!order_) {
    order_comb();
  }
}

void BouquetsControl::Buyer::order_comb() {
  // Zero stops the countdown, as update() counts only waits above zero. That is also why failing
  // all attempts must set a positive wait at the end.
  order_wait_ = 0.0f;
  for (int attempt = 0; attempt < kOrderAttempts; ++attempt) {
    CombSet& set = level_.comb_set();
    std::string kind;
    // A kind is drawn from the set only when both the set and the level record's own comb_set have
    // entries; otherwise the generator picks a random comb.
    if (!set.empty() && !level_.record().comb_set.empty()) kind = draw_comb_kind(set);
    const boost::shared_ptr<Comb> comb =
        kind.empty() ? generator_.random_comb(kinds_) : generator_.make_comb(kind, kinds_);
    // A failed draw or a comb the manager already contains uses up one attempt and draws again.
    if (!comb || level_.combs_manager().contains(*comb)) continue;
    if (BoardController* board = level_.board_controller()) {
      // A comb the board already shows would be formed at once.
      std::vector<Placement> placements;
      comb->find(level_.board(), board->board_view(), placements);
      if (!placements.empty()) continue;
    }
    // Counted after every check has passed, so refused draws do not count as orders.
    if (!kind.empty()) count_comb_ordered(set, kind);
    comb->build_image();
    order_ = comb;
    level_.combs_manager().add_comb(comb);
    show_comb();
    return;
  }
  // Nothing the board cannot already form: the buyer waits a little and tries again.
  order_wait_ = kRetryOrder;
}

void BouquetsControl::Buyer::receive() {
  reward_ = kPoints;
  // The price must be read before the order is released on the next line; without an order it is
  // 0.
  price_ = order_ ? order_->price() : 0;
  order_.reset();
  show_reward();
}

void BouquetsControl::Buyer::hurry(float seconds) {
  // Can shorten the countdown but not lengthen it: with 8 seconds left, hurry(3) leaves 3, while
  // with 2 left it stays 2.
  if (!reward_.empty()) reward_countdown_ = std::min(reward_countdown_, seconds);
}

void BouquetsControl::Buyer::collect() {
  play(level_, "/bouquets/gather_gold");
  pictures_.give_back(picture_name_);
  picture_name_.clear();
  picture_ = nullptr;
  // Only a reward named "points" pays out; another name from a restored record is simply cleared.
  if (reward_ == kPoints) {
    level_.statistics().add_points(price_);
    level_.game().add_game_points(price_);
    BoardController* board = level_.board_controller();
    // The payment starts from the balloon's centre, so this has to be read before remove_balloon()
    // below. A centre of (300, 200) ends its flight at (225, 180).
    const kite::Control* over = balloon_ ? balloon_->content().get() : nullptr;
    if (board && over) {
      const math::Point2<int> at = over->absolute_position();
      const math::Dimensions2<int> size = over->size();
      const ScreenPoint start{at.x + size.width / 2, at.y + size.height / 2};
      const ScreenPoint end{start.x - kPaymentRiseX, start.y - kPaymentRiseY};
      board->submit_strings().add_float_image(FloatPointsFont().make_image(price_), start, &end);
    }
  }
  reward_.clear();
  price_ = 0;
  order_wait_ = wait_from(1.0f, kFiveOver);
  // The next arrival waits at least 5 seconds, longer than the first one set in the constructor.
  arrival_wait_ = wait_from(5.0f, kFiveOver);
  // This may delete the handler whose click led here. That works because the handler runs a copy
  // of its callback and touches none of its members afterwards.
  remove_balloon();
  request_redraw();
}

BuyerRecord BouquetsControl::Buyer::record() const {
  // The reward's countdown is not part of the record, so a restored reward starts again with its
  // full patience.
  return {picture_name_, order_, reward_, price_, order_wait_, arrival_wait_};
}

void BouquetsControl::Buyer::restore(const BuyerRecord& record) {
  picture_ = nullptr;
  remove_balloon();
  order_ = record.order;
  reward_ = record.reward;
  price_ = record.price;
  picture_name_ = record.picture;
  arrival_wait_ = record.arrival_wait;
  order_wait_ = record.order_wait;
  if (!picture_name_.empty()) {
    picture_ = kite::Skin::instance()->find_image(picture_name_);
    // A saved name this skin lacks: another picture, or none (the buyer stays away, its order
    // kept).
    if (!picture_) picture_name_ = pictures_.choose();
    if (!picture_ && !picture_name_.empty()) picture_ = kite::Skin::instance()->image(picture_name_);
    // Marked as taken only once a picture has really been found, whether under the saved name or
    // the chosen one.
    if (picture_) pictures_.take(picture_name_);
  }
  // An absent buyer keeps the restored values but gets no balloon and places no order.
  if (!is_present()) return;
  if (order_) {
    show_comb();
  } else if (!reward_.empty()) {
    show_reward();
  } else if (order_wait_ <= 0.0f) {
    // With the wait already used up update() would not count any more, so the order has to be
    // placed here.
    order_comb();
  }
}

void BouquetsControl::Buyer::show_comb() {
  play(level_, "/bouquets/order");
  // Needs an order: order_ is dereferenced without a check, and both callers make sure of it
  // first.
  show_balloon(offer_picture(*order_), false);
}

void BouquetsControl::Buyer::show_reward() {
  // Restarted each time a reward is shown; update() collects by itself when it runs out.
  reward_countdown_ = reward_patience_;
  play(level_, "/bouquets/gold");
  show_balloon(buyers_text("+" + std::to_string(price_)), true);
}

void BouquetsControl::Buyer::show_balloon(const boost::shared_ptr<Kite::MemoryImage>& picture, bool clickable) {
  remove_balloon();
  // The content below gets a raw pointer to this image, so the buyer keeps it alive for as long as
  // the balloon.
  balloon_image_ = picture;
  auto content = boost::make_shared<kite::StaticImage>();
  content->set_image(picture.get());
  balloon_ = std::make_unique<kite::Tooltip>(kBalloonKey, content);
  const math::Point2<int> at = absolute_position();
  const math::Dimensions2<int> balloon = balloon_->size();
  // Left of the buyer, level with its middle, so that the three buyers' balloons (a bouquet
  // over its words is tall) stand one under another; never out over the window's top, nor past
  // the roll's left edge: the board lies beyond it, and the player must see every cell.
  const int left = std::max(panel_.absolute_position().x, at.x - balloon.width + balloon_->border_right() / 2);
  // A buyer at y 10 and 60 high with a balloon 120 high would give 10 - 30 = -20, which is raised
  // to 0.
  balloon_->set_position(math::Point2<int>(left, std::max(0, at.y + (size().height - balloon.height) / 2)));
  if (widgets_) widgets_->AddWidget(&balloon_->widget());
  // Made after the balloon has been placed, because the handler copies the content's position once
  // and does not follow it.
  if (clickable) balloon_handler_ = std::make_unique<BaloonInputHandler>(*balloon_, widgets_, [this] { click(); });
}

void BouquetsControl::Buyer::remove_balloon() {
  // The order matters: the handler goes first, then the widget leaves the manager before the
  // balloon is deleted, and the image the content points to goes last. Calling this without a
  // balloon does nothing.
  balloon_handler_.reset();
  if (balloon_ && widgets_) widgets_->RemoveWidget(&balloon_->widget());
  balloon_.reset();
  balloon_image_.reset();
}

math::Point2<int> BouquetsControl::Buyer::centre() const {
  const math::Point2<int> at = absolute_position();
  return math::Point2<int>(at.x + size().width / 2, at.y + size().height / 2);
}

BuyerSight BouquetsControl::Buyer::sight() const {
  BuyerSight sight;
  // Borrowed pointer, valid until the balloon is next replaced or removed, so a sight should not
  // be kept.
  sight.balloon = balloon_.get();
  sight.picture = picture_;
  sight.position = absolute_position();
  return sight;
}

boost::shared_ptr<kite::Control> BouquetsControl::Buyer::tooltip() const {
  // No hint for an absent buyer or one with a reward waiting; the caller gets an empty pointer and
  // has to check for it.
  if (!is_present() || !reward_.empty()) return boost::shared_ptr<kite::Control>();
  const kite::Skin& skin = *kite::Skin::instance();
  Kite::Font* font = skin.font(std::string(kHintKey) + "/font");
  // Still choosing: the words alone, for there is no shape to show yet.
  if (!order_) {
    auto words = boost::make_shared<kite::StaticText>();
    words->set_font(font);
    words->set_text(skin.text("root/tooltips/@bouquet_order_hint"));
    words->set_size(math::Dimensions2<int>(kHintWidth, 0));
    words->fit_text();
    return boost::make_shared<kite::Tooltip>(kHintKey, words);
  }
  auto text = boost::make_shared<kite::TextSpot>();
  text->set_size(math::Dimensions2<int>(kHintWidth, 0));
  text->set_font(font);
  text->set_text(skin.text("root/tooltips/@bouquet_comb_hint"));
  const boost::shared_ptr<Kite::Image> picture = comb_picture(*order_);
  return boost::make_shared<kite::Tooltip>(
      kHintKey, boost::make_shared<ImageWithTextControl>(picture, kCombHintScale, text, kHintGap));
}

kite::EventResult BouquetsControl::Buyer::wants(kite::events::Event& event) {
  return dynamic_cast<kite::CursorEvent*>(&event) != nullptr;
}

kite::EventResult BouquetsControl::Buyer::handle(kite::events::Event& event) {
  if (event.handler()) return false;
  if (auto* move = dynamic_cast<kite::PositionEvent*>(&event)) {
    // Noted but not taken, so other controls see the move too. update() reads this flag to hold
    // back an order while the cursor is on the buyer.
    hovered_ = contains(move->position());
    return false;
  }
  auto* press = dynamic_cast<kite::SelectPressEvent*>(&event);
  if (!press || !is_present() || !contains(press->position())) return false;
  click();
  // Reports the press as handled even when click() had nothing to do, as with a buyer already
  // waiting for its comb.
  return true;
}

void BouquetsControl::Buyer::draw(Kite::Graphics* g) {
  if (picture_) g->DrawImage(picture_, 0, 0);
}

}  // namespace vindels
}  // namespace dravo
