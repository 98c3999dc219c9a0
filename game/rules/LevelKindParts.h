#pragma once
// What several level kinds share: the spotlight tutorial checked once per level, the warning
// shown once per user, the flying pieces and the star bursts of the kinds whose pieces land on
// a panel.
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "game/rules/LevelView.h"

namespace dravo {
namespace vindels {

class Level;

// The kind's spotlight tutorial is looked at once per level object (a loaded level looks
// again): the first time it is asked while the board control stands at its place, never while
// the board slides in.
class SpotlightCheck {
 public:
  // True when the tutorial is due now: the board stands at its place for the first time and
  // the user has not seen the identifier.
  bool due(Level& level, const std::string& identifier);
  bool checked() const { return checked_; }

 private:
  bool checked_ = false;
};

// A spotlight tutorial screen: the skin text of the key at the point, the identifier and
// both flags; the caller adds the holes.
TutorialRequest spotlight_request(Level& level, const std::string& identifier, const std::string& text_key,
                                  ScreenPoint point, bool flags);

// A warning of a kind, once per user: when the user has not seen the identifier and a play
// screen is there, the identifier is marked seen and the skin text of the key is queued as a
// warning. Without a play screen nothing happens, and the next call tries again.
void warn_once(Level& level, const std::string& identifier, const std::string& text_key);

// Makes the level's flying pieces and appends them to its controllers.
boost::shared_ptr<FlyingPieces> attach_flying_pieces(Level& level);

// The small burst at each piece's arrival and, when the level is won, the big one at the
// panel that holds the end-of-level action until it has faded. A lost level gets no big burst
// and so holds nothing.
class SuccessBursts {
 public:
  void create(LevelView& view);
  // 10 stars where a piece landed.
  void small_burst(ScreenPoint point);
  void update(float dt);
  // Won: the completion sound, the pieces in flight dropped, the small bursts gone and 100
  // stars at the point.
  void play_won(Level& level, FlyingPieces* pieces, ScreenPoint point);
  // Steps the big burst: true while it runs; once over it is gone.
  bool vetoes(float dt);
  void destroy();

 private:
  std::unique_ptr<StarBursts> small_;
  std::unique_ptr<StarBursts> end_;
};

}  // namespace vindels
}  // namespace dravo
