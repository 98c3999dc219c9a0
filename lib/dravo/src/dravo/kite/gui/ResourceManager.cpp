/*
 * Starts a group's load and then steps through it, keeping the counts that a progress display
 * reads.
 */
#include "dravo/kite/gui/ResourceManager.h"

#include <stdexcept>

#include "dravo/Throw.h"

namespace dravo {
namespace kite {

void ResourceManager::start_group(const std::string& group) {
  StartGroupLoad(group);
  group_ = group;
  loaded_ = 0;
  total_ = CountGroupResources(group);
}

bool ResourceManager::load_next() {
  if (LoadNextResource()) {
    ++loaded_;
    return true;
  }
  if (HadError()) {
    throw_with_location<std::runtime_error>(SourceLocation{__FILE__, 36, "dravo::kite::ResourceManager::load_next"},
                                            "Can't load resources");
  }
  // Reached only when nothing was loaded and no error was reported, so a failed group is not
  // marked loaded.
  MarkGroupLoaded(group_);
  return false;
}

}  // namespace kite
}  // namespace dravo
