#pragma once
// The player's tools: "cut" takes the selected cells, "heal_all" cures every ill and dead
// vindel, "heal_all_ill" every ill one, "whirl" starts a whirl at the selection. The game keeps
// how many of each the player holds (BonusStock) and which are known and enabled (BonusCatalog).
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/Object.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class BoardController;

class Bonus : public io::Object {
 public:
  explicit Bonus(std::string name) : name_(std::move(name)) {}
  ~Bonus() override;

  // Two int32 0 (the kind's and the base's versions), then the name; a read name replaces the
  // constructor's.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  const std::string& name() const { return name_; }
  void set_name(const std::string& name) { name_ = name; }
  virtual bool works_without_selection() const { return false; }
  virtual boost::shared_ptr<Bonus> clone() const = 0;
  virtual void apply(BoardController& controller, const PositionList& positions) = 0;

  // Refuses (false, nothing happens) when a selected cell is busy or not part of the board;
  // otherwise plays "/bonuses/" + name and applies. An empty selection passes.
  bool apply_to_selection(BoardController& controller, const PositionList& positions);

 private:
  std::string name_;
};

// Each selected cell in turn is reported as a chain of one cell and removed like one.
class CutBonus : public Bonus {
 public:
  CutBonus() : Bonus("cut") {}
  boost::shared_ptr<Bonus> clone() const override;
  void apply(BoardController& controller, const PositionList& positions) override;
};

// Every present cell buzzes; when a cell's buzz ends its vindel is cured: ill ones (and dead
// ones for "heal_all", which the level then counts one fewer) become healthy; every age is 0.
class HealAllBonus : public Bonus {
 public:
  HealAllBonus() : Bonus("heal_all") {}
  bool works_without_selection() const override { return true; }
  boost::shared_ptr<Bonus> clone() const override;
  void apply(BoardController& controller, const PositionList& positions) override;
};

class HealAllIllBonus : public Bonus {
 public:
  HealAllIllBonus() : Bonus("heal_all_ill") {}
  bool works_without_selection() const override { return true; }
  boost::shared_ptr<Bonus> clone() const override;
  void apply(BoardController& controller, const PositionList& positions) override;
};

// A whirl at the centre of the selected cells.
class WhirlBonus : public Bonus {
 public:
  WhirlBonus() : Bonus("whirl") {}
  boost::shared_ptr<Bonus> clone() const override;
  void apply(BoardController& controller, const PositionList& positions) override;
};

// Bonus references through the stream's shared-pointer registry, as for combs.
void write_bonus_ref(io::OStream& out, const boost::shared_ptr<Bonus>& bonus);
void read_bonus_ref(io::IStream& in, boost::shared_ptr<Bonus>& bonus);

// What a heal bonus does to one cell when its buzz ends.
void heal_cell(BoardController& controller, const Position& p, bool dead_too);

}  // namespace vindels
}  // namespace dravo
