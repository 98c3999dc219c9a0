/*
 * Runs a level whose goal is to strip one kind of cover from the board. Chains, removals and
 * deaths all lead to clear_cover_at(), which bares the cell at once and sends a piece to the
 * panel; covers_left_ falls when the piece lands, so until then it exceeds the covers on the
 * board. The goal is therefore reached with the last landing, not the last strip. Resetting the
 * panel ends the counting, and later strips just bare their cells.
 */
#include "game/rules/ClearCoverLevel.h"

#include "game/rules/Game.h"
#include "game/rules/LevelSave.h"

namespace dravo {
namespace vindels {
namespace {

// The highlight starts once fewer covers than this are left.
constexpr int32_t kHighlightBelow = 15;
constexpr float kHighlightPeriod = 3.0f;

const ClearCoverLevel::Traits kWeb{cover_web, nullptr, "/board/web_submit", "root/tooltips/@clear_web_hint",
                                   "clear_web"};
const ClearCoverLevel::Traits kWeed{cover_weed, "/board/weed_submit", nullptr, "root/tooltips/@clear_weed_hint",
                                    "clear_weed"};

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the key cannot loop
  // forever.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

}  // namespace

ClearCoverLevel::ClearCoverLevel(Game& game, const LevelRecord& record, const Traits& traits)
    : Level(game, record), traits_(traits), generator_(record) {}

// Called while this class's members and overrides still exist; from the base destructor, virtual
// calls would no longer reach them.
ClearCoverLevel::~ClearCoverLevel() { detach_controls(); }

ClearWebLevel::ClearWebLevel(Game& game, const LevelRecord& record) : ClearCoverLevel(game, record, kWeb) {
  // Set in the body because the generator it takes belongs to the base part, which is complete by
  // now.
  set_initer(std::make_unique<WebBoardIniter>(record, cell_generator()));
}

ClearWeedLevel::ClearWeedLevel(Game& game, const LevelRecord& record) : ClearCoverLevel(game, record, kWeed) {
  set_initer(std::make_unique<WeedBoardIniter>(record, cell_generator()));
}

int32_t ClearCoverLevel::count_covers() const { return count_cover_cells(board(), traits_.cover); }

void ClearCoverLevel::count_goal_cells() {
  // The initialiser must run first, since the count taken from the board becomes both the total
  // and the number left.
  initer_->init(board());
  covers_left_ = covers_at_start_ = count_covers();
}

bool ClearCoverLevel::cell_scores_one(const Position& p) const { return board().at(p).cover != traits_.cover; }

ScreenPoint ClearCoverLevel::panel_target() const {
  const ScreenPoint at = panel_->position();
  const ScreenPoint target = panel_->target_point();
  return {at.x + target.x, at.y + target.y};
}

bool ClearCoverLevel::clear_cover_at(const Position& p) {
  Cell& cell = board().at(p);
  if (cell.cover != traits_.cover) return false;
  if (traits_.strip_sound) game().sounds().play_sound(sound_name(traits_.strip_sound));
  cell.set_cover(cover_none);
  // After the end the panel is gone: the cover goes, but nothing flies or counts.
  if (!panel_) return true;
  if (!pieces_) {
    on_piece_arrived();  // no effect layer: the piece is there at once
    return true;
  }
  const CellGeometry& geometry = presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenPoint at = geometry.cell_screen_position(p.column, p.row);
  const ScreenPoint target = panel_target();
  const ScreenSize piece = panel_->piece_size();
  // Aims half a piece left of and above the target so that the piece's centre lands on it: a piece
  // 40 wide bound for x 300 flies to x 280.
  pieces_->fly_piece({PiecePicture::cover, traits_.cover}, {origin.x + at.x, origin.y + at.y},
                     {target.x - piece.width / 2, target.y - piece.height / 2}, piece, [this] { on_piece_arrived(); });
  return true;
}

void ClearCoverLevel::on_chain_submitted(BoardController&, const PositionSet& cells) {
  bool any = false;
  for (const Position& p : cells) {
    if (!clear_cover_at(p)) continue;
    stripped_positions_.insert(p);
    any = true;
  }
  if (any && traits_.chain_sound) game().sounds().play_sound(sound_name(traits_.chain_sound));
}

void ClearCoverLevel::on_cell_removed(BoardController& source, const Position& position) {
  Level::on_cell_removed(source, position);
  // The chain has already stripped this cell, so the removal just uses up its note. A later
  // removal at the same position then strips a cover as usual.
  if (stripped_positions_.erase(position)) return;
  clear_cover_at(position);
}

void ClearCoverLevel::on_cell_died(BoardController&, const Position& position) { clear_cover_at(position); }

void ClearCoverLevel::attach_visualizers() {
  Level::attach_visualizers();
  pieces_ = attach_flying_pieces(*this);
}

void ClearCoverLevel::on_piece_arrived() {
  // A piece may land after the panel is gone; it then counts nothing.
  if (!panel_) return;
  --covers_left_;
  panel_->increment();
  refresh_tooltip();
  // The landing that leaves 14 covers is the first to start it, and a running highlight is not
  // started again.
  if (highlight_ && !highlight_->is_running() && covers_left_ < kHighlightBelow) highlight_->start(kHighlightPeriod);
  bursts_.small_burst(panel_target());
  game().sounds().play_sound(sound_name("/board/gather_vindels_detonate"));
}

void ClearCoverLevel::refresh_tooltip() {
  panel_->set_hint(replaced(view().text(traits_.hint_key), "%left%", std::to_string(covers_left_)), traits_.cover);
}

void ClearCoverLevel::create_kind_controls() {
  panel_ = view().make_progress("root/remove_spec_cell_progress");
  panel_->set_total(covers_at_start_);
  // Recounted from the board, which replaces a loaded value. With 20 at the start and 12 still
  // covered, the panel shows 8, even if a piece was in flight when the game was saved.
  covers_left_ = count_covers();
  panel_->set_count(covers_at_start_ - covers_left_);
  panel_->set_cover_picture(traits_.cover);
  highlight_ = view().make_cover_highlight(traits_.cover);
  if (highlight_ && !highlight_->is_running() && covers_left_ < kHighlightBelow) highlight_->start(kHighlightPeriod);
  bursts_.create(view());
  refresh_tooltip();
}

void ClearCoverLevel::destroy_kind_controls() {
  panel_.reset();
  highlight_.reset();
  bursts_.destroy();
}

void ClearCoverLevel::update_kind(float dt) {
  if (highlight_) highlight_->update(dt);
  bursts_.update(dt);
}

void ClearCoverLevel::play_end_effect(bool lost) {
  // The burst needs the panel's position, so it comes before the reset.
  if (!lost && panel_) bursts_.play_won(*this, pieces_.get(), panel_target());
  panel_.reset();
}

bool ClearCoverLevel::tutorial_to_show(TutorialRequest& out) {
  if (Level::tutorial_to_show(out)) return true;
  if (!tutorial_check_.due(*this, traits_.tutorial)) return false;
  out = spotlight_request(*this, traits_.tutorial, std::string("root/tutorial/@") + traits_.tutorial, {30, 170}, true);
  out.hole_image = "root/tutorial/remove_spec_cell_ctrl_fader";
  out.hole_image_point = {0, 132};
  // Web opens the whole sliding board as one hole in the fader, while weed opens a hole for each
  // weed cell.
  if (traits_.cover == cover_web) {
    out.hole_controls.push_back(sliding_board());
  } else {
    for (int32_t r = 0; r < board().height(); ++r) {
      for (int32_t c = 0; c < board().width(); ++c) {
        if (board().at(c, r).cover == cover_weed) out.hole_cells.emplace_back(c, r);
      }
    }
  }
  return true;
}

void ClearCoverLevel::save_kind(io::OStream& out) {
  out.write_int32(covers_left_);
  out.write_int32(covers_at_start_);
  generator_.write(out);
}

void ClearCoverLevel::load_kind(io::IStream& in) {
  in.read_int32(covers_left_);
  in.read_int32(covers_at_start_);
  // The generator clears its kinds before reading, so after a failed stream it is left alone and
  // keeps those it has.
  if (in.readable()) generator_.read(in);
}

}  // namespace vindels
}  // namespace dravo
