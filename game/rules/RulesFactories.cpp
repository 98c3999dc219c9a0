/*
 * Creates one named factory for each listed class, through a small template that ties the class to
 * its string.
 */
#include "game/rules/RulesFactories.h"

#include "dravo/Factory.h"
#include "game/rules/Bonus.h"
#include "game/rules/Comb.h"
#include "game/rules/GameHolder.h"

namespace dravo {
namespace vindels {
namespace {

template <class T>
void add(const char* name) {
  // Registered factories stay for the whole process, exit included.
  new Factory<T>(name);
}

}  // namespace

void register_rules_factories() {
  // The initialiser of a local static runs on the first call alone, so repeated calls cannot
  // create second factories under the same names. The stored value has no other use.
  static const bool registered = [] {
    add<GameHolder>("class dravo::vindels::GameHolder");
    add<SmallComb>("class dravo::vindels::SmallComb");
    add<QuadroComb>("class dravo::vindels::QuadroComb");
    add<PentaComb>("class dravo::vindels::PentaComb");
    add<LargeComb>("class dravo::vindels::LargeComb");
    add<CutBonus>("class dravo::vindels::CutBonus");
    add<HealAllIllBonus>("class dravo::vindels::HealAllIllBonus");
    add<HealAllBonus>("class dravo::vindels::HealAllBonus");
    add<WhirlBonus>("class dravo::vindels::WhirlBonus");
    return true;
  }();
  (void)registered;
}

}  // namespace vindels
}  // namespace dravo
