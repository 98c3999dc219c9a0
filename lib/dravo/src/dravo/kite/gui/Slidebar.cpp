/*
 * Routes slider moves from the framework to the owning bar. One shared listener receives a slider
 * id and value, the registry finds the bar for that id, and the bar hands its callback a whole
 * percentage. The id is taken for the base constructor, and the bar is registered only once that
 * base exists.
 */
#include "dravo/kite/gui/Slidebar.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinnedWidgets.h"
#include "dravo/kite/gui/WidgetRegistry.h"
#include "framework/app/ScrollListeners.h"
#include "framework/app/WidgetContainer.h"

namespace dravo {
namespace kite {
namespace impl {

class Listener : public Kite::SliderListener {
 public:
  void SliderValueChanged(int id, double value) override {
    // An id whose bar has left the registry is ignored.
    if (Slidebar* bar = Slidebar::find(id)) bar->changed(value);
  }
};

}  // namespace impl

namespace {

struct Slidebars {
  WidgetRegistry<Slidebar> registry;
  impl::Listener listener;
};

// Built on first use, so the registry and listener exist when the first bar's base constructor
// asks for them.
Slidebars& slidebars() {
  static Slidebars bars;
  return bars;
}

Kite::Image* track_image(const std::string& key) {
  const Skin* skin = Skin::instance();
  return skin ? skin->find_image(key + "/track") : nullptr;
}

// A missing thumb throws while the base's arguments are evaluated, before the bar is registered or
// added to its container.
Kite::Image* thumb_image(const std::string& key) {
  const Skin* skin = Skin::instance();
  return skin ? skin->image(key + "/thumb") : nullptr;
}

}  // namespace

Slidebar::Slidebar(Kite::WidgetContainer& container, const std::string& key)
    : Kite::Slider(track_image(key), thumb_image(key), slidebars().registry.take_id(), &slidebars().listener),
      key_(key),
      container_(container) {
  slidebars().registry.enter(mId, this);
  if (const Skin* skin = Skin::instance()) place_from_skin(*this, *skin, key);
  container_.AddWidget(this);
}

Slidebar::~Slidebar() {
  slidebars().registry.leave(mId);
  container_.RemoveWidget(this);
  on_change_.clear();
}

Slidebar* Slidebar::find(int32_t id) { return slidebars().registry.find(id); }

// Truncates rather than rounds: 0.999 becomes 99.9 and is reported as 99.
void Slidebar::changed(double value) {
  if (on_change_) on_change_(static_cast<int>(value * 100));
}

}  // namespace kite
}  // namespace dravo
