#pragma once
// Factory references of streams with header: a name already named is its int32 id; a new one
// is the int32 0, the int32 name length and the name.
#include "dravo/Registry.h"

namespace dravo {
namespace io {

class Registry2 : public BasicRegistry {
 public:
  bool write_factory(OStream& out, const std::string& name) override;
  AbstractFactory* read_factory(IStream& in, bool report_missing) override;
};

}  // namespace io
}  // namespace dravo
