/*
 * Creates combs with randomly drawn kinds, either for a given name or for an entry picked by
 * weight. The table kKinds ties each name to its maker and serves the weight lookup, the named
 * request and the reading of the level descriptions, so a new kind is added there. Both ways of
 * making a comb pass through with_game, which attaches the game reference.
 */
#include "game/rules/CombGenerator.h"

#include <boost/make_shared.hpp>

#include "dravo/kite/XmlDocument.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kMaxDraws = 20;

using Maker = boost::shared_ptr<Comb> (*)(const CombKinds&);

struct Kind {
  const char* name;
  Maker make;
};

const Kind kKinds[] = {
    {"small", make_small_comb}, {"quadro", make_quadro_comb}, {"penta", make_penta_comb}, {"large", make_large_comb}};

int32_t draw(const CombKinds& kinds) {
  // The list must not be empty, since the remainder by 0 is undefined; the makers test for that
  // before they draw.
  return kinds[static_cast<std::size_t>(crt::rand() % static_cast<int>(kinds.size()))];
}

// Draws again while the kind is one of the others, at most kMaxDraws draws in all.
int32_t draw_other(const CombKinds& kinds, int32_t not1, int32_t not2) {
  int32_t kind = draw(kinds);
  // The limit ends the loop when no other kind exists: with the list {3} and not1 = 3, all 20
  // draws give 3 and 3 is returned.
  for (int draws = 1; (kind == not1 || kind == not2) && draws < kMaxDraws; ++draws) kind = draw(kinds);
  return kind;
}

}  // namespace

boost::shared_ptr<Comb> make_small_comb(const CombKinds& kinds) {
  if (kinds.empty()) return boost::shared_ptr<Comb>();
  return boost::make_shared<SmallComb>(draw(kinds));
}

boost::shared_ptr<Comb> make_quadro_comb(const CombKinds& kinds) {
  if (kinds.empty()) return boost::shared_ptr<Comb>();
  const int32_t a = draw(kinds);
  // Passing a twice leaves a single kind to avoid.
  return boost::make_shared<QuadroComb>(a, draw_other(kinds, a, a));
}

boost::shared_ptr<Comb> make_penta_comb(const CombKinds& kinds) {
  if (kinds.empty()) return boost::shared_ptr<Comb>();
  const int32_t a = draw(kinds);
  return boost::make_shared<PentaComb>(a, draw_other(kinds, a, a));
}

boost::shared_ptr<Comb> make_large_comb(const CombKinds& kinds) {
  if (kinds.empty()) return boost::shared_ptr<Comb>();
  const int32_t a = draw(kinds);
  int32_t b = draw(kinds);
  // B is drawn before this test even when it is then overwritten. As the draw may already equal A,
  // equal kinds come up more often than 3 in 4: with four distinct kinds, 3/4 + 1/4 x 1/4 = 13/16.
  if (static_cast<float>(crt::rand()) * (1.0f / 32767.0f) < 0.75f) b = a;
  return boost::make_shared<LargeComb>(a, b, draw_other(kinds, a, b));
}

CombGenerator::CombGenerator(const std::string& levels_path) {
  const kite::xml::Document document(levels_path);
  const kite::xml::NodePtr node = kite::xml::find_node(document, "root/comb_prob");
  if (!node) return;
  // Entries are appended in table order, not in the order of the attributes, and random_comb walks
  // them in that order.
  for (const Kind& kind : kKinds) {
    if (const kite::xml::Attribute* attribute = node->attribute(kind.name))
      add_weight(kind.name, attribute->to_float());
  }
}

CombGenerator::CombGenerator(const boost::weak_ptr<GameHolder>& game, const std::string& levels_path)
    : CombGenerator(levels_path) {
  game_ = game;
}

boost::shared_ptr<Comb> CombGenerator::with_game(boost::shared_ptr<Comb> comb) const {
  if (comb) comb->set_game(game_);
  return comb;
}

void CombGenerator::add_weight(const std::string& kind_name, float weight) {
  for (const Kind& kind : kKinds) {
    if (kind_name != kind.name) continue;
    // Weights need not add up to 1, since random_comb scales by total_. total_ must stay the sum
    // of the entries' weights, so both change together; a name added twice gets two entries.
    entries_.push_back({weight, kind.make});
    total_ += weight;
  }
}

boost::shared_ptr<Comb> CombGenerator::make_comb(const std::string& kind_name, const CombKinds& kinds) const {
  for (const Kind& kind : kKinds) {
    if (kind_name == kind.name) return with_game(kind.make(kinds));
  }
  return boost::shared_ptr<Comb>();
}

boost::shared_ptr<Comb> CombGenerator::random_comb(const CombKinds& kinds) const {
  const float d = static_cast<float>(crt::rand() * (1.0 / 32767.0) * total_);
  float sum = 0.0f;
  for (const Entry& entry : entries_) {
    // With weights 1 and 3 the total is 4; a rand() of 16384 gives d just above 2, which misses 0
    // to 1 and falls in 1 to 4, the second entry. An entry of weight 0 spans nothing and is never
    // picked.
    if (sum <= d && d < sum + entry.weight) return with_game(entry.make(kinds));
    sum += entry.weight;
  }
  return boost::shared_ptr<Comb>();
}

}  // namespace vindels
}  // namespace dravo
