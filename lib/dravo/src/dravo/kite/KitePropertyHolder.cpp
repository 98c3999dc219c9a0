/*
 * Passes each default to the core holder as text and parses the text that comes back, so a stored
 * property wins over the default.
 */
#include "dravo/kite/KitePropertyHolder.h"

#include "dravo/properties/Properties.h"

namespace dravo {
namespace kite {

boost::shared_ptr<KitePropertyHolder> KitePropertyHolder::make_linked_holder(const std::string& name,
                                                                             const std::string& default_path) {
  if (!set()) return boost::shared_ptr<KitePropertyHolder>();
  const SetPtr linked = get_linked_set(name, default_path);
  if (!linked) return boost::shared_ptr<KitePropertyHolder>();
  // The new holder is bound by the linked set's path, which its constructor hands to the base
  // class.
  return boost::shared_ptr<KitePropertyHolder>(new KitePropertyHolder(linked->path()));
}

IntPair KitePropertyHolder::get_int_pair(const std::string& name, const IntPair& default_pair,
                                         const UpdaterPtr& updater) {
  if (!set()) return default_pair;
  // A missing property sends the default through both conversions, so they must agree: (50, 50)
  // goes out as "50; 50" and is parsed back.
  return pair_from_text(get_string(name, pair_text(default_pair), updater));
}

Kite::Color KitePropertyHolder::get_color(const std::string& name, const Kite::Color& default_color,
                                          const UpdaterPtr& updater) {
  if (!set()) return default_color;
  return color_from_text(get_string(name, color_text(default_color), updater));
}

}  // namespace kite
}  // namespace dravo
