#pragma once
// Presses on a screen through the player's input, in forks of the running game, so that what a
// press sets going (a level started, a balloon closed) never reaches the run: a fork presses
// points in turn, each released away from what it pressed, and notes which control took each
// press (the GUI layer's handler) and which framework widget it went down on, until a press
// changes the screen; the next fork goes on from the point after it.
//
// Forking: the run's other threads (the cursor thread, the audio device's) are kept out of the
// locks the fork copies: the cursor thread is stopped around the fork and started again, the
// audio mixer's lock is held across it. A fork has no other threads and ends with _exit.
//
//   std::vector<Press> presses = ...;
//   press_in_forks(driver, layout, presses);   // blocks until every point is pressed
#include <sys/types.h>

#include <string>
#include <vector>

#include "Layout.h"

namespace Kite {
class KiteAppBase;
}  // namespace Kite

namespace play {

class Driver;

// Forks the running game (see above): the child's pid in the parent, 0 in the child.
pid_t fork_game(Kite::KiteAppBase& app);
// Whether this process is a fork made by fork_game.
bool is_game_fork();

struct Press {
  int x = 0, y = 0;
  // The item pressed, or -1 for a point outside every item that takes presses.
  int item = -1;
  // The release: where the pointer lets go (away from the item; on the point itself for -1).
  int release_x = 0, release_y = 0;

  // What the press found.
  bool pressed = false;  // done, in a fork that reached it
  bool seen = false;     // the GUI layer dispatched it
  int answer = -1;       // the item of the control that took it; -1 none (or a screen's root); -2 another
  int down = -1;         // the item of the framework widget it went down on; -1 none
  std::string other;     // the control that took it when it is none of the items
};

// Presses every point, forking the game as often as the screen changes under the presses.
// Blocks; the run itself is not touched. In the forks it does not return: the driver is taken
// over by the presses (see Driver::take_over).
// What pressing took: forks, and updates waited in them for the GUI layer.
struct PressCost {
  int forks = 0;
  int updates = 0;
};
PressCost press_in_forks(Driver& driver, const Layout& layout, std::vector<Press>& presses, const std::string& scratch);

// In a fork: what the driver does at every update in place of its script (Driver::take_over).
// The work ends the fork itself when it is done.
class ForkWork {
 public:
  virtual ~ForkWork() = default;
  virtual void update(Driver& driver) = 0;
};

}  // namespace play
