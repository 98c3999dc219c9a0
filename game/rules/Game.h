#pragma once
// The game of one mode ("adventure" or "survival"), rules side: the dispatcher, the statistics,
// the bonus stock and catalogue, the local bonus generator, the bouquet prizes, the levels
// description and the current level. The player's progress over the map and the saving belong
// to the front end.
//
// Ownership: the game owns its level; the presentation is borrowed and outlives the game.
//
//   Game game("adventure", presentation);
//   if (game.make_level_current("fairy_wood", 0)) ... game.update(dt) every frame;
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "game/rules/BoardHost.h"
#include "game/rules/BonusStock.h"
#include "game/rules/BouquetPrizes.h"
#include "game/rules/GameEvents.h"
#include "game/rules/GameHolder.h"
#include "game/rules/GameStat.h"
#include "game/rules/LevelsDescription.h"
#include "game/rules/LocalBonusGenerator.h"

namespace dravo {
namespace vindels {

class Level;
class LevelView;

// What the game asks of the presentation: one view per level, the play screen and sounds.
class GamePresentation {
 public:
  virtual ~GamePresentation() = default;
  virtual std::unique_ptr<LevelView> make_level_view(Level& level) = 0;
  // Null while the play screen is not shown.
  virtual PlayScreen* play_screen() = 0;
  virtual SoundPlayer& sounds() = 0;
};

class Game : public GameServices {
 public:
  Game(std::string name, GamePresentation& presentation, std::string levels_path = levels_file_path());
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() override;

  const std::string& name() const { return name_; }
  // "root/" + the name: the game's sub-tree of the level descriptions.
  std::string description_path() const { return "root/" + name_; }
  GamePresentation& presentation() { return presentation_; }

  // The stand-in through which saved combs reach this game. A saved game read back brings its
  // own holder, which replaces this one; both point back to this game.
  const boost::shared_ptr<GameHolder>& holder() const { return holder_; }
  void set_holder(boost::shared_ptr<GameHolder> holder);

  GameStat& game_stat() { return stat_; }
  BonusStock& bonus_stock() { return stock_; }
  BonusCatalog& bonus_catalog() { return catalog_; }
  LocalBonusGenerator& local_bonus_generator() { return local_bonuses_; }
  const BouquetPrizes& bouquet_prizes() const { return prizes_; }
  // Loaded on first use, and again when the description path changed.
  const LevelsDescription& levels_description();
  const std::string& levels_path() const { return levels_path_; }

  Level* level() { return level_.get(); }
  // The level the factory makes for the location and index replaces the current one and
  // starts; false when none was made.
  bool make_level_current(const std::string& location, int32_t index);
  // A level read from a saved game (not started).
  void set_current_level(std::unique_ptr<Level> level);
  void clear_current_level();

  // The level's step and the play time, unless a tutorial screen is open.
  void update(float dt);
  void set_in_tutorial(bool on) { in_tutorial_ = on; }
  bool in_tutorial() const { return in_tutorial_; }

  // Catalogue bonuses when enabled there; other names always in survival, else when enabled
  // for the game and not denied by the current level.
  bool is_local_bonus_available(const std::string& name);
  std::set<std::string>& enabled_local_bonuses() { return enabled_local_bonuses_; }

  // GameServices.
  GameEvents& events() override { return events_; }
  SoundPlayer& sounds() override { return presentation_.sounds(); }
  void add_game_points(int32_t points) override { stat_.add_points(points); }
  std::string generate_local_bonus() override;
  bool knows_bonus(const std::string& name) const override { return catalog_.knows(name); }
  void add_bonus_step(const std::string& name) override;
  BoardLevel* current_level() override;
  PlayScreen* play_screen() override { return presentation_.play_screen(); }

 private:
  // First, so that it goes last: the level's combs refer to it.
  boost::shared_ptr<GameHolder> holder_;
  std::string name_;
  GamePresentation& presentation_;
  std::string levels_path_;
  GameEvents events_;
  GameStat stat_;
  BonusStock stock_;
  BonusCatalog catalog_;
  LocalBonusGenerator local_bonuses_;
  BouquetPrizes prizes_;
  std::unique_ptr<LevelsDescription> description_;
  std::unique_ptr<Level> level_;
  bool in_tutorial_ = false;
  std::set<std::string> enabled_local_bonuses_;
};

}  // namespace vindels
}  // namespace dravo
