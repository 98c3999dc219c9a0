/*
 * Builds a board of picture pairs and leaves the play to the logic object, whose found spots
 * decide the win. A new level lays out its spots and then draws two at random for each picture; a
 * loaded one takes the spots as read and lays them out without dealing. Drag objects are keyed by
 * spot, so the layout has to be redone whenever the grid gets new spots.
 */
#include "game/rules/FindPairsLevel.h"

#include <boost/make_shared.hpp>
#include <vector>

#include "game/rules/Game.h"
#include "game/rules/LevelKindParts.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

// The top left of spot (0, 0) in the level's own layout.
constexpr int32_t kLayoutX = 200;
constexpr int32_t kLayoutY = 120;
constexpr int32_t kPictures = 8;

// Takes the element at rand() % the list's length out of the list.
FindPairsSpotPtr take_random(std::vector<FindPairsSpotPtr>& spots) {
  // The list must not be empty, as the remainder by 0 is undefined; deal checks before each draw.
  const size_t at = static_cast<size_t>(crt::rand()) % spots.size();
  FindPairsSpotPtr spot = spots[at];
  spots.erase(spots.begin() + static_cast<std::ptrdiff_t>(at));
  return spot;
}

}  // namespace

bool FindPairsLevel::is_playable_board(int32_t columns, int32_t rows) {
  if (columns <= 0 || rows <= 0) return false;
  // Widened first: 65536 by 65536 does not fit 32 bits and could wrap to 0, which would pass as
  // even and small.
  const int64_t spots = int64_t{columns} * rows;
  return spots % 2 == 0 && spots <= kMaxSpots;
}

FindPairsLevel::FindPairsLevel(Game& game, const LevelRecord& record)
    : Level(game, record),
      generator_(record),
      logic_(grid_, &game.sounds()),
      skin_(view().make_find_pairs_skin("simple", location_name(), index())) {
  grid_.reset(record.board_dim_columns, record.board_dim_rows);
  deal();
}

// Members go in reverse order, so a pairs_ still set would outlive the skin, the logic and the
// grid; the controls are detached while those exist.
FindPairsLevel::~FindPairsLevel() { detach_controls(); }

void FindPairsLevel::lay_out(std::vector<FindPairsSpotPtr>* spots) {
  // Objects of earlier spots would otherwise stay registered with the drag manager and go on being
  // hit.
  drag_objects_.clear();
  const int32_t w = skin_->spot_width();
  const int32_t h = skin_->spot_height();
  for (int32_t row = 0; row < grid_.height(); ++row) {
    for (int32_t column = 0; column < grid_.width(); ++column) {
      const FindPairsSpotPtr& spot = spot_at(column, row);
      if (spots) spots->push_back(spot);
      skin_->set_default_position(column, row, {kLayoutX + column * w, kLayoutY + row * h});
      add_spot_drag_object(column, row, *skin_, spot);
    }
  }
}

void FindPairsLevel::deal() {
  std::vector<FindPairsSpotPtr> spots;
  lay_out(&spots);
  int32_t picture = 0;
  while (!spots.empty()) {
    take_random(spots)->set_picture(picture);
    // An odd board's last spot has no partner and keeps no picture's pair.
    if (spots.empty()) break;
    take_random(spots)->set_picture(picture);
    // Pictures repeat after 7: 20 spots make 10 pairs, with pictures 0 and 1 used for two pairs
    // each.
    picture = (picture + 1) % kPictures;
  }
}

void FindPairsLevel::add_spot_drag_object(int32_t column, int32_t row, FindPairsSkin& skin,
                                          const FindPairsSpotPtr& spot) {
  drag_objects_[spot] = boost::make_shared<FindPairsSpotDragObject>(column, row, skin);
}

bool FindPairsLevel::is_spot_selected(const FindPairsSpotPtr& spot) const {
  const auto found = drag_objects_.find(spot);
  return found != drag_objects_.end() && found->second->selected;
}

void FindPairsLevel::create_kind_controls() {
  sliding_board()->set_find_pairs_mode();
  progress_ = view().make_progress("root/remove_spec_cell_progress");
  pairs_ = view().make_find_pairs_board(*this, *sliding_board());
}

void FindPairsLevel::destroy_kind_controls() {
  pairs_.reset();
  progress_.reset();
}

void FindPairsLevel::update_kind(float dt) {
  if (pairs_) pairs_->update(dt);
  warn_once(*this, "find_pairs_mode", "root/tutorial/@find_pairs");
}

void FindPairsLevel::play_end_effect(bool) { progress_.reset(); }

void FindPairsLevel::save_kind(io::OStream& out) {
  generator_.write(out);
  write_spot_grid(out, grid_);
  write_find_pairs_logic(out, logic_);
}

void FindPairsLevel::load_kind(io::IStream& in) {
  generator_.read(in);
  read_spot_grid(in, grid_);
  lay_out(nullptr);
  // Read last, because the logic's saved positions are looked up in the grid just loaded.
  read_find_pairs_logic(in, logic_);
}

}  // namespace vindels
}  // namespace dravo
