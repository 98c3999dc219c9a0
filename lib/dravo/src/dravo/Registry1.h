#pragma once
// Factory references of legacy streams (without header): a new name is the int32 name length
// and the name; a name already named is the int32 0 and the int32 id.
#include "dravo/Registry.h"

namespace dravo {
namespace io {

class Registry1 : public BasicRegistry {
 public:
  bool write_factory(OStream& out, const std::string& name) override;
  AbstractFactory* read_factory(IStream& in, bool report_missing) override;
};

}  // namespace io
}  // namespace dravo
