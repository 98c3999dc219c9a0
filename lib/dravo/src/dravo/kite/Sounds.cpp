#include "dravo/kite/Sounds.h"

namespace dravo {
namespace kite {

int32_t play_sound(const std::string& name, bool loop) { return 0; }

}  // namespace kite
}  // namespace dravo
