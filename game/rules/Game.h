#pragma once
// The game of one mode ("adventure" or "survival") for one player: the dispatcher, the
// statistics, the bonus stock and catalogue, the local bonus generator, the bouquet prizes, the
// levels description, the current level, and the player's progress over the map (open
// locations, levels passed, locations waiting to open, enabled local bonuses, the map's view
// centre). Everything here is what a saved game restores (GameSave.h).
//
// Ownership: the game owns its level; the presentation and the host are borrowed and outlive
// the game.
//
//   Game game("adventure", presentation);
//   game.set_host(&context);
//   if (game.make_level_current("fairy_wood", 0)) ... game.update(dt) every frame;
//   ... the location's last level won: game.pass_level("fairy_wood"); game.complete_location("fairy_wood");
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dravo/math/Point2.h"
#include "game/rules/BoardHost.h"
#include "game/rules/BonusStock.h"
#include "game/rules/BouquetPrizes.h"
#include "game/rules/GameEvents.h"
#include "game/rules/GameHolder.h"
#include "game/rules/GameStat.h"
#include "game/rules/LevelsDescription.h"
#include "game/rules/LocalBonusGenerator.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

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

// What the game asks of the front end that owns it: the player's modes and saving.
class GameHost {
 public:
  virtual ~GameHost() = default;
  // Unlocks the mode (such as "survival") for the current player.
  virtual void enable_mode(const std::string& mode) = 0;
  // Saves the player and this game now; failures are the host's.
  virtual void save() = 0;
};

class Game : public GameServices {
 public:
  Game(std::string name, GamePresentation& presentation, std::string levels_path = levels_file_path());
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() override;

  // The mode name; it also names the game's saved file and high-score table.
  const std::string& name() const { return name_; }
  const std::string& score_table_name() const { return name_; }
  // "root", the top of the level descriptions.
  const std::string& property_root() const { return property_root_; }
  // The property root + "/" + the name at construction: the game's sub-tree of the level
  // descriptions. A saved game brings its own.
  const std::string& description_path() const { return description_path_; }
  GamePresentation& presentation() { return presentation_; }
  // Null until set: then completed locations neither enable modes nor save.
  GameHost* host() const { return host_; }
  void set_host(GameHost* host) { host_ = host; }

  // The stand-in through which saved combs reach this game. A saved game read back brings its
  // own holder, which replaces this one; both point back to this game.
  const boost::shared_ptr<GameHolder>& holder() const { return holder_; }
  void set_holder(boost::shared_ptr<GameHolder> holder);

  GameStat& game_stat() { return stat_; }
  const GameStat& game_stat() const { return stat_; }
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
  void clear_in_tutorial() { in_tutorial_ = false; }
  bool in_tutorial() const { return in_tutorial_; }
  // While false the game is not written (the first tutorial runs).
  void set_saving_allowed(bool allowed) { saving_allowed_ = allowed; }
  bool saving_allowed() const { return saving_allowed_; }
  // Set when a completed location enabled bonuses; kept in the saved game only.
  bool new_bonuses() const { return new_bonuses_; }

  // The map screen's view centre, kept with the game.
  void set_map_state(const math::Point2<int>& centre) { map_state_ = centre; }
  const math::Point2<int>& map_state() const { return map_state_; }

  // Progress over the map.
  bool is_location_open(const std::string& name) const { return open_locations_.count(name) != 0; }
  void open_location(const std::string& name) { open_locations_.insert(name); }
  // "all" closes every location.
  void close_location(const std::string& name);
  // 0 for a location never passed.
  int32_t levels_passed(const std::string& location) const;
  void pass_level(const std::string& location) { ++levels_passed_[location]; }
  // Opens every location waiting to be opened; false (and nothing changes) when none waits.
  bool open_pending_locations();
  // Applies the location's record in this order: the location and its "disable" list close
  // ("all" closes every one), "enable" opens, "on_all_complete" waits to open, bonuses are
  // enabled and given, the money prize is paid into the running money, "enable_mode" goes to
  // the host, local bonuses are enabled; last the host saves. Throws std::runtime_error
  // "Location not exist" for a location the description lacks (nothing changes then).
  void complete_location(const std::string& location);
  const std::set<std::string>& open_locations() const { return open_locations_; }
  const std::map<std::string, int32_t>& levels_passed_map() const { return levels_passed_; }
  const std::vector<std::string>& pending_locations() const { return pending_locations_; }

  // Catalogue bonuses when enabled there; other names always in survival, else when enabled
  // for the game and not denied by the current level.
  bool is_local_bonus_available(const std::string& name);
  std::set<std::string>& enabled_local_bonuses() { return enabled_local_bonuses_; }
  const std::set<std::string>& enabled_local_bonuses() const { return enabled_local_bonuses_; }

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
  friend void write_game(io::OStream& out, const Game& game);
  friend bool read_game(io::IStream& in, Game& game);

  // First, so that it goes last: the level's combs refer to it.
  boost::shared_ptr<GameHolder> holder_;
  std::string property_root_;
  std::string name_;
  std::string description_path_;
  GamePresentation& presentation_;
  GameHost* host_ = nullptr;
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
  bool saving_allowed_ = true;
  bool new_bonuses_ = false;
  math::Point2<int> map_state_;
  std::vector<std::string> pending_locations_;
  std::set<std::string> open_locations_;
  std::map<std::string, int32_t> levels_passed_;
  std::set<std::string> enabled_local_bonuses_;
};

// The saved game (GameSave.cpp).
void write_game(io::OStream& out, const Game& game);
bool read_game(io::IStream& in, Game& game);

}  // namespace vindels
}  // namespace dravo
