#pragma once
// The bouquets panel of an adventure level with combs: up to three buyers come, offer to
// order, order a comb on a click, receive it when it is formed on the board (it flies to
// them), show their payment and pay it in points when clicked or after 30 seconds (2 once every
// comb of the level is made); then they leave and another may come. When no comb can be
// ordered any more and everything is settled the panel fades out in a second. The level's
// combs manager holds the ordered combs.
//
// Made by the level's view for the level (borrowed; outlives the panel); the level updates,
// moves, closes and deletes it. The buyers' balloons are top-level widgets of the widget
// manager given (the application's), in window coordinates.
//
//   BouquetsControl panel(&screen, "root/bouquets", level, app.mWidgetManager.get());
//   every step: panel.update(dt); ... if (panel.is_done()) delete it
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "game/rules/CombGenerator.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace kite {
class Tooltip;
}  // namespace kite

namespace vindels {

class Level;

// The pictures of the buyers, "root/buyers/buyer_0", "_1", ... as far as the skin has them
// without a gap, and the names the present buyers use.
class BuyerPictures {
 public:
  BuyerPictures();
  int32_t count() const { return count_; }
  // Up to 20 draws of crt::rand() % count for a name not in use, else "..._0"; empty without
  // any picture (and nothing drawn).
  std::string choose() const;
  void take(const std::string& name) { in_use_.insert(name); }
  void give_back(const std::string& name) { in_use_.erase(name); }
  bool in_use(const std::string& name) const { return in_use_.count(name) != 0; }

 private:
  int32_t count_ = 0;
  std::set<std::string> in_use_;
};

// What a buyer shows: its balloon (null when none), its picture and its absolute position.
struct BuyerSight {
  const kite::Tooltip* balloon = nullptr;
  Kite::Image* picture = nullptr;
  math::Point2<int> position;
};

class BouquetsControl : public kite::Control, public BouquetsPanel {
 public:
  class Buyer;

  // Named by the skin path ("root/bouquets", its "position" and "dimensions" live properties)
  // under the parent (borrowed; may be null); the buyers are skin path + "/buyer_1" .. "_3".
  // Throws the skin's error without the skin path's "/roll" image.
  BouquetsControl(kite::Control* parent, const std::string& skin_path, Level& level, Kite::WidgetManager* widgets);
  ~BouquetsControl() override;

  // BouquetsPanel. Closing lets every buyer go.
  ScreenPoint position() const override;
  void move_by(int32_t dx) override;
  void update(float dt) override;
  void close() override;
  bool is_done() const override { return done_; }
  bool any_buyer_present() const override;
  bool all_buyers_arrived() const override;
  void save_buyers(std::vector<BuyerRecord>& out) const override;
  // Record by record as far as both lists go; then the buyers still waiting to be served
  // (present with neither order nor reward, or holding an order) count as engaged.
  void restore_buyers(const std::vector<BuyerRecord>& records) override;
  ScreenPoint buyer_point_for_comb(const boost::shared_ptr<Comb>& comb) const override;
  // The buyer whose order is this very comb receives it; nothing when none.
  void deliver(const boost::shared_ptr<Comb>& comb) override { comb_delivered(comb); }
  bool find_ordering_buyer(ScreenPoint& balloon_bottom) const override;
  bool find_buyer_with_reward(ScreenPoint& balloon_bottom) const override;

  void comb_delivered(const boost::shared_ptr<Comb>& comb);
  // The first buyer, in panel order, whose order is this very comb / that holds an order /
  // whose reward is not empty; false when none.
  bool find_buyer_for_comb(const boost::shared_ptr<Comb>& comb, BuyerSight& out) const;
  bool find_ordering_buyer(BuyerSight& out) const;
  bool find_buyer_with_reward(BuyerSight& out) const;
  // Clicks the first buyer under the screen point and tells what it shows; false when none.
  bool buyer_at(const math::Point2<int>& point, BuyerSight& out);
  bool all_buyers_present() const;

  void draw(Kite::Graphics* g) override;

  const std::vector<boost::shared_ptr<Buyer>>& buyers() const { return buyers_; }
  int32_t engaged() const { return engaged_; }
  bool is_closing() const { return closing_; }
  float alpha() const { return alpha_; }

 private:
  template <class Test>
  Buyer* first_buyer(Test test) const;
  // An absent buyer may arrive: a comb can still be added and not every comb left to form is
  // engaged.
  bool buyers_may_come() const;

  Level& level_;
  CombGenerator generator_;
  CombKinds kinds_;
  Kite::Image* roll_;
  BuyerPictures pictures_;
  std::vector<boost::shared_ptr<Buyer>> buyers_;
  int32_t engaged_ = 0;
  bool closing_ = false;
  bool done_ = false;
  float alpha_ = 1.0f;
  kite::PropertyControlHolder placement_;
};

}  // namespace vindels
}  // namespace dravo
