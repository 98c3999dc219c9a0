#pragma once
// The level's active combs (the ones the bouquet buyers ask for) and the number still to be
// formed. The submit step asks where the active combs are formed; the level removes a formed
// comb; the buyers add new ones while fewer are active than remain.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "game/rules/BoardHost.h"
#include "game/rules/Comb.h"
#include "game/rules/GameEvents.h"

namespace dravo {
namespace vindels {

class CombsManager : public GameEventsListener {
 public:
  // Registers with the dispatcher, which is borrowed and outlives the manager.
  CombsManager(GameEvents& events, int32_t remaining);
  CombsManager(const CombsManager&) = delete;
  CombsManager& operator=(const CombsManager&) = delete;
  ~CombsManager() override;

  bool empty() const { return active_.empty(); }
  // Some active comb equals the given one.
  bool contains(const Comb& comb) const;
  // Fewer combs are active than remain to be formed.
  bool can_add() const { return static_cast<int64_t>(active_.size()) < remaining_; }
  // Nothing when the list is full; the comb object moves to the end when it is already in it.
  void add_comb(const boost::shared_ptr<Comb>& comb);
  // Builds the picture of every active comb again, in list order (combs read back have none).
  void rebuild_images();
  // Removes this very object (not an equal one); false when it was not in the list.
  bool remove_comb(const boost::shared_ptr<Comb>& comb);
  // Every placement of every active comb: comb by comb in list order, each in its anchor order.
  void find_formed_combs(const Board& board, const BoardViewState& view, std::vector<FormedComb>& out) const;

  // One fewer to form; the comb stays active until the level removes it.
  void on_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb,
                         const PositionList& cells) override;

  const std::vector<boost::shared_ptr<Comb>>& active() const { return active_; }
  int32_t remaining() const { return remaining_; }

  // Version 0, the active combs as comb references, then `remaining`. Reading replaces the
  // list by the combs read (up to a failure) and refuses an empty reference or one comb
  // twice (the stream fails there).
  void save(io::OStream& out) const;
  void load(io::IStream& in);

 private:
  GameEvents& events_;
  std::vector<boost::shared_ptr<Comb>> active_;
  int32_t remaining_;
};

void write_combs_manager(io::OStream& out, const CombsManager& manager);
void read_combs_manager(io::IStream& in, CombsManager& manager);

}  // namespace vindels
}  // namespace dravo
