#pragma once
// The replaceable memory allocator. The current allocator is the default one (over the global
// allocation function) until another is made current; an allocator made current brings the
// one before it back when it is destroyed.
#include <cstddef>

namespace dravo {

class Allocator {
 public:
  // The new allocator's previous one is the allocator current at this moment.
  Allocator();
  virtual ~Allocator();
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;

  // Null when no memory is available.
  virtual void* try_allocate(size_t size);
  virtual void free(void* pointer);

  // The current allocator, building the default one at first use.
  static Allocator& instance();
  // Makes the allocator current and returns it.
  static Allocator& instance(Allocator& allocator);

  // The current allocator's memory; a failure is reported and thrown as dravo::Exception
  // "Allocator: Memory allocation failed.".
  static void* allocate(size_t size);
  static void release(void* pointer);

 private:
  Allocator* previous_;
};

}  // namespace dravo
