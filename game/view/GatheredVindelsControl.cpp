/*
 * Keeps a count for each kind of vindel and draws each kind as a slot that fills up and then
 * opens. add_kind() creates the slots, add_gathered() raises their counts, and a kind that reaches
 * the limit goes through open_(), which creates its animation and adds it to complete_. A slot's
 * open pointer doubles as its completed flag, and the queries, the hints and the drawing go by it.
 * Hints are rebuilt after each change of a count, since their text holds the numbers of the
 * moment.
 */
#include "game/view/GatheredVindelsControl.h"

#include <algorithm>
#include <limits>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/Cell.h"
#include "game/view/CellSkin.h"
#include "game/view/HintTooltips.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kHintPictureScale = 0.75f;

}  // namespace

// The holder keeps a reference to position, so a slot must not move in memory; the map therefore
// owns slots through pointers. As the last member, the holder is also destroyed before the point
// it refers to. A non-null open means the kind is complete, and unused changes only what draw()
// shows.
struct GatheredVindelsControl::Slot {
  math::Point2<int> position;
  Kite::Image* picture = nullptr;
  int32_t count = 0;
  boost::shared_ptr<kite::Control> hint_area;
  boost::shared_ptr<kite::AnimationSpot> open;
  bool unused = false;
  std::unique_ptr<PointRectPropHolder> holder;
};

GatheredVindelsControl::GatheredVindelsControl(const std::string& key, const CellSkin& skin)
    : kite::Control(key),
      key_(key),
      skin_(skin),
      back_(kite::Skin::instance()->image(key + "/back")),
      fill_(kite::Skin::instance()->image(key + "/fill")),
      tray_(kite::Skin::instance()->find_image(key + "/tray")),
      gag_(kite::Skin::instance()->find_image(key + "/gag")) {
  holder_.reset(new kite::PropertyControlHolder(*this, key));
  (void)holder_->get_int_pair("vindels_dim", kite::IntPair(0, 0),
                              properties::make_property_value_updater<math::Dimensions2<int>>(
                                  [this](const math::Dimensions2<int>& d) {
                                    picture_size_ = d;
                                    request_redraw();
                                  }));
}

GatheredVindelsControl::~GatheredVindelsControl() = default;

// Slots already present are not checked again and their hints keep the old number, hence the need
// to set the limit before adding kinds. With the limit still at 0, gathering a single vindel would
// open a slot.
void GatheredVindelsControl::set_limit(int32_t limit) { limit_ = limit; }

const GatheredVindelsControl::Slot* GatheredVindelsControl::find_(int32_t kind) const {
  const auto found = slots_.find(kind);
  return found == slots_.end() ? nullptr : found->second.get();
}

void GatheredVindelsControl::add_kind(int32_t kind) {
  std::unique_ptr<Slot>& entry = slots_[kind];
  if (!entry) entry.reset(new Slot);
  Slot& slot = *entry;
  slot.count = 0;
  slot.picture = skin_.image_for(kind, state_healthy);
  // The new entry is already in the map when its size is read, so the first kind gets p0 and the
  // second p1, whatever their numbers. Drawing follows the map's order by kind instead.
  const std::string path = key_ + "/p" + std::to_string(slots_.size() - 1);
  slot.holder.reset(new PointRectPropHolder(path, *this, slot.position));
  refresh_hint_(slot);
}

void GatheredVindelsControl::add_gathered(int32_t kind, int32_t n) {
  const auto found = slots_.find(kind);
  if (found == slots_.end() || found->second->open) return;
  Slot& slot = *found->second;
  request_redraw();
  // Summed in 64 bits and clamped, since a 32-bit sum past the maximum would be undefined
  // behaviour. n may be negative, and draw_slot_fill() shows a count below zero as empty.
  const int64_t count = static_cast<int64_t>(slot.count) + n;
  slot.count = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(count, std::numeric_limits<int32_t>::min()),
                                                      std::numeric_limits<int32_t>::max()));
  // The count may overshoot: 8 plus 4 with a limit of 10 opens the slot at 12, and
  // gathered_count() then reports 10. Opening comes before the hint is refreshed, so the refresh
  // removes the hint.
  if (slot.count >= limit_) open_(slot);
  refresh_hint_(slot);
}

void GatheredVindelsControl::complete_kind(int32_t kind) {
  if (!slots_.count(kind)) add_kind(kind);
  Slot& slot = *slots_[kind];
  slot.count = limit_;
  // A second completion would count the kind twice and report the panel complete too soon.
  if (!slot.open) open_(slot);
  // The animation runs backwards, so time 0 is its end, the fully open look.
  slot.open->set_time(0.0f);
  refresh_hint_(slot);
}

// Completing the slot counts it in complete_, so all_complete() does not wait for a kind nobody
// can gather: with three slots, one of them unused, opening the other two is enough.
void GatheredVindelsControl::add_unused_kind(int32_t kind) {
  add_kind(kind);
  complete_kind(kind);
  slots_[kind]->unused = true;
  request_redraw();
}

// Must run once per slot, because it raises complete_ each time; both callers check that open is
// still null.
void GatheredVindelsControl::open_(Slot& slot) {
  ++complete_;
  slot.open.reset(new kite::AnimationSpot);
  kite::load_animation_spot(*slot.open, key_ + "/open_anim");
  slot.open->play();
  // Keeps the last frame on the screen after the animation ends, as draw() shows nothing else for
  // an open slot.
  slot.open->set_hidden_when_stopped(false);
  slot.open->direction = kite::AnimationSpot::kBackward;
  // Playing backwards has to begin at the far end, and the length is known only after the
  // animation has been loaded.
  slot.open->set_time(slot.open->play_time());
  slot.open->set_position(slot.position);
}

// Builds a new area with the current counts and lets it replace the old one, so it has to be
// called after the count or open has changed. The area covers the empty slot's image, not the
// smaller picture.
void GatheredVindelsControl::refresh_hint_(Slot& slot) {
  if (slot.open) {
    slot.hint_area.reset();
    return;
  }
  boost::shared_ptr<kite::Control> area(new kite::Control(this, std::string()));
  area->set_position(slot.position);
  area->set_size(image_size(back_));
  TextSubstitutions counts;
  counts.set_int("%gathered%", slot.count);
  counts.set_int("%max%", limit_);
  area->set_tooltip(make_picture_hint(
      slot.picture, kHintPictureScale, kite::Skin::instance()->format_text("root/tooltips/@gather_vindels_hint", counts)));
  slot.hint_area = area;
}

// A panel without slots counts as complete, since 0 is not less than 0.
bool GatheredVindelsControl::all_complete() const { return complete_ >= static_cast<int32_t>(slots_.size()); }

bool GatheredVindelsControl::is_kind_complete(int32_t kind) const {
  const Slot* slot = find_(kind);
  return !slot || slot->open;
}

int32_t GatheredVindelsControl::gathered_count(int32_t kind) const {
  const Slot* slot = find_(kind);
  return !slot || slot->open ? limit_ : slot->count;
}

// out is left untouched when the kind has no slot, so the result must be checked first. Adding
// position() turns the point into a screen point.
bool GatheredVindelsControl::kind_target_point(int32_t kind, ScreenPoint& out) const {
  const Slot* slot = find_(kind);
  if (!slot) return false;
  const math::Point2<int> centre = slot_centre(slot->position, fill_);
  out = {centre.x, centre.y};
  return true;
}

void GatheredVindelsControl::update_animations(float dt) {
  bool changed = false;
  for (auto& entry : slots_) {
    kite::AnimationSpot* open = entry.second->open.get();
    // The |= evaluates its right side even when changed is already true, so each playing animation
    // advances; a short-circuiting || would hold back the ones after the first change.
    if (open && open->is_playing()) changed |= open->update(dt);
  }
  if (changed) request_redraw();
}

ScreenPoint GatheredVindelsControl::position() const {
  const math::Point2<int> at = absolute_position();
  return {at.x, at.y};
}

ScreenSize GatheredVindelsControl::piece_size() const { return {picture_size_.width, picture_size_.height}; }

// The panel owns the area and replaces it at the next refresh of the slot, so the pointer should
// not be kept across a change of the count.
kite::Control* GatheredVindelsControl::hint_area(int32_t kind) const {
  const Slot* slot = find_(kind);
  return slot ? slot->hint_area.get() : nullptr;
}

kite::AnimationSpot* GatheredVindelsControl::open_animation(int32_t kind) const {
  const Slot* slot = find_(kind);
  return slot ? slot->open.get() : nullptr;
}

void GatheredVindelsControl::draw(Kite::Graphics* g) {
  if (tray_ && !slots_.empty()) g->DrawImage(tray_, 0, 0);
  for (const auto& entry : slots_) {
    const Slot& slot = *entry.second;
    // Nothing to gather there: it must not look like a kind gathered.
    if (slot.unused) {
      g->DrawImage(gag_ ? gag_ : back_, slot.position.x, slot.position.y);
      continue;
    }
    if (slot.open) {
      slot.open->draw_spot(g);
      continue;
    }
    // The kind still to gather stands in an empty slot that the fill rises in.
    g->DrawImage(back_, slot.position.x, slot.position.y);
    // The fill is drawn after the picture, so it rises over it.
    draw_slot_picture(g, slot.picture, slot.position, image_size(fill_), picture_size_);
    draw_slot_fill(g, fill_, slot.position, slot.count, limit_);
  }
}

}  // namespace vindels
}  // namespace dravo
