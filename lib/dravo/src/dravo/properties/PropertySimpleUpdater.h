#pragma once
// A value updater that only says "changed": it calls its stored callable whatever the new text
// is. Owners use it to drop something built from several properties, to rebuild it on next use.
#include <boost/function.hpp>
#include <string>

#include "dravo/properties/ValueUpdater.h"

namespace dravo {
namespace properties {

class PropertySimpleUpdater : public PropertyValueUpdaterBase {
 public:
  // Keeps a copy of the callable; an empty one makes the updater do nothing.
  explicit PropertySimpleUpdater(boost::function<void()> changed) : changed_(std::move(changed)) {}
  void update(const std::string&) override {
    if (changed_) changed_();
  }

 private:
  boost::function<void()> changed_;
};

}  // namespace properties
}  // namespace dravo
