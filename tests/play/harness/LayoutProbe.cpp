#include "LayoutProbe.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

#include "Driver.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Control.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "platform/audio/AudioOutput.h"

namespace play {
namespace {

bool forked = false;

// Updates a press may wait for the GUI layer's step that dispatches it.
constexpr int kDispatchWait = 40;
// A fork that hangs is ended after this many seconds.
constexpr unsigned kForkSeconds = 120;

// Sits under every other control, so that the GUI layer offers it presses and releases last,
// when the control that took them (if any) is known, and what they set going has been done.
// What took a press is told at once, while the event is dispatched: a control that closed its
// screen is gone by the next update. One made to sit over every control is offered them first,
// before any control has done anything with them.
class PressObserver : public dravo::kite::Control {
 public:
  using Seen = std::function<void(dravo::kite::Control* handler)>;
  using Released = std::function<void()>;

  PressObserver(Kite::WidgetManager& widgets, Seen seen, Released released, bool under_all = true)
      : widgets_(widgets), seen_(std::move(seen)), released_(std::move(released)) {
    widgets_.AddWidget(&widget());
    if (under_all) widgets_.BringToBack(&widget());
  }
  ~PressObserver() override { widgets_.RemoveWidget(&widget()); }

  dravo::kite::EventResult wants(dravo::kite::events::Event& event) override {
    return dynamic_cast<dravo::kite::SelectPressEvent*>(&event) || dynamic_cast<dravo::kite::SelectReleaseEvent*>(&event);
  }
  dravo::kite::EventResult handle(dravo::kite::events::Event& event) override {
    if (dynamic_cast<dravo::kite::SelectPressEvent*>(&event)) {
      seen_(event.handler());
    } else {
      ++releases;
      released_();
    }
    return false;
  }

  int releases = 0;

 private:
  Kite::WidgetManager& widgets_;
  Seen seen_;
  Released released_;
};

// The visible widgets of the tree and their boxes: what a press may change under the presses
// after it (a balloon it closed, a panel it opened).
std::vector<std::pair<const Kite::Widget*, Kite::Rect>> tree_of(Kite::WidgetContainer& container) {
  std::vector<std::pair<const Kite::Widget*, Kite::Rect>> out;
  for (Kite::Widget* child : container.mWidgets) {
    if (!child->mVisible) continue;
    const Kite::Point at = child->GetAbsPos();
    out.emplace_back(child, Kite::Rect(at.mX, at.mY, child->mWidth, child->mHeight));
    for (const auto& below : tree_of(*child)) out.push_back(below);
  }
  return out;
}

// Whether the control is one of the widget tree's now (its pointer may outlive it).
bool in_tree(Kite::WidgetContainer& container, const dravo::kite::Control* control) {
  for (Kite::Widget* child : container.mWidgets)
    if (dravo::kite::Control::from_widget(child) == control || in_tree(*child, control)) return true;
  return false;
}

// Presses the points from `first` on, all in one go: each a move there, a press, a move to its
// release point and a release, which the GUI layer takes in order at its next step. What took
// each press is noted as it is dispatched; the widget of the framework's own input that a press
// goes down on is found by the framework's hit test, as the press finds it. Once a press (or its
// release) has changed the widget tree (or the screen, which has the GUI layer drop the input
// after it), the presses after it are left for the next fork. Writes what each press found and ends the fork.
// It keeps copies: what it was made from goes when the fork leaves the check.
class PressRun : public ForkWork {
 public:
  PressRun(Driver& driver, const Layout& layout, const std::vector<Press>& presses, size_t first, std::string results)
      : layout_(layout), presses_(presses), first_(first), results_(std::move(results)),
        widgets_(*driver.app().mWidgetManager),
        observer_(new PressObserver(
            widgets_, [this](dravo::kite::Control* handler) { note(handler); }, [this] { check_tree(); })) {}

  void update(Driver& d) override {
    if (!pushed_) {
      push(d);
      return;
    }
    const auto& stack = d.app().screens().stack();
    const bool changed = changed_ || !d.app().screens().commands_empty() || stack.empty() || stack.back() != top_;
    const size_t count = presses_.size() - first_;
    ++waited_;
    if (!changed && static_cast<size_t>(observer_->releases) < count && waited_ < kDispatchWait) return;
    finish();
  }

 private:
  void push(Driver& d) {
    // The tree as each press finds it, before a control that takes it changes it.
    first_sight_.reset(new PressObserver(
        widgets_, [this](dravo::kite::Control*) { tree_ = tree_of(widgets_); }, [] {}, false));
    for (size_t i = first_; i < presses_.size(); ++i) {
      Press& p = presses_[i];
      p.down = framework_down(p.x, p.y);
      d.input().move_to(p.x, p.y);
      d.input().button_down();
      d.input().move_to(p.release_x, p.release_y);
      d.input().button_up();
    }
    pushed_ = true;
    const auto& stack = d.app().screens().stack();
    top_ = stack.empty() ? nullptr : stack.back();
  }

  // The framework's own input widget that a press at the point goes down on; -1 for none.
  int framework_down(int x, int y) const {
    Kite::Widget* down = widgets_.GetWidgetAt(x, y);
    if (!down || dravo::kite::Control::from_widget(down)) return -1;
    const int item = layout_.find(down);
    return item >= 0 && layout_.items[static_cast<size_t>(item)].takes == Takes::widget ? item : -1;
  }

  // The handler is compared as a pointer first: it may have gone with what it closed.
  void note(dravo::kite::Control* handler) {
    const size_t index = first_ + static_cast<size_t>(presses_seen_++);
    if (changed_ || index >= presses_.size()) return;
    record(presses_[index], handler);
    // A control that took the press may have changed the tree already (closed a balloon).
    check_tree();
  }

  void record(Press& press, dravo::kite::Control* handler) {
    press.pressed = press.seen = true;
    press.answer = -1;
    press.other.clear();
    if (!handler) return;
    const int item = layout_.find_control(handler);
    press.answer = item >= 0 && layout_.items[static_cast<size_t>(item)].takes == Takes::root ? -1 : item;
    if (item < 0 && in_tree(widgets_, handler) && !dynamic_cast<dravo::kite::ScreenControl*>(handler)) {
      press.answer = -2;
      press.other = handler->name().empty() ? "a control not on the screen: " + control_class(*handler) : handler->name();
    }
  }

  void check_tree() {
    if (!changed_ && tree_of(widgets_) != tree_) changed_ = true;
  }

  [[noreturn]] void finish() {
    std::ofstream out(results_);
    out << "updates " << waited_ << '\n';
    for (size_t i = first_; i < presses_.size(); ++i) {
      const Press& p = presses_[i];
      if (p.pressed) out << i << ' ' << p.seen << ' ' << p.answer << ' ' << p.down << ' ' << p.other << '\n';
    }
    out.close();
    std::fflush(nullptr);
    _exit(0);
  }

  const Layout layout_;
  std::vector<Press> presses_;
  size_t first_;
  std::string results_;
  Kite::WidgetManager& widgets_;
  std::unique_ptr<PressObserver> observer_;
  std::unique_ptr<PressObserver> first_sight_;
  std::vector<std::pair<const Kite::Widget*, Kite::Rect>> tree_;
  bool pushed_ = false;
  bool changed_ = false;
  const void* top_ = nullptr;
  int presses_seen_ = 0;
  int waited_ = 0;
};

// Reads what a fork found; the index past the last press it reached.
size_t read_results(const std::string& path, std::vector<Press>& presses, size_t first, int& updates) {
  std::ifstream in(path);
  size_t reached = first;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 8, "updates ") == 0) {
      updates += std::atoi(line.c_str() + 8);
      continue;
    }
    std::istringstream fields(line);
    size_t index = 0;
    Press found;
    fields >> index >> found.seen >> found.answer >> found.down;
    if (!fields || index >= presses.size()) continue;
    fields >> std::ws;
    std::getline(fields, found.other);
    Press& press = presses[index];
    press.pressed = true;
    press.seen = found.seen;
    press.answer = found.answer;
    press.down = found.down;
    press.other = found.other;
    reached = std::max(reached, index + 1);
  }
  return reached;
}

}  // namespace

pid_t fork_game(Kite::KiteAppBase& app) {
  // Only the run itself has other threads; its forks have none to keep out.
  if (!forked) app.StopCursorThread();
  plat::AudioOutput* audio = forked ? nullptr : plat::AcquireAudioOutput();
  std::unique_lock<std::mutex> mixing;
  if (audio) mixing = std::unique_lock<std::mutex>(audio->Mixer().Lock());
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (mixing.owns_lock()) mixing.unlock();
  if (pid == 0) {
    forked = true;
    alarm(kForkSeconds);
    // Nothing waits for a fork whose run was killed (a benchmark's run ends so): it goes too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    return 0;
  }
  if (audio) plat::ReleaseAudioOutput();
  if (!forked) app.StartCursorThread();
  return pid;
}

bool is_game_fork() { return forked; }

PressCost press_in_forks(Driver& driver, const Layout& layout, std::vector<Press>& presses, const std::string& scratch) {
  size_t next = 0;
  int forks = 0, updates = 0;
  while (next < presses.size()) {
    ++forks;
    const std::string results = scratch + "/presses-" + std::to_string(next) + ".txt";
    const pid_t pid = fork_game(driver.app());
    if (pid == 0) {
      driver.take_over(std::make_shared<PressRun>(driver, layout, presses, next, results));
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    const size_t reached = read_results(results, presses, next, updates);
    unlink(results.c_str());
    // A fork that reached nothing (it failed or hung) leaves its first point unpressed.
    next = reached > next ? reached : next + 1;
  }
  return PressCost{forks, updates};
}

}  // namespace play
