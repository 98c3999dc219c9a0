/*
 * Searches a board for the cells that form each shape, stores and restores a comb's kinds, and
 * looks up prices. Each find clears its result list, walks the anchors that leave room for its
 * shape and hands the cells, with the kind wanted at each, to try_shape, which keeps a full match
 * and drops a partial one. The shapes differ only in anchor range and cell list, so a change to
 * what counts as a match belongs in matches.
 */
#include "game/rules/Comb.h"

#include <cstring>
#include <typeinfo>
#include <utility>

#include "dravo/BoostRegistry.h"
#include "dravo/kite/XmlDocument.h"
#include "dravo/stream.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/Board.h"
#include "game/rules/BoardViewState.h"
#include "game/rules/BouquetPrizes.h"

namespace dravo {
namespace vindels {
namespace {

// One cell of a shape: where it lies and what it must hold.
using Want = std::pair<Position, int32_t>;

bool matches(const Board& board, const BoardViewState& view, const Want& want) {
  // The board test comes first, so neither the view nor the board is asked about a cell outside; a
  // neighbour off the edge just fails to match.
  if (!board.contains(want.first) || view.is_busy(want.first)) return false;
  const Cell& cell = board.at(want.first);
  return cell.state != state_dead && cell.kind == want.second;
}

// Tests the cells in order, the first failure ending the test, and appends a full match.
void try_shape(const Board& board, const BoardViewState& view, std::initializer_list<Want> shape,
               std::vector<Placement>& out) {
  // Filled cell by cell but handed over only after the last one matched, so an early return leaves
  // out as it was.
  Placement placement;
  for (const Want& want : shape) {
    if (!matches(board, view, want)) return;
    placement.push_back(want.first);
  }
  out.push_back(std::move(placement));
}

// Anchor columns: even rows from 1 to W-1, odd rows from 0 to W-2 (the shapes that lean on a
// lower-left or upper-left neighbour).
template <class Visit>
void leaning_anchors(int32_t width, int32_t first_row, int32_t last_row, Visit visit) {
  // Odd rows lie half a cell to the right of even ones: the lower-left neighbour of (1, 0) is (0,
  // 1), that of (0, 1) is (0, 2). With a width of 8, even rows visit columns 1 to 7 and odd rows 0
  // to 6.
  for (int32_t y = first_row; y <= last_row; ++y) {
    const bool odd = y % 2 != 0;
    for (int32_t x = odd ? 0 : 1; x <= (odd ? width - 2 : width - 1); ++x) visit(Position(x, y), odd);
  }
}

template <class T>
bool same_class_and_kinds(const T& self, const Comb& other) {
  // The cast alone would also accept a class derived from T; the typeid test then demands the same
  // dynamic type. Kinds the class does not prescribe are compared too, and agree while both combs
  // keep the default 9.
  const T* that = dynamic_cast<const T*>(&other);
  return that && typeid(*that) == typeid(self) && self.kind_a() == that->kind_a() && self.kind_b() == that->kind_b() &&
         self.kind_c() == that->kind_c();
}

}  // namespace

Comb::~Comb() = default;

void Comb::save(io::OStream& out) const {
  out.write_int32(0);
  const int32_t kinds[3] = {a_, b_, c_};
  // A quadro writes two kinds, a large comb three. load must read the same number in the same
  // order, and kind_count must not exceed 3, the size of the array.
  for (int32_t i = 0; i < kind_count(); ++i) out.write_int32(kinds[i]);
  io::write_ref_ptr(out, game_.lock());
}

void Comb::load(io::IStream& in) {
  int32_t ignored = 0;
  in.read_int32(ignored);
  int32_t* kinds[3] = {&a_, &b_, &c_};
  for (int32_t i = 0; i < kind_count(); ++i) in.read_int32(*kinds[i]);
  boost::shared_ptr<GameHolder> holder;
  io::read_ref_ptr(in, holder);
  // game_ is only a weak reference, so without this the holder could die with the local pointer at
  // the end of load.
  if (holder) in.keep_object(holder);
  game_ = holder;
}

int32_t Comb::width() const { return picture_ ? picture_->GetWidth() : 0; }

int32_t Comb::height() const { return picture_ ? picture_->GetHeight() : 0; }

void Comb::draw(Kite::Graphics& g) const {
  if (picture_) g.DrawImage(picture_.get(), 0, 0);
}

void write_comb_ref(io::OStream& out, const boost::shared_ptr<Comb>& comb) { io::write_ref_ptr(out, comb); }

void read_comb_ref(io::IStream& in, boost::shared_ptr<Comb>& comb) { io::read_ref_ptr(in, comb); }

int32_t Comb::price() const {
  const CombPrices& prices = comb_prices();
  const char* name = kind_name();
  // Names are compared by content. Any name other than these three falls through to the large
  // price, so a new kind of comb needs its own line here.
  if (!std::strcmp(name, "small")) return prices.small;
  if (!std::strcmp(name, "quadro")) return prices.quadro;
  if (!std::strcmp(name, "penta")) return prices.penta;
  return prices.large;
}

void SmallComb::find(const Board& board, const BoardViewState& view, std::vector<Placement>& out) const {
  out.clear();
  // Each anchor gets two tests: the triangle pointing up with t as its top, then the one pointing
  // down with d as its upper left cell. Both need the row below, hence the last row height - 2.
  leaning_anchors(board.width(), 0, board.height() - 2, [&](const Position& t, bool odd) {
    try_shape(board, view, {{t, a_}, {lower_left(t), a_}, {lower_right(t), a_}}, out);
    // Moving even-row anchors one column left makes d run from 0 to width - 2 in every row, which
    // leaves room for right_of(d).
    const Position d = odd ? t : left_of(t);
    try_shape(board, view, {{d, a_}, {right_of(d), a_}, {lower_right(d), a_}}, out);
  });
}

void QuadroComb::find(const Board& board, const BoardViewState& view, std::vector<Placement>& out) const {
  out.clear();
  // The rhombus reaches two rows below its top, so a height of 8 gives anchor rows 0 to 5. The
  // bottom cell has the top's column because two half-cell offsets cancel out.
  leaning_anchors(board.width(), 0, board.height() - 3, [&](const Position& t, bool) {
    try_shape(board, view, {{t, a_}, {lower_left(t), b_}, {lower_right(t), b_}, {{t.column, t.row + 2}, a_}}, out);
  });
}

void PentaComb::find(const Board& board, const BoardViewState& view, std::vector<Placement>& out) const {
  out.clear();
  // The anchor is the centre here, so it needs a row above as well as below.
  leaning_anchors(board.width(), 1, board.height() - 2, [&](const Position& x, bool) {
    try_shape(board, view,
              {{upper_left(x), a_}, {upper_right(x), a_}, {x, b_}, {lower_left(x), a_}, {lower_right(x), a_}}, out);
  });
}

void LargeComb::find(const Board& board, const BoardViewState& view, std::vector<Placement>& out) const {
  out.clear();
  for (int32_t y = 1; y <= board.height() - 2; ++y) {
    // The ring takes in both side neighbours, so the columns are 1 to width - 2 whatever the row's
    // parity. Only one rotation is tried: a ring starting with B at the upper left does not match
    // unless A equals B.
    for (int32_t x = 1; x <= board.width() - 2; ++x) {
      const Position c(x, y);
      try_shape(board, view,
                {{upper_left(c), a_},
                 {upper_right(c), b_},
                 {right_of(c), a_},
                 {lower_right(c), b_},
                 {lower_left(c), a_},
                 {left_of(c), b_},
                 {c, c_}},
                out);
    }
  }
}

bool SmallComb::equals(const Comb& other) const { return same_class_and_kinds(*this, other); }
bool QuadroComb::equals(const Comb& other) const { return same_class_and_kinds(*this, other); }
bool PentaComb::equals(const Comb& other) const { return same_class_and_kinds(*this, other); }
bool LargeComb::equals(const Comb& other) const { return same_class_and_kinds(*this, other); }

CombPrices read_comb_prices(const std::string& levels_path) {
  CombPrices prices;
  const kite::xml::Document document(levels_path);
  const kite::xml::NodePtr node = kite::xml::find_node(document, "root/comb_price");
  if (!node) return prices;
  const auto read = [&](const char* name, int32_t& price) {
    if (const kite::xml::Attribute* attribute = node->attribute(name)) price = attribute->to_int();
  };
  read("small", prices.small);
  read("quadro", prices.quadro);
  read("penta", prices.penta);
  read("large", prices.large);
  return prices;
}

// The file is read inside the initialiser of the local static, so later changes to it are not seen
// while the program runs.
const CombPrices& comb_prices() {
  // Never destroyed: buyers may still ask while the program exits.
  static const CombPrices* const prices = new CombPrices(read_comb_prices(levels_file_path()));
  return *prices;
}

}  // namespace vindels
}  // namespace dravo
