/*
 * Stores the gathered counts in a stream and builds the panel that shows them. The reader checks
 * the entry count and each kind, and reports bad data through the stream's state, so callers must
 * test the stream afterwards. The panel is then filled from the same map.
 */
#include "game/rules/GatheredPanel.h"

#include "dravo/ErrorInfo.h"
#include "dravo/stream.h"

namespace dravo {
namespace vindels {

void write_kind_counts(io::OStream& out, const KindCounts& counts) {
  out.write_int32(static_cast<int32_t>(counts.size()));
  for (const auto& entry : counts) {
    out.write_int32(entry.first);
    out.write_int32(entry.second);
  }
}

void read_kind_counts(io::IStream& in, KindCounts& counts) {
  counts.clear();
  int32_t n = 0;
  // An entry is two int32 values, hence 8 bytes.
  if (!in.read_int32(n) || !in.check_count(n, 8)) return;
  for (int32_t i = 0; i < n; ++i) {
    int32_t kind = 0;
    int32_t number = 0;
    in.read_int32(kind);
    if (!in.read_int32(number)) return;
    // A kind beyond the eight would make a panel slot and a wanted kind of nothing.
    if (kind < 0 || kind > 7) {
      const TextualErrorInfo info("vindel kind out of range in the kind counts");
      in.set_state(io::Stream::fail_bit, &info);
      return;
    }
    counts[kind] = number;
  }
}

std::unique_ptr<GatheredPanel> make_gathered_panel(LevelView& view, int32_t limit, const KindCounts& counts) {
  std::unique_ptr<GatheredPanel> panel = view.make_gathered_vindels();
  panel->set_limit(limit);
  for (const auto& entry : counts) {
    panel->add_kind(entry.first);
    // Counts can pass the limit when extra pieces were in flight. With a limit of 10, a count of 7
    // is added as 7, while 12 just completes the slot.
    if (entry.second < limit) {
      panel->add_gathered(entry.first, entry.second);
    } else {
      panel->complete_kind(entry.first);
    }
  }
  for (int32_t kind = 0; kind < 8; ++kind) {
    if (!counts.count(kind)) panel->add_unused_kind(kind);
  }
  return panel;
}

}  // namespace vindels
}  // namespace dravo
