#pragma once
// One copy of the program per user: the first takes a lock in the user's runtime
// folder; a later copy finds it taken, says so on stderr, sends the running copy's window a
// notice that brings it forward (HandleSecondInstance) and ends with 0.
namespace Kite {

class KiteAppBase;

// Takes the lock, once: the application's Initialize calls it before any file of the user's
// is read or written, and an application that touches files before that calls it first. A
// second copy never returns from here.
void CheckSingleInstance(KiteAppBase& app);

}  // namespace Kite
