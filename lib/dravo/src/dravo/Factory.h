#pragma once
// The factory of a saveable class T. Registration is explicit: the program's registration
// code builds one factory per class with the name its files carry, for example
//
//   static dravo::Factory<GameHolder> holder_factory("class dravo::vindels::GameHolder");
#include <new>
#include <type_traits>

#include "dravo/AbstractFactory.h"
#include "dravo/Object.h"

namespace dravo {

template <class T, int Flags = 3>
class Factory : public AbstractFactory {
  static_assert(std::is_base_of<io::Object, T>::value, "a factory makes saveable objects");
  static_assert(Flags == 3, "factories both create and copy");

 public:
  explicit Factory(const char* name) { register_as(name, &typeid(T)); }

  void* allocate() override { return ::operator new(sizeof(T)); }
  void destroy(void* object) override { delete static_cast<io::Object*>(object); }
  void* create_obj() override { return static_cast<io::Object*>(new T()); }
  void uninitialized_copy(void* storage, const void* source) override {
    if (!storage) return;
    new (storage) T(*static_cast<const T*>(static_cast<const io::Object*>(source)));
  }
};

}  // namespace dravo
