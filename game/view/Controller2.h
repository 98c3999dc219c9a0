#pragma once
// Effect chains: short sequences of visual effects that play one after another at one place
// of the play screen (a number that flies out of a cell and then drifts up, a burst of
// particles, a bonus icon flying to its button). Each effect updates, draws and finishes itself;
// when it has finished, the effect it names as next takes its place in the list.
//
// Only the first effect of a chain is in the list; its successors are reachable through the
// next pointers and are freed with it when the chain is dropped before reaching them. The list
// belongs to the float-string controller, which ticks and draws it.
//
//   auto grow = boost::make_shared<MoveImageController2>(image, from, to);
//   grow->set_next(boost::make_shared<MoveImageController2>(image, to, above));
//   add_controller(chains, grow);
//   every step: tick_effect_chain(chains, dt); ... draw_effect_chain(chains, &g);
#include <boost/shared_ptr.hpp>
#include <list>

namespace Kite {
class Graphics;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Controller2 {
 public:
  Controller2() = default;
  Controller2(const Controller2&) = delete;
  Controller2& operator=(const Controller2&) = delete;
  // Releases the effects after this one that never ran.
  virtual ~Controller2() = default;

  virtual void update(float dt) = 0;
  virtual void draw(Kite::Graphics* g) {}

  // Called by the effect itself, inside its update; it is still drawn until the next tick.
  void finish() { finished_ = true; }
  bool is_finished() const { return finished_; }
  // The effect that replaces this one when it has finished; replaces the one named before.
  void set_next(const boost::shared_ptr<Controller2>& next) { next_ = next; }
  boost::shared_ptr<Controller2> next() const { return next_; }

 private:
  boost::shared_ptr<Controller2> next_;
  bool finished_ = false;
};

// The first effects of the chains, in the order they were added.
using EffectChainList = std::list<boost::shared_ptr<Controller2>>;

// Appends at the back.
void add_controller(EffectChainList& list, const boost::shared_ptr<Controller2>& effect);
// One pass from the front: an effect still running is updated; a finished one gives its place
// to its next effect, which is examined at once (so it gets this tick's update), or leaves the
// list when it has none. Chains added meanwhile are reached in the same pass.
void tick_effect_chain(EffectChainList& list, float dt);
// The current effect of every chain, front to back.
void draw_effect_chain(const EffectChainList& list, Kite::Graphics* g);
bool effect_chain_empty(const EffectChainList& list);

}  // namespace vindels
}  // namespace dravo
