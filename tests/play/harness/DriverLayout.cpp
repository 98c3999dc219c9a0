// The driver's layout checks: each made once, in a fork of the run that becomes the check.
#include "Driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

#include "Layout.h"
#include "LayoutCheck.h"
#include "PlayRun.h"
#include "ScreenPaths.h"
#include "TextMarks.h"
#include "game/frontend/App.h"
#include "game/rules/Level.h"

namespace play {
namespace {

// Layout checks that run side by side with the run at most.
constexpr size_t kChecksAtOnce = 3;
// A check that takes longer on the wall clock has hung.
constexpr unsigned kCheckSeconds = 900;

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void Driver::enable_layout_checks() { marks_ = std::make_unique<TextMarks>(); }

void Driver::check_layout(const std::string& situation) {
  if (!marks_ || !app_ || is_game_fork() || !probes_->top()) return;
  std::string kind, name = situation;
  dravo::vindels::Level* level = probes_->level();
  if (probes_->top_name() == kPlay && level) {
    kind = level->record().mode;
    // One check a kind of level, and one more once the bonus panel shows.
    if (level->select_bonus_control()) name += "+bonuses";
  }
  const std::string screen = screen_name(*app_, kind);
  if (!checked_.insert(screen + " " + name).second) return;
  const auto started = std::chrono::steady_clock::now();
  reap_checks(kChecksAtOnce - 1);
  check_screens_.push_back(screen);
  const pid_t pid = fork_game(*app_);
  if (pid == 0) become_checker(screen, kind, std::to_string(check_screens_.size()));
  if (pid > 0) checks_.push_back(pid);
  check_seconds_ += seconds_since(started);
}

void Driver::become_checker(const std::string& screen, const std::string& level_kind, const std::string& name) {
  alarm(kCheckSeconds);
  // The run's output is its own; the check's lines go to its file.
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    dup2(quiet, 1);
    dup2(quiet, 2);
    close(quiet);
  }
  // What the presses save goes to a copy of the home.
  const std::string scratch = out_folder_ + "/layout-scratch-" + std::to_string(getpid());
  mkdir(scratch.c_str(), 0755);
  const std::string copy = "cp -a '" + PlayFolders::child_home() + "' '" + scratch + "/home'";
  if (std::system(copy.c_str()) == 0) lend_root(scratch);
  const std::string faults = out_folder_ + "/layout/" + name + ".txt";
  mkdir((out_folder_ + "/layout").c_str(), 0755);
  std::ofstream(faults).close();
  // The map's menu opens the game menu in the form the play screen never shows.
  std::vector<std::string> then_press;
  if (screen == "global_map") then_press.push_back(std::string(kMap) + "/menu_button/menu");
  take_over(std::make_shared<LayoutCheck>(screen, level_kind, faults, scratch, then_press));
}

void Driver::take_over(std::shared_ptr<ForkWork> work) {
  // The work that hands over may be running: it is kept until the fork ends.
  if (work_) retired_.push_back(work_);
  work_ = std::move(work);
  script_.clear();
  throw TakenOver{};
}

void Driver::reap_checks(size_t at_most) {
  for (auto it = checks_.begin(); it != checks_.end();) {
    int status = 0;
    if (waitpid(*it, &status, WNOHANG) == *it) {
      it = checks_.erase(it);
    } else {
      ++it;
    }
  }
  while (checks_.size() > at_most) {
    int status = 0;
    waitpid(checks_.front(), &status, 0);
    checks_.erase(checks_.begin());
  }
}

void Driver::finish_layout_checks() {
  if (!marks_ || is_game_fork()) return;
  const auto started = std::chrono::steady_clock::now();
  reap_checks(0);
  check_seconds_ += seconds_since(started);
  // One line a fault: the first check that found it gives its detail.
  std::map<std::string, std::string> faults;
  const std::string folder = out_folder_ + "/layout";
  for (size_t n = 1; n <= check_screens_.size(); ++n) {
    const std::string file = folder + "/" + std::to_string(n) + ".txt";
    // A check that ended without its file (it failed or hung) is a fault of its own.
    if (access(file.c_str(), R_OK) != 0)
      faults.emplace(check_screens_[n - 1] + " | unfinished | the layout check", "check " + std::to_string(n));
    for (const std::string& line : lines_of(file)) {
      const size_t tab = line.find('\t');
      faults.emplace(line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
  }
  std::ofstream out(out_folder_ + "/layout.txt");
  for (const auto& fault : faults) out << fault.first << '\t' << fault.second << '\n';
  // The number of checks, and the seconds the run spent on them (forking, waiting for them).
  std::ofstream(out_folder_ + "/layout-checks.txt") << check_screens_.size() << '\n' << check_seconds_ << " s\n";
}

}  // namespace play
