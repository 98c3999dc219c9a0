#pragma once
// The test hook of a play-through: a widget under every screen, updated with every update of
// the game's main loop. While a script is given it plays the steps in turn: each step is
// polled once per update until it is done, acting through the player's input (SDL events) and
// looking only at read-only probes; a step that waits too long fails the run, which then
// closes. Every update it also notes the digest of the frame last drawn, so that a replay can
// be held to the run it replays.
//
//   Driver driver;
//   driver.then("Ann", [](Driver& d) { return d.probes().top_is("root/new_user") && (d.input().type("Ann"), true); });
//   ... run_application(..., [&](App& app) { driver.attach(app, context); });
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Frames.h"
#include "PlayerInput.h"
#include "Probes.h"
#include "framework/app/Widget.h"

namespace dravo {
namespace vindels {
class App;
class GameContext;
}  // namespace vindels
}  // namespace dravo

namespace Kite {
class Slider;
}  // namespace Kite

namespace play {

class Driver;
class ForkWork;
class TextMarks;

// Thrown in a fork of the run once its driver has been taken over: it unwinds what the run was
// doing there, up to the driver's update.
struct TakenOver {};

struct Step {
  std::string name;
  // Polled once per update: true when the step is over.
  std::function<bool(Driver&)> poll;
  // Updates the step may take before the run fails (100 updates a second).
  int limit = 6000;
};

class Driver : public Kite::Widget {
 public:
  // After an action the script waits this many updates (a few of the GUI layer's steps), so
  // that what it did has taken effect before it looks again.
  static constexpr int kSettleUpdates = 8;
  // Updates a replay may run past its recording's end before it is ended as gone astray.
  static constexpr int kReplayOverrun = 500;

  // The driver outlives the application (it is made before the run and read after it).
  Driver();
  ~Driver() override;

  // Joins the application's widgets; the context is filled in when the front end makes it.
  void attach(dravo::vindels::App& app);
  dravo::vindels::GameContext*& context_slot() { return context_; }
  // Where the screens the script keeps are written ("<folder>/screens/<name>.png").
  void set_out_folder(const std::string& folder) { out_folder_ = folder; }
  // With a seed other than 0, every update takes 0 to 24 milliseconds more of the (manual)
  // clock, drawn from the seed, as on a machine busy with other work; 0 leaves the clock alone.
  void set_pace(unsigned seed) { pace_ = seed; }

  void add(Step step) { script_.push_back(std::move(step)); }
  // Waits until `ready`, then acts once.
  void when(const std::string& name, std::function<bool(Driver&)> ready, std::function<void(Driver&)> act,
            int limit = 6000);
  // Waits for a settled screen of the skin path, then acts once.
  void on_screen(const std::string& screen, std::function<void(Driver&)> act, int limit = 6000);
  // Waits for a settled screen of the skin path, then presses its control of the path
  // "<screen>/<button>".
  void press(const std::string& screen, const std::string& button, int limit = 6000);
  // Waits a number of updates.
  void pause(int updates);
  // Keeps the frame the player sees now (the primary, pointer included) as the named screen.
  void shot(const std::string& name);
  // Drags the thumb of the framework slider to the first place where its value reads `percent`.
  void drag_slider(const std::string& name, std::function<Kite::Slider*(Driver&)> slider, int percent);
  // Acts once, at once.
  void then(const std::string& name, std::function<void(Driver&)> act);

  void Update() override;

  Probes& probes() { return *probes_; }
  PlayerInput& input() { return *input_; }
  dravo::vindels::App& app() { return *app_; }
  // Keeps the frame the player sees now as the named screen, at once.
  void keep_screen(const std::string& name);
  // Clicks the middle of the top screen's control of the skin path; false when there is none.
  bool click_control(const std::string& path);
  // Puts the script off for the settling time after an action.
  void settle(int updates = kSettleUpdates) { settle_ = updates; }
  // Notes a failed check; the run goes on.
  void fail(const std::string& what);
  // Notes a line of the run's journal, also printed at once (a run stopped for hanging still
  // shows how far it came).
  void note(const std::string& line);

  // Layout checks (LayoutCheck.h). Once enabled, before the application starts, every kept
  // screen and every situation named to check_layout is checked once, in a fork of the run,
  // while the run goes on; finish_layout_checks waits for them and gathers their faults into
  // "<out folder>/layout.txt". Nothing happens while they are not enabled.
  void enable_layout_checks();
  // `situation` tells apart screens of one name ("+bonuses"); the play screen's level kind is
  // added by itself.
  void check_layout(const std::string& situation);
  void finish_layout_checks();
  // What the checks follow of the drawing; null while they are not enabled.
  TextMarks* marks() { return marks_.get(); }
  // In a fork: the driver does this work at every update from now on, in place of its script,
  // and throws TakenOver to leave what it was doing.
  [[noreturn]] void take_over(std::shared_ptr<ForkWork> work);

  // What the run leaves for its checks.
  bool script_done() const { return script_.empty(); }
  const std::vector<std::string>& failures() const { return failures_; }
  const std::vector<std::string>& journal() const { return journal_; }
  // The digest of the frame last drawn, at every update.
  const std::vector<uint64_t>& digests() const { return digests_; }
  int updates() const { return updates_; }

 private:
  void note_frame();
  void run_script();
  void abandon(const std::string& why);
  void reap_checks(size_t at_most);
  void become_checker(const std::string& screen, const std::string& level_kind, const std::string& name);

  dravo::vindels::App* app_ = nullptr;
  dravo::vindels::GameContext* context_ = nullptr;
  std::unique_ptr<Probes> probes_;
  std::unique_ptr<PlayerInput> input_;
  std::deque<Step> script_;
  int step_updates_ = 0;
  int settle_ = 0;
  int updates_ = 0;
  int last_draw_count_ = -1;
  FrameDigest last_frame_;
  bool abandoned_ = false;
  std::vector<std::string> failures_;
  std::vector<std::string> journal_;
  std::vector<uint64_t> digests_;
  std::string out_folder_;
  unsigned pace_ = 0;
  std::unique_ptr<TextMarks> marks_;
  std::set<std::string> checked_;
  std::vector<pid_t> checks_;
  // The screen of each check, by its number less one.
  std::vector<std::string> check_screens_;
  double check_seconds_ = 0;
  std::shared_ptr<ForkWork> work_;
  std::vector<std::shared_ptr<ForkWork>> retired_;
};

}  // namespace play
