// A stop signal at a message box, in child processes: the signal handlers are the process's.
// The box's own process stands in as a sleeping child started once the box is open, as SDL's
// is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sdl/BoxStop.h"
#include "platform/sdl/Sdl.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

constexpr int kNotEnded = 50;

// Forks the stand-in for the box's process and writes its id into the folder.
void StartBoxProcess(const std::string& folder) {
  const pid_t shown = fork();
  if (shown == 0) {
    // Off the test's pipe, which the test reads to its end.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    pause();
    _exit(0);
  }
  std::ofstream(folder + "/box.pid") << shown;
}

int StopWhileAnErrorBoxIsOpen(const std::string& folder) {
  (void)plat::InitSdl();
  const plat::detail::OpenBox box(1);
  StartBoxProcess(folder);
  raise(SIGTERM);
  return kNotEnded;
}

int StopBeforeAQuestionOpens(const std::string&) {
  (void)plat::InitSdl();
  raise(SIGHUP);
  const plat::detail::OpenBox box(0);
  return kNotEnded;
}

int StopWithNoBox(const std::string&) {
  (void)plat::InitSdl();
  raise(SIGINT);
  return 0;
}

const int served = child::serve({{"stop_while_an_error_box_is_open", &StopWhileAnErrorBoxIsOpen},
                                 {"stop_before_a_question_opens", &StopBeforeAQuestionOpens},
                                 {"stop_with_no_box", &StopWithNoBox}});

bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 1, 3, " Z ") == 0;
}

// The program ends at once with the box's code (1 at an error box, 0 at another), whether the
// signal comes while the box is open or came before it opened; the box's process goes with it.
// With no box open the signal only asks for the end of the session.
TEST(StopAtBox, AStopSignalEndsTheProgramAtABoxWithItsCodeAndTakesTheBoxAlong) {
  struct Case {
    const char* scenario;
    int status;
  };
  for (const Case& c : {Case{"stop_while_an_error_box_is_open", 1}, Case{"stop_before_a_question_opens", 0},
                        Case{"stop_with_no_box", 0}}) {
    SCOPED_TRACE(c.scenario);
    const kite_test::TempDir folder;
    const child::Result ended = child::run(c.scenario, folder.path());
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, c.status) << ended.output;
    std::ifstream box(folder.path() + "/box.pid");
    pid_t shown = 0;
    if (!(box >> shown)) continue;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Gone(shown) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Gone(shown)) << "the box's process outlived the program";
    if (!Gone(shown)) kill(shown, SIGKILL);
  }
}

}  // namespace
