/*
 * Runs a timed level that keeps two tallies: fairy cells still to remove, which decide the win,
 * and weed covers still to gather, which the panel shows. Both start from one count and then move
 * apart. Submitting a chain strips its weed at once, and the later removal of those cells must not
 * strip again. A stripped cover counts when its piece reaches the panel, and an absent panel means
 * that nothing counts any more. The counts and the time live in the level, so they outlast the
 * controls and go into the save.
 */
#include "game/rules/FairyLevel.h"

#include "dravo/TextSubstitutions.h"
#include "dravo/stream.h"
#include "game/rules/Game.h"
#include "game/rules/LevelSave.h"

namespace dravo {
namespace vindels {

int32_t count_fairy_cells(const Board& board) {
  int32_t n = 0;
  for (int32_t r = 0; r < board.height(); ++r)
    for (int32_t c = 0; c < board.width(); ++c) n += (board.at(c, r).flags & flag_fairy) != 0;
  return n;
}

FairyLevel::FairyLevel(Game& game, const LevelRecord& record)
    : Level(game, record),
      generator_(record),
      initer_(record, generator_),
      fairy_(view().make_fairy("root/fairy", record.fairy_type)),
      clock_(view().make_clock("root/levels/fairy/time")),
      time_left_(record.time) {
  fairy_->show(false);
}

// Detached here and not left to the base destructor, where virtual calls would no longer reach
// this class's overrides and its members would be gone.
FairyLevel::~FairyLevel() { detach_controls(); }

void FairyLevel::count_goal_cells() {
  initer_.init(board());
  fairy_cells_left_ = covers_left_ = covers_at_start_ = count_fairy_cells(board());
}

LossReason FairyLevel::loss_reason() {
  // A clock that has run out takes precedence over the base level's reasons.
  return clock_->is_time_out() ? LossReason::out_of_time : Level::loss_reason();
}

bool FairyLevel::cell_scores_one(const Position& p) const {
  return !board().contains(p) || board().at(p).cover != cover_weed;
}

bool FairyLevel::tutorial_to_show(TutorialRequest& out) {
  // The base level's tutorial goes first; this one is tried when that has nothing to show.
  if (Level::tutorial_to_show(out)) return true;
  if (!tutorial_check_.due(*this, "clear_weed_fairy")) return false;
  out = spotlight_request(*this, "clear_weed_fairy", "root/tutorial/@clear_weed_fairy", {30, 170}, true);
  out.hole_image = "root/tutorial/remove_spec_cell_ctrl_fader";
  out.hole_image_point = {0, 132};
  for (int32_t r = 0; r < board().height(); ++r) {
    for (int32_t c = 0; c < board().width(); ++c) {
      if (board().at(c, r).cover == cover_weed) out.hole_cells.emplace_back(c, r);
    }
  }
  out.hole_controls.push_back(fairy_.get());
  return true;
}

void FairyLevel::attach_visualizers() {
  Level::attach_visualizers();
  pieces_ = attach_flying_pieces(*this);
}

void FairyLevel::on_chain_submitted(BoardController&, const PositionSet& cells) {
  for (const Position& p : cells)
    if (clear_weed_at(p)) stripped_positions_.insert(p);
}

void FairyLevel::on_cell_removed(BoardController& source, const Position& p) {
  Level::on_cell_removed(source, p);
  if (board().contains(p) && (board().at(p).flags & flag_fairy)) --fairy_cells_left_;
  // A position stripped at submission is used up here: a chain strips (3, 4), its removal finds
  // the entry and leaves the cover alone, and the next removal at (3, 4) may strip again.
  if (stripped_positions_.erase(p)) return;
  clear_weed_at(p);
}

bool FairyLevel::clear_weed_at(const Position& p) {
  if (!board().contains(p)) return false;
  Cell& cell = board().at(p);
  if (cell.cover != cover_weed) return false;
  game().sounds().play_sound(sound_name("/board/weed_submit"));
  // Taken off before a piece flies, so a second call for the position returns false and the weed
  // is counted once.
  cell.set_cover(cover_none);
  // After the end the panel is gone: the weed goes, but nothing flies or counts.
  if (!progress_) return true;
  if (!pieces_) {
    on_piece_arrived();  // no effect layer: the piece is there at once
    return true;
  }
  const CellGeometry& geometry = presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenPoint at = geometry.cell_screen_position(p.column, p.row);
  const ScreenPoint target = panel_target();
  const ScreenSize piece = progress_->piece_size();
  // The target is moved back by half the piece so that their centres meet: a 40 by 40 piece bound
  // for (400, 60) flies to (380, 40).
  pieces_->fly_piece({PiecePicture::cover, cover_weed}, {origin.x + at.x, origin.y + at.y},
                     {target.x - piece.width / 2, target.y - piece.height / 2}, piece, [this] { on_piece_arrived(); });
  return true;
}

ScreenPoint FairyLevel::panel_target() const {
  if (!progress_) return ScreenPoint();
  const ScreenPoint at = progress_->position();
  const ScreenPoint target = progress_->target_point();
  return {at.x + target.x, at.y + target.y};
}

void FairyLevel::on_piece_arrived() {
  // A piece can land after the end effect has dropped the panel; it is then not counted.
  if (!progress_) return;
  --covers_left_;
  progress_->increment();
  refresh_tooltip();
  bursts_.small_burst(panel_target());
  game().sounds().play_sound(sound_name("/board/gather_vindels_detonate"));
}

void FairyLevel::refresh_tooltip() {
  if (!progress_) return;
  std::string text = view().text("root/tooltips/@clear_weed_fairy_hint");
  TextSubstitutions left;
  left.set_int("%left%", covers_left_);
  left.apply(text);
  progress_->set_hint(text, cover_weed);
}

void FairyLevel::update_kind(float dt) {
  // The clock stands still once the last fairy cell is gone or while the board is out of place,
  // but the fairy and the bursts go on moving.
  if (fairy_cells_left_ != 0 && board_in_place()) {
    clock_->advance(dt);
    time_left_ = clock_->time_left();
  }
  fairy_->update_animation(dt);
  bursts_.update(dt);
}

void FairyLevel::create_kind_controls() {
  fairy_->attach(true);
  progress_ = view().make_progress("root/remove_spec_cell_progress");
  progress_->set_total(covers_at_start_);
  // Counted again from the board, whatever value was kept or loaded: with 20 at the start and 12
  // fairy cells present, the panel opens at 8.
  covers_left_ = count_fairy_cells(board());
  progress_->set_count(covers_at_start_ - covers_left_);
  progress_->set_cover_picture(cover_weed);
  bursts_.create(view());
  clock_->set_time(time_left_);
  clock_->show(true);
  refresh_tooltip();
  game().events().add_listener(&fairy_->listener());
  fairy_listening_ = true;
}

void FairyLevel::destroy_kind_controls() {
  fairy_->attach(false);
  progress_.reset();
  bursts_.destroy();
  clock_->show(false);
  // The flag limits removal to a listener that create_kind_controls has added.
  if (fairy_listening_) game().events().remove_listener(&fairy_->listener());
  fairy_listening_ = false;
}

void FairyLevel::play_end_effect(bool lost) {
  clock_->stop();
  clock_->show(false);
  // The burst needs the panel's position, so it comes before the reset.
  if (!lost && progress_) bursts_.play_won(*this, pieces_.get(), panel_target());
  progress_.reset();
}

void FairyLevel::on_panel_slide(ScreenPoint q) {
  const ScreenPoint origin = presentation().geometry().board_origin();
  const ScreenPoint anchor = fairy_->anchor();
  fairy_->show(true);
  // The fairy shifts by as much as the board is off its resting origin: anchor x 50, origin 300
  // and a slide at 340 put it at 90.
  fairy_->move_to({anchor.x + q.x - origin.x, anchor.y + q.y - origin.y});
}

void FairyLevel::save_kind(io::OStream& out) {
  out.write_int32(fairy_cells_left_);
  out.write_int32(covers_left_);
  out.write_int32(covers_at_start_);
  out.write_float(time_left_);
  generator_.write(out);
  fairy_->write(out);
}

void FairyLevel::load_kind(io::IStream& in) {
  in.read_int32(fairy_cells_left_);
  in.read_int32(covers_left_);
  in.read_int32(covers_at_start_);
  // The order is that of save_kind; a bad time ends the load with the generator and the fairy
  // unread.
  if (!read_finite_float(in, time_left_)) return;
  generator_.read(in);
  if (in.readable()) fairy_->read(in);
}

}  // namespace vindels
}  // namespace dravo
