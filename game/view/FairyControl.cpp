/*
 * Shows a fairy with a set of bind pictures, each tied to a board cell. When a flagged cell is
 * removed, the flight animation starts and that cell's bind is released; once the flight ends, the
 * standing animation resumes. The cell map and the binds still present can be saved and restored.
 * The map's values index the bind list, so both must keep the same numbering.
 */
#include "game/view/FairyControl.h"

#include <algorithm>

#include "dravo/ErrorInfo.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/stream.h"
#include "framework/graphics/Image.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/Cell.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kVersion = 0;
// Column, row and bind index of a cell entry.
constexpr std::streamoff kCellEntryBytes = 12;

// The bind each board cell releases; the index counts from 0 while the skin keys count from 1, so
// index 0 is bind_1.
const struct {
  Position cell;
  int32_t bind;
} kFairyCells[] = {{{2, 3}, 0}, {{5, 3}, 1}, {{5, 5}, 2}, {{4, 7}, 3}, {{3, 7}, 4}, {{2, 5}, 5}};

void fail(io::IStream& in, const char* what) {
  const TextualErrorInfo info(what);
  in.set_state(io::Stream::fail_bit, &info);
}

// The lower right corner of a spot, to size the control around its parts.
void extend(math::Dimensions2<int>& size, const kite::BasicSpot& spot, math::Dimensions2<int> spot_size) {
  // A spot at x 40 with width 100 needs a control at least 140 wide; a spot that already fits
  // leaves the size alone.
  size.width = std::max(size.width, spot.position().x + spot_size.width);
  size.height = std::max(size.height, spot.position().y + spot_size.height);
}

}  // namespace

FairyControl::FairyControl(const std::string& key, const std::string& fairy_type, kite::Control* home)
    : kite::Control(key), home_(home) {
  const kite::Skin& skin = *kite::Skin::instance();
  kite::load_animation_spot(stand_, key + "/stand/" + fairy_type);
  kite::load_animation_spot(fly_, key + "/fly/" + fairy_type);
  stand_.set_position(skin.position(key + "/stand"));
  fly_.set_position(skin.position(key + "/fly"));
  stand_.play();
  for (int32_t n = 1; n <= kBinds; ++n) {
    const std::string bind = key + "/bind_" + std::to_string(n);
    Kite::Image* picture = skin.image(bind);
    std::unique_ptr<kite::ImageSpot> spot(new kite::ImageSpot);
    spot->set_image(picture);
    spot->set_size(spot->image_size());
    spot->set_position(skin.position(bind));
    binds_.push_back(std::move(spot));
  }
  for (const auto& entry : kFairyCells) cells_[entry.cell] = entry.bind;
  anchor_ = kite::Control::position();
  // Drawing is clipped to the control: without skin dimensions it takes the extent of its parts.
  if (kite::Control::size() == math::Dimensions2<int>()) {
    math::Dimensions2<int> extent;
    extend(extent, stand_, stand_.frame_size());
    extend(extent, fly_, fly_.frame_size());
    for (const auto& bind : binds_) extend(extent, *bind, bind->size());
    set_size(extent);
  }
}

FairyControl::~FairyControl() = default;

void FairyControl::attach(bool attached) {
  if (!attached) {
    detach();
  } else if (home_) {
    home_->add_child(*this);
  }
}

void FairyControl::update_animation(float dt) {
  if (fly_.is_playing()) {
    fly_.update(dt);
    // The standing animation starts in the step that ends the flight and gets its first update in
    // the next one.
    if (!fly_.is_playing()) stand_.play();
  } else {
    stand_.update(dt);
  }
  request_redraw();
}

void FairyControl::on_cell_removed(BoardController& source, const Position& p) {
  const Board& board = source.board();
  // The flag is read from the board here, so the source must report the removal while the cell
  // still carries it.
  if (!board.contains(p) || !(board.at(p).flags & flag_fairy)) return;
  // A second removal during a flight lets it run on instead of restarting it, but still releases
  // its own bind.
  if (!fly_.is_playing()) {
    stand_.stop();
    fly_.play();
  }
  const auto found = cells_.find(p);
  if (found != cells_.end()) binds_[static_cast<size_t>(found->second)].reset();
  request_redraw();
}

bool FairyControl::is_bound(int32_t index) const {
  return index >= 0 && index < kBinds && binds_[static_cast<size_t>(index)] != nullptr;
}

void FairyControl::write(io::OStream& out) const {
  out.write_int32(kVersion);
  out.write_int32(static_cast<int32_t>(cells_.size()));
  for (const auto& cell : cells_) {
    out.write_int32(cell.first.column);
    out.write_int32(cell.first.row);
    out.write_int32(cell.second);
  }
  out.write_int32(static_cast<int32_t>(binds_.size()));
  // One byte per bind, 1 while its picture is present, so read can tell which were released.
  for (const auto& bind : binds_) io::write_byte(out, static_cast<unsigned char>(bind ? 1 : 0));
}

void FairyControl::read(io::IStream& in) {
  int32_t version = 0;
  int32_t count = 0;
  in.read_int32(version);
  if (!in.read_int32(count) || !in.check_count(count, kCellEntryBytes)) return;
  std::map<Position, int32_t> cells;
  for (int32_t i = 0; i < count; ++i) {
    Position p;
    int32_t bind = 0;
    in.read_int32(p.column);
    in.read_int32(p.row);
    if (!in.read_int32(bind)) return;
    // An index past the six binds would release a picture that does not exist.
    if (bind < 0 || bind >= kBinds) return fail(in, "fairy bind index out of range");
    cells[p] = bind;
  }
  int32_t flags = 0;
  if (!in.read_int32(flags) || !in.check_count(flags, 1)) return;
  std::vector<unsigned char> shown(static_cast<size_t>(flags));
  for (unsigned char& flag : shown)
    if (!io::read_byte(in, flag)) return;
  // Everything is read into locals first, so a read that fails returns above with the map and the
  // binds unchanged.
  cells_ = std::move(cells);
  // A 0 releases the picture and a 1 leaves it as it is, so read expects a control that still has
  // its binds; flags beyond the bind list are ignored.
  for (size_t i = 0; i < shown.size() && i < binds_.size(); ++i)
    if (shown[i] == 0) binds_[i].reset();
  request_redraw();
}

void FairyControl::draw(Kite::Graphics* g) {
  stand_.draw_spot(g);
  fly_.draw_spot(g);
  // Binds are drawn last, so they lie over the fairy.
  for (const auto& bind : binds_)
    if (bind) bind->draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
