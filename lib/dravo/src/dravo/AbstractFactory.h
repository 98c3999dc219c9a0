#pragma once
// Factories make, copy and delete the objects of one class and are known by a name, which the
// object streams write so that a reader finds the factory again. Registered factories live in
// one process-wide map; registering is an explicit call (a `dravo::Factory` built by the
// program's registration code), and a factory leaves the map when it is destroyed, so a
// factory that is registered for a scope (as in tests) is gone again after it.
//
// The names written to files are given explicitly by each registration, in the form
// "class dravo::vindels::GameHolder", and never derived from the compiler's type names.
#include <string>
#include <typeinfo>

namespace dravo {

class AbstractFactory {
 public:
  AbstractFactory() = default;
  AbstractFactory(const AbstractFactory&) = delete;
  AbstractFactory& operator=(const AbstractFactory&) = delete;
  // Leaves the map: the factory registered before it under the same name is found again.
  virtual ~AbstractFactory();

  // Raw storage for one object of the class.
  virtual void* allocate() = 0;
  // Deletes an object the factory made (the address create_obj returned); null is ignored.
  virtual void destroy(void* object) = 0;
  // A new default-constructed object. Factories of saveable classes return the address of
  // the object's `dravo::io::Object` part.
  virtual void* create_obj() = 0;
  // Copy-constructs the source into storage got from allocate; null storage is ignored.
  virtual void uninitialized_copy(void* storage, const void* source) = 0;

  // For data factories: the exact number of bytes a stored block must have to be read into
  // create_obj's storage; -1 for factories that make objects, not data.
  virtual int data_size() const { return -1; }
  // What the factory makes, as an identity the streams keep with every tag they read, so that
  // a tag cannot come back as something else. Factories that make the same kind of thing
  // under different instances share one.
  virtual const void* kind() const { return this; }

  // Empty for a factory that is not registered.
  const std::string& name() const { return name_; }

  // Enters the factory under the name; the factory already there is hidden until this one
  // goes. With a type, the name is also what `name_of` answers for objects of that type.
  void register_as(const std::string& name, const std::type_info* type = nullptr);

  // The registered factory, or the one under the shortened name (alias_factory_name).
  static AbstractFactory* find(const std::string& name);
  static AbstractFactory* find(const char* name);
  // The name registered for objects whose dynamic type is `type`; empty when there is none.
  static std::string name_of(const std::type_info& type);

 private:
  std::string name_;
  const std::type_info* type_ = nullptr;
};

// Shortens the namespace words of names written by older builds ("windows::" to "win::",
// "graphics::" to "g::", "mathematics::" to "math::", "scene_graph::" to "sg::",
// "direct3d::" to "d3d::"); true when anything was shortened.
bool alias_factory_name(std::string& name);

// Throws a dravo::FactoryExc carrying the text, by the throw protocol.
[[noreturn]] void throw_factory_exception(const char* text);

}  // namespace dravo
