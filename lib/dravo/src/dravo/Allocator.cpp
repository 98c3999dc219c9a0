/*
 * Routes static allocation and release through one current allocator held in an atomic pointer.
 * Replacements nest like a stack, so they are to be destroyed in the reverse order of being made
 * current. Memory goes back to whichever allocator is current at release, which must therefore be
 * able to free it.
 */
#include "dravo/Allocator.h"

#include <atomic>
#include <new>

#include "dravo/Exception.h"
#include "dravo/Throw.h"

namespace dravo {
namespace {

std::atomic<Allocator*> g_current{nullptr};

}  // namespace

void* Allocator::allocate(size_t size) {
  void* memory = instance().try_allocate(size);
  if (memory) return memory;
  // The location is the allocator's own, as its reports have always named it.
  static const SourceLocation location{__FILE__, 25, "dravo::Allocator::allocate"};
  throw_reported<Exception>(location, "Allocator: Memory allocation failed.");
}

Allocator::Allocator() : previous_(g_current.load()) {}

Allocator::~Allocator() {
  if (previous_) g_current.store(previous_);
}

// The nothrow form returns null on failure, which allocate turns into the reported exception.
void* Allocator::try_allocate(size_t size) { return ::operator new(size, std::nothrow); }

void Allocator::free(void* pointer) { ::operator delete(pointer); }

Allocator& Allocator::instance() {
  Allocator* current = g_current.load();
  if (current) return *current;
  static Allocator* fallback = new Allocator;  // never destroyed: memory is freed during exit
  Allocator* expected = nullptr;
  // If another thread has installed an allocator meanwhile, the exchange fails and that one stays,
  // hence the fresh load below.
  g_current.compare_exchange_strong(expected, fallback);
  return *g_current.load();
}

Allocator& Allocator::instance(Allocator& allocator) {
  g_current.store(&allocator);
  return allocator;
}

void Allocator::release(void* pointer) { instance().free(pointer); }

}  // namespace dravo
