#pragma once
// The object that stands for the game in saved object graphs: the game holds it by a shared
// pointer, combs keep a weak reference to it, so that combs read back from a saved game reach
// the game that was read with them. Its body is one int32 0; the back pointer is not saved
// and is null until the game sets it.
#include "dravo/Object.h"

namespace dravo {
namespace vindels {

class GameServices;

class GameHolder : public io::Object {
 public:
  GameHolder() = default;
  explicit GameHolder(GameServices* game) : game_(game) {}

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  GameServices* game() const { return game_; }
  void set_game(GameServices* game) { game_ = game; }

 private:
  GameServices* game_ = nullptr;
};

}  // namespace vindels
}  // namespace dravo
