// A library whose constructor keeps the dynamic loader's lock for as long as its process
// lives (dlopen runs constructors under that lock): it says it got there with one byte on the
// descriptor KITE_LOADER_HELD_FD names, then waits for good.
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void HoldLoaderLock() {
  const char* fd = std::getenv("KITE_LOADER_HELD_FD");
  if (!fd) return;
  const char byte = 1;
  if (write(std::atoi(fd), &byte, 1) != 1) return;
  for (;;) pause();
}

}  // namespace
