#pragma once
// Makes combs for the bouquet buyers: of a named kind, or of a kind drawn by relative weights
// (the level descriptions' "root/comb_prob").
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/Comb.h"

namespace dravo {
namespace vindels {

using CombKinds = std::vector<int32_t>;

// Every draw is kinds[rand() % n]; an empty list makes nothing.
boost::shared_ptr<Comb> make_small_comb(const CombKinds& kinds);
// B is drawn again while it equals A, at most 20 draws of B (the 20th stands).
boost::shared_ptr<Comb> make_quadro_comb(const CombKinds& kinds);
boost::shared_ptr<Comb> make_penta_comb(const CombKinds& kinds);
// A and B drawn; with a chance of 3 in 4 B becomes A; C drawn again while it equals A or B, at
// most 20 draws in all.
boost::shared_ptr<Comb> make_large_comb(const CombKinds& kinds);

class CombGenerator {
 public:
  struct Entry {
    float weight;
    boost::function<boost::shared_ptr<Comb>(const CombKinds&)> make;
  };

  // An empty table: random_comb makes nothing until weights are added.
  CombGenerator() = default;
  // Reads the weights of "root/comb_prob"; a missing file or element leaves the table empty.
  explicit CombGenerator(const std::string& levels_path);
  // As above; every comb made gets the game reference.
  CombGenerator(const boost::weak_ptr<GameHolder>& game, const std::string& levels_path);
  // Appends the weight of a kind ("small", "quadro", "penta", "large"); other names add nothing.
  void add_weight(const std::string& kind_name, float weight);

  // The maker whose name equals the given one exactly; empty for any other name.
  boost::shared_ptr<Comb> make_comb(const std::string& kind_name, const CombKinds& kinds) const;
  // d = rand() / 32767 x total: the first entry with sum <= d < sum + weight makes the comb;
  // empty when none does (an empty table, or d at the total).
  boost::shared_ptr<Comb> random_comb(const CombKinds& kinds) const;

  const std::vector<Entry>& entries() const { return entries_; }
  float total_weight() const { return total_; }

 private:
  boost::shared_ptr<Comb> with_game(boost::shared_ptr<Comb> comb) const;

  boost::weak_ptr<GameHolder> game_;
  std::vector<Entry> entries_;
  float total_ = 0.0f;
};

}  // namespace vindels
}  // namespace dravo
