#pragma once
// The gather and shoot levels' panel of vindels to collect: one slot per kind, each an empty
// slot ("<key>/back") with the kind's healthy picture (at the live "vindels_dim" size) centred
// on the fill rectangle and a fill rising from the bottom as vindels are gathered; a kind that
// reaches the limit plays its open animation ("<key>/open_anim", backwards) once and from then
// on shows only that, while the others carry a hint with their picture and counts. A kind the
// level does not ask for has an unused slot: complete from the start, under the plain cover.
//
// Slots are numbered in the order their kinds are added; slot i stands at the live "position"
// of "<key>/p" + i, in the tray "<key>/tray" when the skin has one. Live properties of the
// key: "position", "dimensions", "vindels_dim". The cell skin is borrowed and outlives the
// panel. Throws the skin's error when "<key>/back" or "<key>/fill" is missing.
//
//   GatheredVindelsControl panel("root/gathered_vindels_control", skin);
//   panel.set_limit(10);
//   panel.add_kind(3);
//   panel.add_gathered(3, 4);
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "game/rules/GatheredPanel.h"
#include "game/view/GatherSlots.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class AnimationSpot;
class PropertyControlHolder;
}  // namespace kite

namespace vindels {

class CellSkin;

class GatheredVindelsControl : public kite::Control, public GatheredPanel {
 public:
  using PointRectPropHolder = vindels::PointRectPropHolder;

  GatheredVindelsControl(const std::string& key, const CellSkin& skin);
  ~GatheredVindelsControl() override;

  // Set right after construction, before the kinds.
  void set_limit(int32_t limit) override;
  int32_t limit() const override { return limit_; }
  // A slot at count 0 (an existing one starts again at 0), numbered after the slots before it.
  void add_kind(int32_t kind) override;
  // Nothing for a complete kind or one without a slot; at the limit the kind opens.
  void add_gathered(int32_t kind, int32_t n) override;
  // Adds the kind when it has no slot; shows it open at once, without playing.
  void complete_kind(int32_t kind) override;
  // A complete slot that shows the plain cover ("<key>/gag"; the empty slot without one).
  void add_unused_kind(int32_t kind) override;
  // Every slot has opened.
  bool all_complete() const override;
  // True also for a kind without a slot.
  bool is_kind_complete(int32_t kind) const override;
  // The limit for a complete kind or one without a slot.
  int32_t gathered_count(int32_t kind) const override;
  // The centre of the kind's fill rectangle, in the panel's coordinates.
  bool kind_target_point(int32_t kind, ScreenPoint& out) const override;
  // Plays the open animations on.
  void update_animations(float dt) override;
  // Absolute.
  ScreenPoint position() const override;
  ScreenSize piece_size() const override;

  // The slot's hint area (null once the kind is complete or without a slot) and its open
  // animation (null until it opens).
  kite::Control* hint_area(int32_t kind) const;
  kite::AnimationSpot* open_animation(int32_t kind) const;

  void draw(Kite::Graphics* g) override;

 private:
  struct Slot;

  void open_(Slot& slot);
  void refresh_hint_(Slot& slot);
  const Slot* find_(int32_t kind) const;

  std::string key_;
  const CellSkin& skin_;
  std::map<int32_t, std::unique_ptr<Slot>> slots_;
  int32_t limit_ = 0;
  int32_t complete_ = 0;
  math::Dimensions2<int> picture_size_;
  Kite::Image* back_;
  Kite::Image* fill_;
  Kite::Image* tray_;
  Kite::Image* gag_;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
