/*
 * Fires the bonuses lying in the groups a submit step found. Each of the three entry points builds
 * a Strike for its bonus and hands run() a function that shows the effects and walks the area.
 * Every target passes can_strike() and then strike(), which does the scoring, the notification and
 * the removal in one place. The groups are only read here, and cells inside them are left for
 * others to remove.
 */
#include "game/rules/LocalBonuses.h"

#include <functional>
#include <set>
#include <string>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelStat.h"

namespace dravo {
namespace vindels {
namespace {

const char* const kExplosionImage = "particles/bomb_bonus_explosion";

// The name is compared with the cell's bonus_name and also selects the floating text, so it must
// match the name used in the level data. Points are per struck cell, not per bonus.
struct Bonus {
  const char* name;
  int32_t points;
  const char* sound;
};

const Bonus kLightningBolt{"lightning_bolt", 5, "/board/local_bonus/lightning_bolt"};
const Bonus kBomb{"bomb", 5, "/board/local_bonus/bomb"};
const Bonus kSota{"sota", 10, "/board/local_bonus/sota"};

bool in_any_group(const GroupSet& found, const Position& p) {
  for (const Group& group : found) {
    if (group.count(p)) return true;
  }
  return false;
}

// One bonus's pass over the found groups.
class Strike {
 public:
  Strike(const Bonus& bonus, const PositionSet& used, BoardController& controller, const GroupSet& found)
      : bonus_(bonus), used_(used), controller_(controller), found_(found), level_(controller.level()) {}

  // Visits every bonus cell group by group in position order; `fire` decides whether the cell
  // fires and strikes its area. The sound comes once when any fired.
  void run(const std::function<bool(const Position&)>& fire) {
    bool any = false;
    for (const Group& group : found_) {
      for (const Position& p : group) {
        // The name test comes first, so fire runs only for cells carrying this bonus. It reports
        // that the bonus went off, not that it hit something: a bomb without targets still brings
        // the sound.
        if (controller_.board().at(p).bonus_name == bonus_.name && fire(p)) any = true;
      }
    }
    if (any) level_.game().sounds().play_sound(sound_name(bonus_.sound));
  }

  void show_text(const Position& p) {
    controller_.submit_strings().add_bonus_text(bonus_.name, controller_.view_centre(p));
  }

  // Ask this right before each strike, not for a whole area in advance: an earlier strike changes
  // the answer for its cell.
  bool can_strike(const Position& p) const {
    if (controller_.board().at(p).flags & flag_starts_empty) return false;
    if (in_any_group(found_, p) || used_.count(p)) return false;
    return level_.cell_rules().is_present(controller_.board_view(), p);
  }

  // Scores and removes one cell that can_strike() has just accepted. The game, the floating number
  // and the statistics get the same points: a bomb hitting four cells, one of which counts as one,
  // brings 5 + 5 + 5 + 1 = 16. The listener is told of a chain of one position before the removal
  // starts, so keep remove() last.
  void strike(const Position& p) {
    const int32_t points = level_.cell_scores_one(p) ? 1 : bonus_.points;
    level_.game().add_game_points(points);
    controller_.add_float_points(points, p);
    level_.statistics().add_points(points);
    level_.level_listener().on_chain_submitted(controller_, PositionSet{p});
    controller_.remove(p.column, p.row, remove_fade);
  }

  BoardController& controller() { return controller_; }

 private:
  const Bonus& bonus_;
  const PositionSet& used_;
  BoardController& controller_;
  const GroupSet& found_;
  BoardLevel& level_;
};

}  // namespace

void fire_lightning_bolts(const PositionSet& used, BoardController& controller, const GroupSet& found) {
  Strike bolt(kLightningBolt, used, controller, found);
  std::set<int32_t> rows_fired;
  bolt.run([&](const Position& p) {
    // A second bolt in the same row stops here, before its text and effect. The set lives for one
    // call, so the row can be struck again in the next step.
    if (!rows_fired.insert(p.row).second) return false;
    bolt.show_text(p);
    controller.submit_strings().add_lightning_effect(controller.view_centre(p));
    const Board& board = controller.board();
    for (int32_t c = 0; c < board.width(); ++c) {
      const Position target(c, p.row);
      if (board.at(target).kind < 8 && bolt.can_strike(target)) bolt.strike(target);
    }
    return true;
  });
}

void fire_bombs(const PositionSet& used, BoardController& controller, const GroupSet& found) {
  Strike bomb(kBomb, used, controller, found);
  bomb.run([&](const Position& p) {
    bomb.show_text(p);
    const Board& board = controller.board();
    const int32_t kind = board.at(p).kind;
    for (int32_t r = 0; r < board.height(); ++r) {
      for (int32_t c = 0; c < board.width(); ++c) {
        const Position target(c, r);
        // The bomb's own chain has the same kind but lies in a found group, so it is passed over.
        // With seven other present cells of that kind outside all groups and combs, the bomb
        // strikes seven times.
        if (board.at(target).kind != kind || !bomb.can_strike(target)) continue;
        controller.submit_strings().add_particles(kExplosionImage, "data/particles/bomb_bonus.psi",
                                                  controller.view_centre(target));
        bomb.strike(target);
      }
    }
    return true;
  });
}

void fire_sotas(const PositionSet& used, BoardController& controller, const GroupSet& found) {
  Strike sota(kSota, used, controller, found);
  sota.run([&](const Position& p) {
    sota.show_text(p);
    controller.submit_strings().add_particles(kExplosionImage, "data/particles/sota_bonus.psi",
                                              controller.view_centre(p));
    PositionList area;
    neighbours(controller.board(), p, area);
    area.push_back(p);
    // The kind is not compared here, unlike for the other two bonuses. Three struck neighbours,
    // one counting as one, bring 10 + 10 + 1 = 21 points.
    for (const Position& target : area) {
      if (sota.can_strike(target)) sota.strike(target);
    }
    return true;
  });
}

}  // namespace vindels
}  // namespace dravo
