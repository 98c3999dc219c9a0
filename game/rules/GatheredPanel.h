#pragma once
// The panel of vindel kinds to gather, one slot per kind with its count, shared by the gather
// and shoot levels. A slot becomes complete at the limit, or when told so.
#include <cstdint>
#include <map>
#include <memory>

#include "game/rules/BoardPresentation.h"
#include "game/rules/LevelView.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

// Vindel kind to the number gathered, in ascending kind.
using KindCounts = std::map<int32_t, int32_t>;

class GatheredPanel : public LevelControl {
 public:
  virtual void set_limit(int32_t limit) = 0;
  // A slot with count 0.
  virtual void add_kind(int32_t kind) = 0;
  // The slot becomes complete once its count reaches the limit.
  virtual void add_gathered(int32_t kind, int32_t n) = 0;
  virtual void complete_kind(int32_t kind) = 0;
  // A slot for a kind the level does not ask for: complete from the start, and shown as a slot
  // with nothing to gather, never as one whose kind was gathered.
  virtual void add_unused_kind(int32_t kind) = 0;
  virtual bool all_complete() const = 0;
  // True also for a kind the panel does not show.
  virtual bool is_kind_complete(int32_t kind) const = 0;
  virtual int32_t gathered_count(int32_t kind) const = 0;
  virtual int32_t limit() const = 0;
  // The slot's point relative to the panel; false for a kind the panel does not show.
  virtual bool kind_target_point(int32_t kind, ScreenPoint& out) const = 0;
  virtual void update_animations(float dt) = 0;
  virtual ScreenPoint position() const = 0;
  // The size the flying pieces are centred by.
  virtual ScreenSize piece_size() const = 0;
};

// The count of entries, then each kind and its number in ascending kind. Reading clears the
// map; a repeated kind keeps its last number. A kind outside 0 to 7, or more entries than the
// bytes left can hold, fails the stream.
void write_kind_counts(io::OStream& out, const KindCounts& counts);
void read_kind_counts(io::IStream& in, KindCounts& counts);

// The view's panel with every kind 0 to 7: the kinds of the counts with their counts (complete
// once at the limit), every other kind unused (complete from the start).
std::unique_ptr<GatheredPanel> make_gathered_panel(LevelView& view, int32_t limit, const KindCounts& counts);

}  // namespace vindels
}  // namespace dravo
