#pragma once
// The saves the program makes as it closes, for the one end that cannot unwind to them: a lost
// display ends the program from inside the windowing library, where nothing may return. Whoever
// holds something worth keeping holds its save here for as long as it could make it: a
// ClosingSave member, declared last so that it lets go first, and let go of first thing in the
// holder's destructor, which makes the save itself (a display lost while the holder is taken
// apart then neither saves from what is half gone nor starts the save again inside itself).
// RunClosingSaves makes the saves still held, newest first, in the order the holders'
// destructors would have made them.
//
//   plat::ClosingSave closing_save_{[this] { save(); }};
#include <cstdint>
#include <functional>

namespace plat {

class ClosingSave {
 public:
  ClosingSave() = default;
  explicit ClosingSave(std::function<void()> save) { Hold(std::move(save)); }
  ~ClosingSave() { Release(); }
  ClosingSave(const ClosingSave&) = delete;
  ClosingSave& operator=(const ClosingSave&) = delete;

  // Holds `save` as the newest closing save, in place of the one this object held before.
  void Hold(std::function<void()> save);
  void Release();

 private:
  uint64_t id_ = 0;
};

// Makes every save still held, newest first, each once: a save that throws is passed over and
// the others are still made. The saves are let go of before they run.
void RunClosingSaves();

}  // namespace plat
