/*
 * Keeps a rectangle as two text properties and converts between them and the point and size types.
 * Nothing is cached in the holder: getters read the properties each time, and the setters and
 * edit_position all pass through write_pair_. Construction looks up both properties before
 * registering with the overlay, if there is one, and destruction takes the holder off again.
 */
#include "dravo/kite/RectanglePropertyHolder.h"

#include "dravo/kite/KiteVisualHoldersManager.h"
#include "dravo/properties/Property.h"

namespace dravo {
namespace kite {
namespace {

const char kPosition[] = "position";
const char kDimensions[] = "dimensions";
const IntPair kDefaultPosition(0, 0);
const IntPair kDefaultDimensions(50, 50);

}  // namespace

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path)
    : RectanglePropertyHolder(path, math::Point2<int>(kDefaultPosition.first, kDefaultPosition.second),
                              math::Dimensions2<int>(kDefaultDimensions.first, kDefaultDimensions.second)) {}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions)
    : KitePropertyHolder(path) {
  (void)get_int_pair(kPosition, IntPair(position.x, position.y));
  (void)get_int_pair(kDimensions, IntPair(dimensions.width, dimensions.height));
  // Registered last, so both properties have been looked up with their starting values before the
  // overlay learns of the holder.
  if (KiteVisualHoldersManager* overlay = KiteVisualHoldersManager::current()) overlay->register_holder(this);
}

RectanglePropertyHolder::~RectanglePropertyHolder() {
  // The overlay is asked for again, not remembered from construction, since it may have gone or
  // appeared in between. Any derived part is already destroyed here, so a virtual call on the
  // holder would run this class's version.
  if (KiteVisualHoldersManager* overlay = KiteVisualHoldersManager::current()) overlay->unregister_holder(this);
}

math::Point2<int> RectanglePropertyHolder::position() { return stored_position(); }

math::Point2<int> RectanglePropertyHolder::stored_position() {
  const IntPair p = get_int_pair(kPosition, kDefaultPosition);
  return math::Point2<int>(p.first, p.second);
}

math::Dimensions2<int> RectanglePropertyHolder::dimensions() {
  const IntPair d = get_int_pair(kDimensions, kDefaultDimensions);
  return math::Dimensions2<int>(d.first, d.second);
}

void RectanglePropertyHolder::set_position(const math::Point2<int>& position) {
  write_pair_(kPosition, IntPair(position.x, position.y));
}

void RectanglePropertyHolder::set_dimensions(const math::Dimensions2<int>& dimensions) {
  write_pair_(kDimensions, IntPair(dimensions.width, dimensions.height));
}

// Writes the value stored_position reads, not the one an overriding position() answers, so a
// caller with a screen position must convert it first for a holder placed within a parent.
void RectanglePropertyHolder::edit_position(const math::Point2<int>& position) {
  write_pair_(kPosition, IntPair(position.x, position.y), true);
}

// The flag picks the kind of write: edit_position passes true and ends in set_value, the two
// setters leave it false and end in set_derived_value.
void RectanglePropertyHolder::write_pair_(const char* name, const IntPair& pair, bool by_hand) {
  const std::string text = pair_text(pair);
  const boost::shared_ptr<properties::Property> property = find_property(name, text);
  if (!property) return;
  if (by_hand) {
    property->set_value(text);
  } else {
    property->set_derived_value(text);
  }
}

}  // namespace kite
}  // namespace dravo
