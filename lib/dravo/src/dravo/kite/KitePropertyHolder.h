#pragma once
// The GUI layer's property holder: the core holder bound to the set of a path, reading pairs
// ("x; y") and colours ("r; g; b; a") as well as texts and numbers. A missing property is
// created with the default written in its text form; an updater given is bound to the
// property and applied at once with its current text.
//
//   KitePropertyHolder holder("root/main_menu");
//   const IntPair size = holder.get_int_pair("dimensions", IntPair(50, 50));
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/kite/PropertyTexts.h"
#include "dravo/properties/PropertyHolder.h"

namespace dravo {
namespace kite {

class KitePropertyHolder : public properties::PropertyHolder {
 public:
  explicit KitePropertyHolder(const std::string& path) : properties::PropertyHolder(path) {}

  // A holder of the set named by the property's text (the property is created with the default
  // path and the set is created when missing); empty when this holder has no set.
  boost::shared_ptr<KitePropertyHolder> make_linked_holder(const std::string& name, const std::string& default_path);

  // Without a set, the default; otherwise the property's text read as a pair, (0, 0) when it
  // does not hold exactly two numbers.
  IntPair get_int_pair(const std::string& name, const IntPair& default_pair, const UpdaterPtr& updater = UpdaterPtr());
  // Without a set, the default; otherwise the property's text read as a colour, opaque black
  // when it holds neither three nor four numbers.
  Kite::Color get_color(const std::string& name, const Kite::Color& default_color,
                        const UpdaterPtr& updater = UpdaterPtr());
};

}  // namespace kite
}  // namespace dravo
