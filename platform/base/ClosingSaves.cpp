#include "platform/base/ClosingSaves.h"

#include <mutex>
#include <utility>
#include <vector>

namespace plat {
namespace {

struct Held {
  uint64_t id;
  std::function<void()> save;
};

struct Saves {
  std::mutex lock;
  std::vector<Held> held;  // oldest first
  uint64_t last_id = 0;
};

Saves& TheSaves() {
  static Saves* saves = new Saves;  // never destroyed: the saves run at the very end
  return *saves;
}

}  // namespace

void ClosingSave::Hold(std::function<void()> save) {
  Release();
  Saves& s = TheSaves();
  std::lock_guard<std::mutex> lock(s.lock);
  id_ = ++s.last_id;
  s.held.push_back(Held{id_, std::move(save)});
}

void ClosingSave::Release() {
  if (id_ == 0) return;
  Saves& s = TheSaves();
  std::lock_guard<std::mutex> lock(s.lock);
  for (auto it = s.held.begin(); it != s.held.end(); ++it) {
    if (it->id != id_) continue;
    s.held.erase(it);
    break;
  }
  id_ = 0;
}

void RunClosingSaves() {
  std::vector<Held> held;
  {
    Saves& s = TheSaves();
    std::lock_guard<std::mutex> lock(s.lock);
    held.swap(s.held);
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    try {
      if (it->save) it->save();
    } catch (...) {
      // The program is ending: what the other saves keep is worth more than this one's reason.
    }
  }
}

}  // namespace plat
