#pragma once
// One buyer of the bouquets panel (BouquetsControl.h): absent while its arrival wait runs;
// present with a picture, its order wait running; ordered once the wait has run out (a balloon
// shows the bouquet's shape and, under it, what to do; the comb is in the combs manager; a
// buyer that finds no comb the board cannot already form tries again a second later); paid (a
// balloon shows "+price" until it is clicked, 30 seconds have passed, or the panel hurries it);
// then absent again.
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "game/rules/BuyerRecord.h"
#include "game/view/BouquetsControl.h"

namespace Kite {
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BaloonInputHandler;

class BouquetsControl::Buyer : public kite::Control {
 public:
  // Absent, with its order wait (1 to 6 seconds) and then its arrival wait (1 to 2 seconds)
  // drawn, in that order. The panel, level, generator and kinds are the panel's.
  Buyer(BouquetsControl& panel, const std::string& skin_path, Level& level, const CombGenerator& generator,
        const CombKinds& kinds, BuyerPictures& pictures, Kite::WidgetManager* widgets);
  // The balloon leaves the widget manager with it.
  ~Buyer() override;

  // The waits: at the end of its order wait a buyer orders, unless the cursor rests on it (then
  // once it has left); a paid buyer collects by itself at the end of its patience.
  void update(float dt);
  // Takes the picture of the name (which must exist) and becomes present.
  void arrive(const std::string& picture_name);
  // Absent: nothing. Paid: collects. Neither ordered nor paid: orders. Ordered: nothing.
  void click();
  // The comb arrived: its price is the reward.
  void receive();
  // A paid buyer collects within the seconds given, when its patience would last longer.
  void hurry(float seconds);
  // Its state in a record, and back; restoring shows the balloon of the state it comes to (a
  // buyer whose order wait had run out orders).
  BuyerRecord record() const;
  void restore(const BuyerRecord& record);

  bool is_present() const { return picture_ != nullptr; }
  const boost::shared_ptr<Comb>& order() const { return order_; }
  const std::string& reward() const { return reward_; }
  int32_t price() const { return price_; }
  float order_wait() const { return order_wait_; }
  float arrival_wait() const { return arrival_wait_; }
  const std::string& picture_name() const { return picture_name_; }
  Kite::Image* picture() const { return picture_; }
  const kite::Tooltip* balloon() const { return balloon_.get(); }
  // The centre on the screen.
  math::Point2<int> centre() const;
  BuyerSight sight() const;

  // None while absent or paid; the words of the order to come while it chooses; the ordered
  // comb's picture beside the words of how to make it.
  boost::shared_ptr<kite::Control> tooltip() const override;
  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;
  void draw(Kite::Graphics* g) override;

 private:
  void order_comb();
  boost::shared_ptr<Comb> try_comb();
  void collect();
  void show_comb();
  void show_reward();
  // A balloon around the picture, placed beside the buyer and added to the widget manager;
  // with a click catcher when clickable.
  void show_balloon(const boost::shared_ptr<Kite::MemoryImage>& picture, bool clickable);
  void remove_balloon();

  BouquetsControl& panel_;
  Level& level_;
  const CombGenerator& generator_;
  const CombKinds& kinds_;
  BuyerPictures& pictures_;
  Kite::WidgetManager* widgets_;
  Kite::Image* picture_ = nullptr;
  std::string picture_name_;
  boost::shared_ptr<Comb> order_;
  std::string reward_;
  int32_t price_ = 0;
  float order_wait_;
  float arrival_wait_;
  bool hovered_ = false;
  std::unique_ptr<kite::Tooltip> balloon_;
  boost::shared_ptr<Kite::MemoryImage> balloon_image_;
  std::unique_ptr<BaloonInputHandler> balloon_handler_;
  float reward_patience_ = 30.0f;
  float reward_countdown_ = 30.0f;
  kite::PropertyControlHolder placement_;
};

}  // namespace vindels
}  // namespace dravo
