#pragma once
// The application's resource manager: the framework's, with the one-resource-at-a-time loading
// of a group counted, so that a loading screen can show its progress.
#include <cstdint>
#include <string>

#include "framework/app/ResourceManager.h"

namespace dravo {
namespace kite {

class ResourceManager : public Kite::ResourceManager {
 public:
  // Starts loading the group one resource at a time; the counts start again.
  void start_group(const std::string& group);
  // Loads the next resource: true when one was loaded, false when none is left (the group is
  // then loaded). A resource that fails throws std::runtime_error "Can't load resources".
  bool load_next();
  int32_t loaded_count() const { return loaded_; }
  int32_t total_count() const { return total_; }

 private:
  std::string group_;
  int32_t loaded_ = 0;
  int32_t total_ = 0;
};

}  // namespace kite
}  // namespace dravo
