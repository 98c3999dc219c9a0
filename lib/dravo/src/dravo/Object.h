#pragma once
// The base of every class whose objects are written to object streams as objects. Each class
// writes and reads its own body, in an order of its own, through the stream's primitives.

namespace dravo {
namespace io {

class OStream;
class IStream;

class Object {
 public:
  virtual void save(OStream& out) const = 0;
  virtual void load(IStream& in) = 0;
  virtual ~Object() = default;
};

}  // namespace io
}  // namespace dravo
