#pragma once
// A run of the whole program for a play-through, in a child process: the test program starts
// itself again, and there the application main runs as the executable runs it, with its own
// home and XDG folders, SDL's offscreen screen, the dummy audio, the manual clock from a fixed
// start (so the random seeds are fixed too) and the driver of a named scenario. The child
// leaves what the checks need in its output folder: the frame digest of every update, the
// random state at the end, the run's journal and failures, and the screens it captured.
//
//   PlayFolders folders(root.path());
//   folders.write_run_config();
//   const child::Result r = run_scenario("first run", folders, "first", "-record -demofile=" + folders.demo("first"));
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace play {

class Driver;

// The folders of the runs under a root: "home" (HOME with its XDG folders), copies of it kept
// aside under their names, and one output folder per run (what its child leaves for the
// checks). A child sees its home by the same path whatever the root (the root is open in the
// child under a fixed descriptor), so that files which name their folder are the same in
// every run, and runs under different roots can go on side by side.
class PlayFolders {
 public:
  explicit PlayFolders(const std::string& root);

  const std::string& root() const { return root_; }
  const std::string& home() const { return home_; }
  // The home by the path a child finds it at.
  static std::string child_home();
  std::string config_folder() const { return home_ + "/config/Holvane/Dazidaz2/config"; }
  std::string user_config() const { return config_folder() + "/config_user.cfg.xml"; }
  std::string data_folder() const { return home_ + "/data/Holvane/Dazidaz2"; }
  std::string profiles() const { return data_folder() + "/profiles"; }
  // A run's output folder and its recording.
  std::string out(const std::string& run) const { return root_ + "/out-" + run; }
  std::string demo(const std::string& run) const { return out(run) + "/run.dmo"; }

  // The program's own switches for a play-through: no loading screen (it loads in slices of
  // real time) and the developer keys of the play screen.
  void write_run_config() const;
  // Keeps a copy of the home under the name; makes the home a copy of the one kept (here, or
  // under another root).
  void keep_home(const std::string& name) const;
  void restore_home(const std::string& name) const;
  void restore_home(const PlayFolders& from, const std::string& name) const;
  // Whether a copy of that name is kept.
  bool kept(const std::string& name) const;
  // Removes everything under the root and makes the home again, empty.
  void clear() const;
  // Every file under the home (or under the copy of that name), by its path inside it.
  std::map<std::string, std::string> files(const std::string& kept = "") const;

  // A run's outputs.
  std::vector<uint64_t> digests(const std::string& run) const;
  std::string rand_state(const std::string& run) const;
  std::string failures(const std::string& run) const;
  std::string journal(const std::string& run) const;
  // The faults the run's layout checks found, one a line; "" when it made none.
  std::string layout_faults(const std::string& run) const;
  std::string screen(const std::string& run, const std::string& name) const {
    return out(run) + "/screens/" + name + ".png";
  }

 private:
  std::string root_;
  std::string home_;
};

// Starts the scenario in a child of the test program, its outputs going to the run's folder;
// `command_line` goes to the program as its own (for example "-record -demofile=/abs/run.dmo").
// A run that never ends is stopped. Not `shown`, the frames go as far as the primary surface but
// not on into SDL's offscreen window, whose picture nothing reads (the checks read the
// surfaces), which spares a long run a quarter of its time. With `check_layouts` the screens the
// run keeps are held to the layout checks (Driver::check_layout), whose faults the run leaves in
// "layout.txt" of its folder. A `pace` other than 0 makes each update take a while of the clock,
// drawn from that seed (Driver::set_pace), as on a machine busy with other work.
child::Result run_scenario(const std::string& scenario, const PlayFolders& folders, const std::string& run,
                           const std::string& command_line, bool shown = true, bool check_layouts = false,
                           unsigned pace = 0);
// The same as another user than root (nobody), so that folders closed to writing stay closed
// to the program; its home is the folders' own, by its real path, and the root is handed over
// to that user first (child::hand_over: the owner changes, the modes stay).
child::Result run_scenario_as_other_user(const std::string& scenario, const PlayFolders& folders,
                                         const std::string& run);

// In a child: from now on the child finds its home in `root` + "/home" (a copy, say, that it may
// write as it likes).
void lend_root(const std::string& root);

// The folder of the game's data (main.pak and the files beside it), where the runs start:
// $KITE_PLAY_DATA when set (a sanitizer build, which packs no data, plays over the normal
// build's), else the test program's own folder. With a trailing slash.
std::string data_folder();
// Whether the game's pack is there.
bool has_game_data();

// In the child: the scenario's script, given the driver before the run starts, and whether the
// driver plays a script at all (a played demo has none: the recording plays).
using Scenario = std::function<void(Driver&)>;
void register_scenario(const std::string& name, Scenario scenario);

// The child's side, run from the test program's disabled entry: runs the game and answers the
// number of failures.
int run_scenario_child();

}  // namespace play
