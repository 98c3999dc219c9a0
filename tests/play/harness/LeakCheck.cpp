/*
 * Settles at build time whether a leak sanitizer is in the build, and ends the process to suit.
 */
#include "LeakCheck.h"

#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PLAY_LEAK_SANITIZER 1
#endif
#endif
#if !defined(PLAY_LEAK_SANITIZER) && defined(__SANITIZE_ADDRESS__)
#define PLAY_LEAK_SANITIZER 1
#endif

namespace play {

#ifdef PLAY_LEAK_SANITIZER
bool leaks_checked() { return true; }
#else
bool leaks_checked() { return false; }
#endif

void end_child(int code) {
  // _Exit need not flush stdio, so messages still buffered could be lost.
  std::fflush(stdout);
  std::fflush(stderr);
  if (leaks_checked()) std::exit(code);
  std::_Exit(code);
}

}  // namespace play
