#include "game/rules/GatheredPanel.h"

namespace dravo {
namespace vindels {

std::unique_ptr<GatheredPanel> make_gathered_panel(LevelView& view, int32_t limit, const KindCounts& counts) {
  std::unique_ptr<GatheredPanel> panel = view.make_gathered_vindels();
  panel->set_limit(limit);
  for (const auto& entry : counts) {
    panel->add_kind(entry.first);
    if (entry.second < limit) {
      panel->add_gathered(entry.first, entry.second);
    } else {
      panel->complete_kind(entry.first);
    }
  }
  for (int32_t kind = 0; kind < 8; ++kind) {
    if (counts.count(kind)) continue;
    panel->add_kind(kind);
    panel->complete_kind(kind);
  }
  return panel;
}

}  // namespace vindels
}  // namespace dravo
