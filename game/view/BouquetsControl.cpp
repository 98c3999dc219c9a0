/*
 * Runs the buyers of the bouquets panel: each step updates them, lets absent ones in and starts
 * the fade once no order, payment or flight is pending. The count engaged_ links these parts:
 * update raises it when a buyer arrives, comb_delivered lowers it when that buyer's comb comes,
 * and buyers_may_come holds it against the combs still to form. After a restore it is counted
 * afresh. Once closing_ is set only the fade goes on, until done_ tells the owner to delete the
 * panel.
 */
#include "game/view/BouquetsControl.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/view/BouquetsBuyer.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

const char kPicturePrefix[] = "root/buyers/buyer_";
constexpr int kPictureDraws = 20;
constexpr int kBuyers = 3;
// Once every bouquet of the level is made, a paid buyer waits no longer than this for its
// click: a level ends only when the panel has gone, and nothing tells a player whose goal is
// met that a click is wanted.
constexpr float kLastPatience = 2.0f;

ScreenPoint screen_point(const math::Point2<int>& p) { return {p.x, p.y}; }

// The middle of the bottom edge of the buyer's balloon.
ScreenPoint balloon_bottom_of(const BuyerSight& sight) {
  // A buyer without a balloon gives {0, 0}. Otherwise a balloon at (100, 40) of 60 by 30 gives
  // (130, 70).
  if (!sight.balloon) return {0, 0};
  const math::Point2<int> at = sight.balloon->absolute_position();
  const math::Dimensions2<int> size = sight.balloon->size();
  return {at.x + size.width / 2, at.y + size.height};
}

}  // namespace

BuyerPictures::BuyerPictures() {
  // The skin must be loaded before a panel is made. Counting stops at the first gap: with buyer_0,
  // buyer_1 and buyer_3 the count is 2, and buyer_3 is never chosen.
  const kite::Skin& skin = *kite::Skin::instance();
  while (skin.find_image(kPicturePrefix + std::to_string(count_))) ++count_;
}

std::string BuyerPictures::choose() const {
  // Also keeps the modulo below from dividing by zero.
  if (count_ < 1) return std::string();
  for (int i = 0; i < kPictureDraws; ++i) {
    const std::string name = kPicturePrefix + std::to_string(crt::rand() % count_);
    if (!in_use(name)) return name;
  }
  // Not checked against the names in use, so with fewer pictures than buyers two of them can look
  // alike.
  return kPicturePrefix + std::string("0");
}

// The buyers keep references to generator_, kinds_ and pictures_, which are declared before
// buyers_ and so outlive it when the panel is destroyed.
BouquetsControl::BouquetsControl(kite::Control* parent, const std::string& skin_path, Level& level,
                                 Kite::WidgetManager* widgets)
    : kite::Control(parent, skin_path),
      level_(level),
      generator_(level.owner().holder(), level.owner().levels_path()),
      roll_(kite::Skin::instance()->image(skin_path + "/roll")),
      placement_(*this, skin_path) {
  level.cell_generator().get_kinds(kinds_);
  for (int i = 1; i <= kBuyers; ++i) {
    buyers_.push_back(boost::make_shared<Buyer>(*this, skin_path + "/buyer_" + std::to_string(i), level, generator_,
                                                kinds_, pictures_, widgets));
  }
}

BouquetsControl::~BouquetsControl() = default;

ScreenPoint BouquetsControl::position() const { return screen_point(kite::Control::position()); }

void BouquetsControl::move_by(int32_t dx) {
  const math::Point2<int> at = kite::Control::position();
  set_position(math::Point2<int>(at.x + dx, at.y));
}

void BouquetsControl::update(float dt) {
  // The buyers get no more updates from here on. Alpha loses dt each step and is held at 0, so
  // draw never gets a negative opacity.
  if (closing_) {
    request_redraw();
    alpha_ -= dt;
    if (alpha_ <= 0.0f) {
      alpha_ = 0.0f;
      done_ = true;
    }
    return;
  }
  for (const boost::shared_ptr<Buyer>& buyer : buyers_) {
    buyer->update(dt);
    // Each arrival raises engaged_ before the next buyer is tested: with two combs remaining and
    // nobody engaged, two may come in one step and the third is refused.
    if (buyer->is_present() || buyer->arrival_wait() > 0.0f || !buyers_may_come()) continue;
    const std::string picture = pictures_.choose();
    if (picture.empty()) continue;  // a skin without buyers' pictures: nobody comes
    ++engaged_;
    buyer->arrive(picture);
  }
  const GoldEffect* gold = level_.gold_effect();
  const CombsManager& combs = level_.combs_manager();
  if (combs.remaining() <= 0) {
    // Runs on every step from then on; hurry only shortens a patience, so repeating it does not
    // start the two seconds again.
    for (const boost::shared_ptr<Buyer>& buyer : buyers_) buyer->hurry(kLastPatience);
  }
  // Tested after the arrivals, so a buyer who came in this very step keeps the panel open. A null
  // gold effect counts as having no flights.
  if (!any_buyer_present() && !combs.can_add() && !(gold && gold->has_flights()) && combs.empty()) closing_ = true;
}

// Sets closing_ but not done_: the owner must go on calling update until the fade ends. A second
// call does not restart the fade.
void BouquetsControl::close() {
  // The buyers go, and their balloons with them; the roll fades out alone.
  buyers_.clear();
  closing_ = true;
}

bool BouquetsControl::any_buyer_present() const {
  return std::any_of(buyers_.begin(), buyers_.end(), [](const boost::shared_ptr<Buyer>& b) { return b->is_present(); });
}

bool BouquetsControl::buyers_may_come() const {
  const CombsManager& combs = level_.combs_manager();
  // A buyer is engaged from its arrival, before it orders, so a comb is kept for it: with 3
  // remaining and 2 engaged one more may come, with 3 engaged none.
  return combs.can_add() && engaged_ < combs.remaining();
}

bool BouquetsControl::all_buyers_arrived() const {
  // A closed panel has let its buyers go: none is left to wait for.
  if (closing_) return false;
  // With one comb left to form, a single present buyer is enough, since no other can join it.
  return all_buyers_present() || (any_buyer_present() && !buyers_may_come());
}

bool BouquetsControl::all_buyers_present() const {
  return std::all_of(buyers_.begin(), buyers_.end(), [](const boost::shared_ptr<Buyer>& b) { return b->is_present(); });
}

void BouquetsControl::save_buyers(std::vector<BuyerRecord>& out) const {
  out.clear();
  for (const boost::shared_ptr<Buyer>& buyer : buyers_) out.push_back(buyer->record());
}

void BouquetsControl::restore_buyers(const std::vector<BuyerRecord>& records) {
  // Records are matched by place in the panel; surplus records are ignored and surplus buyers keep
  // their state.
  const size_t count = std::min(records.size(), buyers_.size());
  for (size_t i = 0; i < count; ++i) buyers_[i]->restore(records[i]);
  // Engaged: those that held an order, and those present and unpaid without one, which may
  // have ordered as they came back.
  engaged_ = 0;
  for (size_t i = 0; i < buyers_.size(); ++i) {
    const Buyer& buyer = *buyers_[i];
    const bool restored = i < count;
    // Asks the record, not the buyer. A buyer saved without an order may have ordered during
    // restore, and the branch below counts it through restored. A paid one is left out there, as
    // its delivery has already lowered the count.
    if (restored && records[i].order) {
      ++engaged_;
    } else if (buyer.is_present() && buyer.reward().empty() && (!buyer.order() || restored)) {
      ++engaged_;
    }
  }
}

// The pointer belongs to buyers_ and is good only until close empties the list.
template <class Test>
BouquetsControl::Buyer* BouquetsControl::first_buyer(Test test) const {
  for (const boost::shared_ptr<Buyer>& buyer : buyers_) {
    if (test(*buyer)) return buyer.get();
  }
  return nullptr;
}

void BouquetsControl::comb_delivered(const boost::shared_ptr<Comb>& comb) {
  // Compares pointers, not shapes. Without the test of comb, a null comb would match any buyer
  // that has no order.
  Buyer* buyer = first_buyer([&](const Buyer& b) { return comb && b.order() == comb; });
  if (!buyer) return;
  buyer->receive();
  --engaged_;
}

ScreenPoint BouquetsControl::buyer_point_for_comb(const boost::shared_ptr<Comb>& comb) const {
  const Buyer* buyer = first_buyer([&](const Buyer& b) { return comb && b.order() == comb; });
  return buyer ? screen_point(buyer->centre()) : ScreenPoint{0, 0};
}

// On a miss out is left as it was.
bool BouquetsControl::find_buyer_for_comb(const boost::shared_ptr<Comb>& comb, BuyerSight& out) const {
  const Buyer* buyer = first_buyer([&](const Buyer& b) { return comb && b.order() == comb; });
  if (buyer) out = buyer->sight();
  return buyer != nullptr;
}

bool BouquetsControl::find_ordering_buyer(BuyerSight& out) const {
  const Buyer* buyer = first_buyer([](const Buyer& b) { return b.order() != nullptr; });
  if (buyer) out = buyer->sight();
  return buyer != nullptr;
}

bool BouquetsControl::find_buyer_with_reward(BuyerSight& out) const {
  const Buyer* buyer = first_buyer([](const Buyer& b) { return !b.reward().empty(); });
  if (buyer) out = buyer->sight();
  return buyer != nullptr;
}

bool BouquetsControl::find_ordering_buyer(ScreenPoint& balloon_bottom) const {
  BuyerSight sight;
  if (!find_ordering_buyer(sight)) return false;
  balloon_bottom = balloon_bottom_of(sight);
  return true;
}

bool BouquetsControl::find_buyer_with_reward(ScreenPoint& balloon_bottom) const {
  BuyerSight sight;
  if (!find_buyer_with_reward(sight)) return false;
  balloon_bottom = balloon_bottom_of(sight);
  return true;
}

// The click comes first, so out shows the buyer as the click left it, for instance with the
// balloon of a new order.
bool BouquetsControl::buyer_at(const math::Point2<int>& point, BuyerSight& out) {
  for (const boost::shared_ptr<Buyer>& buyer : buyers_) {
    if (!buyer->contains(point)) continue;
    buyer->click();
    out = buyer->sight();
    return true;
  }
  return false;
}

void BouquetsControl::draw(Kite::Graphics* g) {
  // The exact comparison holds because alpha_ starts at 1.0f and changes only in the fade.
  if (alpha_ == 1.0f) {
    g->DrawImage(roll_, 0, 0);
    return;
  }
  g->PushState();
  g->SetTintImages(true);
  // Adding 0.5 rounds to the nearest step: alpha 0.5 gives 128. The pushed state keeps tint and
  // colour from reaching later drawing.
  g->SetColor(Kite::Color(255, 255, 255, static_cast<int>(alpha_ * 255.0f + 0.5f)));
  g->DrawImage(roll_, 0, 0);
  g->PopState();
}

}  // namespace vindels
}  // namespace dravo
