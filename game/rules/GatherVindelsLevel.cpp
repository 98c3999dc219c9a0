/*
 * Runs a level whose goal is to fill one panel slot per vindel kind. A submitted chain enters its
 * wanted cells in held_cells_, each removal takes one out and sends a piece to the panel, and the
 * arrival raises both the panel's count and gathered_counts_. Those counts outlive the panel,
 * which is built from them whenever the controls are created.
 */
#include "game/rules/GatherVindelsLevel.h"

#include <vector>

#include "dravo/stream.h"
#include "game/rules/Game.h"

namespace dravo {
namespace vindels {
GatherVindelsLevel::GatherVindelsLevel(Game& game, const LevelRecord& record)
    : Level(game, record), generator_(record), initer_(record, generator_), gather_limit_(record.count) {}

// Called here because, once the base destructor runs, virtual calls no longer reach this class's
// overrides.
GatherVindelsLevel::~GatherVindelsLevel() { detach_controls(); }

bool GatherVindelsLevel::cell_scores_one(const Position& p) const {
  // Without a panel no kind counts as wanted, so every cell scores one, as does a position off the
  // board.
  if (!panel_) return true;
  return !board().contains(p) || panel_->is_kind_complete(board().at(p).kind);
}

void GatherVindelsLevel::on_chain_submitted(BoardController&, const PositionSet& cells) {
  if (!panel_) return;
  for (const Position& p : cells) {
    const int32_t kind = board().at(p).kind;
    // The kind is kept because the board has already cleared it when the removal is reported.
    // Completeness follows arrivals, not cells held: with a limit of 10 and 9 arrived, a chain of
    // three wanted cells is held whole.
    if (!panel_->is_kind_complete(kind)) held_cells_[p] = kind;
  }
}

void GatherVindelsLevel::on_cell_removed(BoardController& source, const Position& p) {
  Level::on_cell_removed(source, p);
  const auto held = held_cells_.find(p);
  if (held == held_cells_.end()) return;
  const int32_t kind = held->second;
  // Released before the checks below, so the position is unlocked even when no piece flies.
  held_cells_.erase(held);
  ScreenPoint slot;
  // Pieces that landed since the chain was submitted may have completed the kind.
  if (!panel_ || panel_->is_kind_complete(kind) || !panel_->kind_target_point(kind, slot)) return;
  game().sounds().play_sound(sound_name("/board/gather_vindels"));
  const CellGeometry& geometry = presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenPoint cell = geometry.cell_screen_position(p.column, p.row);
  const ScreenSize piece = panel_->piece_size();
  ScreenPoint to = panel_point(slot);
  // Moves the target back by half a piece to centre it on the slot: for a slot at x 300 and a
  // piece 40 wide, x becomes 280.
  to.x -= piece.width / 2;
  to.y -= piece.height / 2;
  const PiecePicture picture{PiecePicture::vindel, kind};
  const ScreenPoint from{origin.x + cell.x, origin.y + cell.y};
  if (pieces_) {
    pieces_->fly_piece(picture, from, to, piece, [this, kind] { on_piece_arrived(kind); });
  } else {
    on_piece_arrived(kind);  // no effect layer: the piece is there at once
  }
}

void GatherVindelsLevel::on_piece_arrived(int32_t kind) {
  if (!panel_) return;
  game().sounds().play_sound(sound_name("/board/gather_vindels_detonate"));
  // Remembered so that the winning effect can start from the slot filled last.
  panel_->kind_target_point(kind, last_target_);
  bursts_.small_burst(panel_point(last_target_));
  panel_->add_gathered(kind, 1);
  ++gathered_counts_[kind];
}

void GatherVindelsLevel::attach_visualizers() {
  Level::attach_visualizers();
  pieces_ = attach_flying_pieces(*this);
}

ScreenPoint GatherVindelsLevel::panel_point(ScreenPoint relative) const {
  const ScreenPoint at = panel_->position();
  return {at.x + relative.x, at.y + relative.y};
}

void GatherVindelsLevel::create_kind_controls() {
  // Counts that were loaded or already gathered are kept; only an empty map is filled with zeros
  // for the generator's kinds.
  if (gathered_counts_.empty()) {
    std::vector<int32_t> kinds;
    generator_.get_kinds(kinds);
    for (int32_t kind : kinds) gathered_counts_[kind] = 0;
  }
  panel_ = make_gathered_panel(view(), gather_limit_, gathered_counts_);
  bursts_.create(view());
}

void GatherVindelsLevel::destroy_kind_controls() {
  panel_.reset();
  bursts_.destroy();
}

void GatherVindelsLevel::update_kind(float dt) {
  bursts_.update(dt);
  if (panel_) panel_->update_animations(dt);
}

void GatherVindelsLevel::save_kind(io::OStream& out) {
  write_kind_counts(out, gathered_counts_);
  generator_.write(out);
}

void GatherVindelsLevel::load_kind(io::IStream& in) {
  read_kind_counts(in, gathered_counts_);
  if (in.readable()) generator_.read(in);
}

void GatherVindelsLevel::play_end_effect(bool lost) {
  // Must come before the reset, as panel_point reads the panel's position. Once the panel is gone,
  // late arrivals are ignored.
  if (!lost && panel_) bursts_.play_won(*this, pieces_.get(), panel_point(last_target_));
  panel_.reset();
}

}  // namespace vindels
}  // namespace dravo
