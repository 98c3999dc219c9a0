/*
 * Runs one mode's game: it replaces and steps the current level, and applies a finished location's
 * rewards to the map, the money and the bonuses. Level changes destroy the old level before the
 * new one takes its place. Bonus names pass through the catalogue, whose prototypes are what the
 * stock is changed with, while the host is called only if one is set.
 */
#include "game/rules/Game.h"

#include <boost/make_shared.hpp>

#include "game/rules/Level.h"
#include "game/rules/LevelFactory.h"

namespace dravo {
namespace vindels {

namespace {

const char kPropertyRoot[] = "root";
const char kCloseAll[] = "all";

}  // namespace

// The order of the members matters: description_path_ is built from property_root_ and name_, and
// the bonus generator and prizes read levels_path_ after it was moved into.
Game::Game(std::string name, GamePresentation& presentation, std::string levels_path)
    : holder_(boost::make_shared<GameHolder>(this)),
      property_root_(kPropertyRoot),
      name_(std::move(name)),
      description_path_(property_root_ + "/" + name_),
      presentation_(presentation),
      levels_path_(std::move(levels_path)),
      stat_(*this),
      local_bonuses_(levels_path_),
      prizes_(levels_path_) {}

// The level goes first: its listeners leave the dispatcher before the statistics do. A holder
// that a stream or comb keeps alive no longer reaches this game.
Game::~Game() {
  level_.reset();
  holder_->set_game(nullptr);
}

void Game::set_holder(boost::shared_ptr<GameHolder> holder) {
  if (!holder) return;
  // Detached before the swap, so that the old holder no longer leads here. Passing the current
  // holder again also works, as the last line reattaches it.
  holder_->set_game(nullptr);
  holder_ = std::move(holder);
  holder_->set_game(this);
}

const LevelsDescription& Game::levels_description() {
  if (!description_ || description_->root() != description_path()) {
    // This destroys the former description, so a reference returned earlier must not be used after
    // the path has changed and this method has run again.
    description_ = std::make_unique<LevelsDescription>(load_levels_description(description_path(), levels_path_));
  }
  return *description_;
}

bool Game::make_level_current(const std::string& location, int32_t index) {
  // Gone before the factory runs, so when no level is made the game is left without one.
  level_.reset();
  level_ = create_level(*this, location, index);
  // Started only once it is stored, so current_level() already gives the new level during start().
  if (level_) level_->start();
  return level_ != nullptr;
}

void Game::set_current_level(std::unique_ptr<Level> level) {
  level_.reset();
  level_ = std::move(level);
}

void Game::clear_current_level() { level_.reset(); }

void Game::update(float dt) {
  if (in_tutorial_) return;
  if (level_) level_->update(dt);
  stat_.add_play_time(dt);
}

void Game::close_location(const std::string& name) {
  if (name == kCloseAll) {
    open_locations_.clear();
  } else {
    open_locations_.erase(name);
  }
}

int32_t Game::levels_passed(const std::string& location) const {
  const auto found = levels_passed_.find(location);
  return found == levels_passed_.end() ? 0 : found->second;
}

bool Game::open_pending_locations() {
  if (pending_locations_.empty()) return false;
  // The set takes a name once, even if it waits twice or is open already.
  open_locations_.insert(pending_locations_.begin(), pending_locations_.end());
  pending_locations_.clear();
  return true;
}

void Game::complete_location(const std::string& location) {
  // A copy: the save at the end may bring in another description.
  const LocationRecord record = levels_description().location(location);
  close_location(location);
  // Closing comes before opening: a name in both lists ends open, and "all" here leaves just the
  // locations opened next.
  for (const std::string& name : record.disable) close_location(name);
  open_locations_.insert(record.enable.begin(), record.enable.end());
  pending_locations_.insert(pending_locations_.end(), record.on_all_complete.begin(), record.on_all_complete.end());
  for (const std::string& name : record.enable_bonuses) {
    catalog_.enable(name);
    // Newly enabled bonuses start with no progress; a name without a prototype is skipped.
    if (const boost::shared_ptr<Bonus> prototype = catalog_.prototype(name)) stock_.set_progress(*prototype, 0.0f);
  }
  if (!record.enable_bonuses.empty()) new_bonuses_ = true;
  // The running money only: a level that happens to be current does not earn it.
  if (record.money_prize != 0) {
    // Added as unsigned, where overflow wraps instead of being undefined. A negative prize still
    // works: 500 and -200 give 300.
    stat_.set_money(
        static_cast<int32_t>(static_cast<uint32_t>(stat_.money()) + static_cast<uint32_t>(record.money_prize)));
  }
  for (const std::string& name : record.bonus_prize) {
    if (const boost::shared_ptr<Bonus> prototype = catalog_.prototype(name)) stock_.add(*prototype, 1);
  }
  if (!record.enable_mode.empty() && host_) host_->enable_mode(record.enable_mode);
  enabled_local_bonuses_.insert(record.enable_local_bonus.begin(), record.enable_local_bonus.end());
  // Last, so that the save holds every change made above.
  if (host_) host_->save();
}

bool Game::is_local_bonus_available(const std::string& name) {
  // The catalogue decides first, so a bonus it knows but has not enabled is unavailable in
  // survival too.
  if (catalog_.knows(name)) return catalog_.is_enabled(name);
  if (name_ == "survival") return true;
  if (!level_) return false;
  return enabled_local_bonuses_.count(name) != 0 && level_->record().deny_local_bonus.count(name) == 0;
}

std::string Game::generate_local_bonus() {
  // The generator asks this test about names, so the draw follows the state of the game and its
  // level at the time of the call.
  return local_bonuses_.generate([this](const std::string& name) { return is_local_bonus_available(name); }).name;
}

void Game::add_bonus_step(const std::string& name) {
  if (const boost::shared_ptr<Bonus> prototype = catalog_.prototype(name)) stock_.add_step(*prototype);
}

BoardLevel* Game::current_level() { return level_.get(); }

}  // namespace vindels
}  // namespace dravo
