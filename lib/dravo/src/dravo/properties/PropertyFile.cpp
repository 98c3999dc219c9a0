#include "dravo/properties/PropertyManager.h"

namespace dravo {
namespace properties {

void PropertyManager::load(const std::string& path) {}
void PropertyManager::save(const std::string& path) {}

}  // namespace properties
}  // namespace dravo
