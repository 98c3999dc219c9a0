#pragma once
// The rules of the find-pairs board: the player turns spots face up one at a time; two face-up
// spots with one picture are a found pair and stay up, two different ones turn face down again
// 0.5 s after the second has opened. The board control runs the turning animations: the logic
// asks for them through its handlers and hears when they end.
//
//   FindPairsLogic logic(grid, sounds);
//   logic.set_open_handler([&](const FindPairsSpotPtr& s) { start_opening(s); });
//   ... logic.click_spot(spot); ... logic.spot_opened(spot); ... logic.update(dt);
#include <boost/function.hpp>
#include <cstdint>
#include <set>

#include "game/rules/FindPairsSpot.h"

namespace dravo {
namespace vindels {

class SoundPlayer;

class FindPairsLogic {
 public:
  using Handler = boost::function<void(const FindPairsSpotPtr&)>;
  static constexpr float kCloseDelay = 0.5f;

  // Both are borrowed and outlive the logic; without a sound player nothing plays.
  explicit FindPairsLogic(const FindPairsSpotGrid& grid, SoundPlayer* sounds = nullptr);

  void set_open_handler(Handler handler) { on_open_ = std::move(handler); }
  void set_close_handler(Handler handler) { on_close_ = std::move(handler); }
  void set_submit_handler(Handler handler) { on_submit_ = std::move(handler); }

  void click_spot(const FindPairsSpotPtr& spot);
  void spot_opened(const FindPairsSpotPtr& spot);
  void spot_closed(const FindPairsSpotPtr& spot);
  void update(float dt);
  bool all_found() const;

  // The transitions; each does nothing without its handler.
  void open_spot(const FindPairsSpotPtr& spot);
  void close_spot(const FindPairsSpotPtr& spot);
  void submit_pair(const FindPairsSpotPtr& a, const FindPairsSpotPtr& b);

  int32_t streak() const { return streak_; }
  const FindPairsSpotPtr& first() const { return first_; }
  const FindPairsSpotPtr& second() const { return second_; }
  bool is_submitted(const FindPairsSpotPtr& spot) const { return submitted_.count(spot) != 0; }
  float countdown() const { return countdown_; }

  // Version 0, the streak, 0, the open spots not yet found (those waiting to close, and the
  // first when it is face up), the found spots. Positions are refused when outside the grid.
  // Reading into a fresh logic: found spots stay found, the open ones come back face down.
  void save(io::OStream& out) const;
  void load(io::IStream& in);

 private:
  using SpotSet = std::set<FindPairsSpotPtr>;
  void play(const char* key);
  void write_positions(io::OStream& out, const SpotSet& spots) const;
  bool read_positions(io::IStream& in, SpotSet& spots);

  const FindPairsSpotGrid& grid_;
  SoundPlayer* sounds_;
  FindPairsSpotPtr first_;
  FindPairsSpotPtr second_;
  float countdown_ = 0.0f;
  SpotSet submitted_;
  SpotSet opening_;
  SpotSet closing_;
  SpotSet to_close_;
  Handler on_open_;
  Handler on_close_;
  Handler on_submit_;
  int32_t streak_ = 0;
};

void write_find_pairs_logic(io::OStream& out, const FindPairsLogic& logic);
void read_find_pairs_logic(io::IStream& in, FindPairsLogic& logic);

}  // namespace vindels
}  // namespace dravo
