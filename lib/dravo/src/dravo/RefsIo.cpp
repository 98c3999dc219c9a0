/*
 * Helpers of the reference templates that need no type parameter, mainly for cleaning up after
 * failed reads.
 */
#include "dravo/RefsIo.h"

#include "dravo/IoChannels.h"
#include "dravo/StreamLog.h"

namespace dravo {
namespace io {
namespace detail {

// The static's address is the identity; its value is never read.
const void* refs_block_kind() {
  static const char kind = 0;
  return &kind;
}

void drop_unowned(IStream& in, Object* object, bool fresh) {
  if (object && fresh && in.registry() && !in.registry()->owner_of(object)) delete object;
}

void refuse_reference(IStream& in, Object* object, bool fresh, const char* text) {
  // Comes first, while the registry can still tell whether the object has an owner.
  drop_unowned(in, object, fresh);
  log_line(error_channel(), text);
  in.set_state(Stream::fail_bit);
}

std::string factory_name_of(const Object* object) {
  return object ? AbstractFactory::name_of(typeid(*object)) : std::string();
}

}  // namespace detail

}  // namespace io
}  // namespace dravo
