// The crash catcher in child processes that fault in each way, the report they leave, the
// recording they end, and the reporter they start: what it shows and what it sends to a
// server thread on the loopback address. Plus the report's texts on their own.
#include "framework/app/CrashReport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "framework/app/CrashReportWindows.h"
#include "framework/app/TextAreaWidget.h"
#include "framework/common/DataFolders.h"
#include "framework/common/DemoFile.h"
#include "framework/common/DemoRecorder.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CrashSignals.h"
#include "platform/base/LastError.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Mutex.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace {

// A reporter started by a crashed child is this program again: it writes the argument vector
// it was given (each argument ended by a NUL) to KITE_REPORTER_ARGS and ends, so that the test
// can run the reporter's windows in its own process, with that vector.
int ServeReporter() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (args.find(std::string("\0-crashreport\0", 14)) == std::string::npos) return 0;
  if (const char* path = std::getenv("KITE_REPORTER_ARGS")) std::ofstream(path, std::ios::binary) << args;
  if (const char* path = std::getenv("KITE_REPORTER_LOCK")) {
    // Whether a copy of the crashed program started now would find it running.
    const w32::HANDLE lock = w32::CreateMutexA(nullptr, w32::TRUE, std::getenv("KITE_REPORTER_LOCK_NAME"));
    std::ofstream(path) << (w32::GetLastError() == w32::ERROR_ALREADY_EXISTS ? "held" : "free");
    if (lock) w32::CloseHandle(lock);
  }
  if (const char* path = std::getenv("KITE_REPORTER_HANGS")) {
    // A reporter nobody answers: it says where it is and waits, off the test's output.
    std::ofstream(path) << getpid();
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    sleep(60);
  }
  std::_Exit(0);
}
const int reporter_hook = ServeReporter();

extern "C" __attribute__((noinline)) void CrashByNullWrite() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
// UBSan would end the run at the division itself, before the fault the catcher is there for.
extern "C" __attribute__((noinline, no_sanitize("undefined"))) int CrashByDivision(int n) {
  volatile int zero = 0;
  return n / zero;
}
// Ends only when the stack does; the limit the compiler cannot see keeps it from calling
// this an endless recursion.
volatile int gRecursionLimit = 1 << 30;
extern "C" __attribute__((noinline)) int CrashByRecursion(int depth) {
  volatile char room[1024];
  room[0] = static_cast<char>(depth);
  if (depth >= gRecursionLimit) return room[0];
  return CrashByRecursion(depth + 1) + room[0];
}
extern "C" __attribute__((noinline)) void CrashByAbort() { std::abort(); }
extern "C" __attribute__((noinline)) void CrashByException() { throw std::runtime_error("nobody catches this"); }

// The catcher as a program sets it up: the writable folder, the settings from the
// environment, the crash window off unless a host test asks for the reporter.
void Prepare(const std::string& folder) {
  // KITE_CRASH_SUBFOLDER: the report in a folder below the test's.
  const char* below = std::getenv("KITE_CRASH_SUBFOLDER");
  Kite::SetWritableDataFolder(folder + "/" + (below ? std::string(below) + "/" : std::string()));
  Kite::gShowCrashWindow = std::getenv("KITE_CRASH_REPORTER") != nullptr;
  if (const char* host = std::getenv("KITE_CRASH_HOST")) Kite::gReportHost = host;
}

int NullWrite(const std::string& folder) {
  Prepare(folder);
  Kite::InstallCrashHandler();
  CrashByNullWrite();
  return 1;
}
int Division(const std::string& folder) {
  Prepare(folder);
  Kite::InstallCrashHandler();
  return CrashByDivision(7) == 0 ? 1 : 2;
}
int Recursion(const std::string& folder) {
  Prepare(folder);
  Kite::InstallCrashHandler();
  return CrashByRecursion(0) == 0 ? 1 : 2;
}
// A worker thread's stack overflow: reported on the thread's own alternate stack, without the
// main thread's part.
int ThreadRecursion(const std::string& folder) {
  Prepare(folder);
  Kite::InstallCrashHandler();
  std::thread worker([] {
    plat::PrepareThreadForCrashes();
    CrashByRecursion(0);
  });
  worker.join();
  return 1;
}
int Abort(const std::string& folder) {
  Prepare(folder);
  Kite::InstallCrashHandler();
  CrashByAbort();
  return 1;
}
int Exception(const std::string& folder) {
  Prepare(folder);
  Kite::InstallCrashHandler();
  CrashByException();
  return 1;
}

class CrashApp : public kite_test::LoggingApp {
 public:
  CrashApp() {
    mProductName = "CrashTest";
    mProductVersion = "1.0";
    mSingleInstance = false;  // children of parallel tests run side by side
  }
  void AddCrashReportFields(std::map<std::string, std::string>& fields) override { fields["level"] = "3"; }
};

// A recording application after its start-up, its report and recording in `folder`.
void StartRecordingApp(const std::string& folder) {
  plat::SetSdlWindowsEnabled(false);
  // The names the crash's temporaries try, for a test that plants links at them.
  if (const char* seed = std::getenv("KITE_TEMP_SEED"))
    plat::SetSignalSafeTempSeedForTests(std::strtoull(seed, nullptr, 10));
  Prepare(folder);
  Kite::InstallCrashHandler();
  CrashApp* app = new CrashApp;  // ends with the process
  app->mOptions.recording = true;
  app->mOptions.demo_file_name = folder + "/crash.dmo";
  app->Initialize();
  Kite::SetWritableDataFolder(folder + "/");  // the report beside the recording, for the test
  Kite::ArmCrashRecording();
  app->mUpdateCount = 40;  // a gap the record bridges with fillers
}

// A recording application that faults after its start-up.
int RecordingApp(const std::string& folder) {
  StartRecordingApp(folder);
  CrashByNullWrite();
  return 1;
}

// A recording application whose worker thread faults while the main thread waits: with
// KITE_MAIN_BLOCKS, blocking every signal, so that the crash cannot hold it.
int WorkerCrash(const std::string& folder) {
  StartRecordingApp(folder);
  int go[2];
  if (pipe(go) != 0) return 1;
  std::thread([&go] {
    char byte = 0;
    if (read(go[0], &byte, 1) == 1) CrashByNullWrite();
  }).detach();
  if (std::getenv("KITE_MAIN_BLOCKS")) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
  }
  const char byte = 1;
  if (write(go[1], &byte, 1) != 1) return 1;
  for (;;) sleep(1);
}

// An application whose full report hangs once it has written the report, as one would that
// allocates after a fault under the heap's lock: the report's time limit cuts it off.
class HangingReportApp : public CrashApp {
 public:
  std::string GetCrashText() override {
    sleep(60);
    return "attach.txt";
  }
};

// An application set up as a program does it, with its product and version for the report.
template <class App>
void StartApp(const std::string& folder) {
  plat::SetSdlWindowsEnabled(false);
  Prepare(folder);
  Kite::InstallCrashHandler();
  App* app = new App;  // ends with the process
  app->Initialize();
  Kite::SetWritableDataFolder(folder + "/");  // the report where the test looks
  Kite::ArmCrashRecording();
}

int HangingReport(const std::string& folder) {
  Kite::gCrashReportSeconds = 30;
  Kite::gCrashReportMs = 1000;
  StartApp<HangingReportApp>(folder);
  CrashByNullWrite();
  return 1;
}

// Faults with its stack and frame pointers on no memory at all, as a stack smashed by the
// crash's own cause leaves them: the walk of its stack faults in turn. (x86-64 only.)
extern "C" __attribute__((noinline)) void CrashWithADamagedStack() {
#if defined(__x86_64__)
  asm volatile(
      "movabsq $0x8000000000000000, %%rax\n\t"
      "movq %%rax, %%rsp\n\t"
      "movq %%rax, %%rbp\n\t"
      "movl $1, 0" ::
          : "rax", "memory");
#endif
}

int DamagedStack(const std::string& folder) {
  StartApp<CrashApp>(folder);
  CrashWithADamagedStack();
  return 1;
}

// The crash window on, and a reporter that never ends: the crashed process waits a second.
int UnansweredReporter(const std::string& folder) {
  Prepare(folder);
  Kite::gShowCrashWindow = true;
  Kite::gReporterWaitSeconds = 1;
  Kite::InstallCrashHandler();
  CrashByNullWrite();
  return 1;
}

// Another thread takes the dynamic loader's lock and never gives it back, then the main thread
// faults: the report and the reporter must not wait for that lock. Inside dlopen (a library
// constructor that waits) it holds the loader's main lock; inside a dl_iterate_phdr callback,
// the lock of the list of modules.
int gLoaderHeld[2] = {-1, -1};

void HoldInsideOpen() {
  setenv("KITE_LOADER_HELD_FD", std::to_string(gLoaderHeld[1]).c_str(), 1);
  dlopen(KITE_LOADER_LOCK_HOLDER, RTLD_NOW);
}

void HoldInsideIteration() {
  dl_iterate_phdr(
      [](dl_phdr_info*, size_t, void*) {
        const char byte = 1;
        if (write(gLoaderHeld[1], &byte, 1) == 1)
          for (;;) pause();
        return 1;
      },
      nullptr);
}

int CrashWhileLoaderHeld(const std::string& folder, void (*hold)()) {
  Prepare(folder);
  Kite::gCrashReportSeconds = 5;
  Kite::InstallCrashHandler();
  if (pipe(gLoaderHeld) != 0) return 1;
  std::thread(hold).detach();
  char byte = 0;
  if (read(gLoaderHeld[0], &byte, 1) != 1) return 1;
  CrashByNullWrite();
  return 1;
}
int LoaderHeldByOpen(const std::string& folder) { return CrashWhileLoaderHeld(folder, &HoldInsideOpen); }
int LoaderHeldByIteration(const std::string& folder) { return CrashWhileLoaderHeld(folder, &HoldInsideIteration); }

const int scenario_hook = child::serve({{"null_write", &NullWrite},
                                        {"unanswered_reporter", &UnansweredReporter},
                                        {"hanging_report", &HangingReport},
                                        {"damaged_stack", &DamagedStack},
                                        {"division", &Division},
                                        {"recursion", &Recursion},
                                        {"thread_recursion", &ThreadRecursion},
                                        {"abort", &Abort},
                                        {"exception", &Exception},
                                        {"recording_app", &RecordingApp},
                                        {"worker_crash", &WorkerCrash},
                                        {"loader_held_by_open", &LoaderHeldByOpen},
                                        {"loader_held_by_iteration", &LoaderHeldByIteration}});

std::string ReadFile(const std::string& path) {
  std::string text;
  return plat::ReadWholeFile(path, text) ? text : std::string();
}

TEST(CrashCatcher, EachFaultLeavesItsReport) {
  struct Case {
    const char* scenario;
    const char* firstLine;
    const char* function;
    bool mainThread;
  } cases[] = {
      {"null_write", "Exception: Access Violation (code 0xc0000005) at address ", "CrashByNullWrite", true},
      {"division", "Exception: Integer Divide by Zero (code 0xc0000094) at address ", "CrashByDivision", true},
      {"recursion", "Exception: Stack Overflow (code 0xc00000fd) at address ", "CrashByRecursion", true},
      {"thread_recursion", "Exception: Stack Overflow (code 0xc00000fd) at address ", "CrashByRecursion", false},
      {"abort", "Exception: Abort (code 0x40000015) at address ", "CrashByAbort", true},
      {"exception", "Unknown exception: (code 0xe06d7363) at address ", "CrashByException", true},
  };
  for (const Case& c : cases) {
    kite_test::TempDir dir;
    const child::Result r = child::run(c.scenario, dir.path());
    EXPECT_EQ(r.status, -1) << c.scenario << ": the process dies of its fault\n" << r.output;
    const std::string report = ReadFile(dir.path() + "/crash.txt");
    EXPECT_EQ(report.compare(0, std::strlen(c.firstLine), c.firstLine), 0) << c.scenario << "\n" << report;
    EXPECT_NE(report.find("\r\nModule: "), std::string::npos) << c.scenario;
    EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos) << c.scenario;
    EXPECT_NE(report.find(c.function), std::string::npos) << c.scenario << "\n" << report;
    // Only the main thread adds the full report.
    EXPECT_EQ(report.find("System: ") != std::string::npos, c.mainThread) << c.scenario;
  }
}

// The report names modules and functions from /proc/self/maps and the modules' own files, not
// through the loader, whose lock the other thread holds: the process dies of its fault (not of
// the watchdog), with the whole report written and the reporter started.
TEST(CrashCatcher, ReportsWhileAnotherThreadHoldsTheLoadersLock) {
  for (const char* scenario : {"loader_held_by_open", "loader_held_by_iteration"}) {
    kite_test::TempDir dir;
    child::Options options;
    const std::string argsPath = dir.path() + "/reporter.args";
    options.environment = {"KITE_CRASH_REPORTER=1", "KITE_REPORTER_ARGS=" + argsPath};
    const child::Result r = child::run(scenario, dir.path(), options);
    EXPECT_EQ(r.signal, SIGSEGV) << scenario << "\n" << r.output;
    const std::string report = ReadFile(dir.path() + "/crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation", 0), 0u) << scenario << "\n" << report;
    EXPECT_NE(report.find("\r\nModule: kite_app_tests\r\n"), std::string::npos) << scenario << "\n" << report;
    EXPECT_NE(report.find("CrashByNullWrite+"), std::string::npos) << scenario << "\n" << report;
    EXPECT_NE(report.find("System: "), std::string::npos) << scenario << ": the main thread's full report";
    EXPECT_NE(ReadFile(argsPath).find("-crashreport"), std::string::npos) << scenario << ": the reporter started";
  }
}

// What the reporter got: the arguments after the program's, each ended by a NUL.
std::string ReporterArgs(const std::string& path) {
  const std::string args = ReadFile(path);
  const size_t at = args.find(std::string("\0-crashreport\0", 14));
  return at == std::string::npos ? std::string() : args.substr(at + 1);
}

// A full report that hangs is cut off at the report's time limit: the reporter comes, without
// the fields the hanging part had gathered but not handed over, and the process dies of its
// fault, not of the watchdog.
TEST(CrashCatcher, AHangingFullReportIsCutOffAndTheReporterStillComes) {
  kite_test::TempDir dir;
  child::Options options;
  const std::string argsPath = dir.path() + "/reporter.args";
  // A host of some name: without one the vector ends before the fields (the scenario runs before
  // the host's string is made), and nothing is sent either way.
  options.environment = {"KITE_CRASH_REPORTER=1", "KITE_REPORTER_ARGS=" + argsPath, "KITE_CRASH_HOST=nowhere.invalid"};
  const auto start = std::chrono::steady_clock::now();
  const child::Result r = child::run("hanging_report", dir.path(), options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(r.signal, SIGSEGV) << r.output;
  const std::string report = ReadFile(dir.path() + "/crash.txt");
  EXPECT_EQ(report.rfind("Exception: Access Violation", 0), 0u) << report;
  EXPECT_NE(report.find("System: "), std::string::npos) << "the full report was written before the hang\n" << report;
  const std::string args = ReporterArgs(argsPath);
  ASSERT_NE(args.find(std::string("nowhere.invalid\0CrashTest\0", 26)), std::string::npos) << "no reporter";
  EXPECT_EQ(args.find("level=3"), std::string::npos) << "the fields of a cut-off report went to the reporter";
  EXPECT_EQ(args.find("attach.txt"), std::string::npos);
}

#if defined(__x86_64__)
// A fault on a damaged stack faults again in the walk of that stack: the report still holds the
// exception line and the program's version, then what the walk got and the registers, and the
// reporter comes.
TEST(CrashCatcher, AFaultInTheStackWalkLeavesTheReportsFirstLinesAndTheRest) {
  kite_test::TempDir dir;
  child::Options options;
  const std::string argsPath = dir.path() + "/reporter.args";
  options.environment = {"KITE_CRASH_REPORTER=1", "KITE_REPORTER_ARGS=" + argsPath};
  const child::Result r = child::run("damaged_stack", dir.path(), options);
  EXPECT_EQ(r.signal, SIGSEGV) << r.output;
  const std::string report = ReadFile(dir.path() + "/crash.txt");
  EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
  EXPECT_NE(report.find("\r\nVersion: 1.0\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nModule: kite_app_tests\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("The report was cut off here by signal 11"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nRIP:"), std::string::npos) << report;
  EXPECT_FALSE(ReporterArgs(argsPath).empty()) << "no reporter";
}
#endif

// Whatever stands at crash.txt and is no file goes aside, numbered past the names taken, with
// what it holds, and the report takes its place; a report that can be written nowhere is said
// on stderr.
TEST(CrashCatcher, WhatStandsInTheReportsPlaceIsKeptAside) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "crash.txt.damaged taken" : "first");
    kite_test::TempDir dir;
    ASSERT_EQ(mkdir((dir.path() + "/crash.txt").c_str(), 0755), 0);
    ASSERT_TRUE(kite_test::WriteFile(dir.path() + "/crash.txt/inside", "kept"));
    if (taken) {
      ASSERT_TRUE(kite_test::WriteFile(dir.path() + "/crash.txt.damaged", "earlier"));
    }
    const child::Result r = child::run("null_write", dir.path());
    EXPECT_EQ(r.signal, SIGSEGV) << r.output;
    EXPECT_EQ(ReadFile(dir.path() + "/crash.txt").rfind("Exception: Access Violation", 0), 0u);
    const std::string aside = dir.path() + (taken ? "/crash.txt.damaged.1" : "/crash.txt.damaged");
    EXPECT_EQ(ReadFile(aside + "/inside"), "kept");
    if (taken) {
      EXPECT_EQ(ReadFile(dir.path() + "/crash.txt.damaged"), "earlier");
    }
    EXPECT_NE(r.output.find(" is no file: kept as " + aside), std::string::npos) << r.output;
  }
  kite_test::TempDir dir;
  ASSERT_TRUE(kite_test::WriteFile(dir.path() + "/file", "a file, where the report's folder would be"));
  child::Options options;
  options.environment = {"KITE_CRASH_SUBFOLDER=file/reports"};
  const child::Result r = child::run("null_write", dir.path(), options);
  EXPECT_EQ(r.signal, SIGSEGV) << r.output;
  EXPECT_NE(r.output.find("crash report: " + dir.path() + "/file/reports/crash.txt cannot be written (ENOTDIR)"),
            std::string::npos)
      << r.output;
}

TEST(CrashReporter, TheCrashedProcessWaitsForItsReporterOnlySoLong) {
  kite_test::TempDir dir;
  child::Options options;
  const std::string pid_file = dir.path() + "/reporter.pid";
  options.environment = {"KITE_REPORTER_HANGS=" + pid_file};
  const auto start = std::chrono::steady_clock::now();
  const child::Result r = child::run("unanswered_reporter", dir.path(), options);
  const auto waited = std::chrono::steady_clock::now() - start;
  pid_t reporter = 0;
  std::ifstream(pid_file) >> reporter;
  ASSERT_GT(reporter, 0) << "the reporter was started\n" << r.output;
  const bool still_running = kill(reporter, 0) == 0;
  kill(reporter, SIGKILL);
  EXPECT_TRUE(still_running) << "the reporter goes on alone";
  EXPECT_EQ(r.status, -1) << r.output;
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_FALSE(ReadFile(dir.path() + "/crash.txt").empty());
}

// True when the stream's last record is the no-op.
bool EndsWithNoOp(const Kite::DemoFile& file) {
  int updates = 0;
  Kite::DemoRecorder player(&updates);
  player.StartPlaying(file);
  bool lastWasNoOp = false;
  for (; updates < 100000 && !player.HasEnded(); ++updates) {
    while (player.ReadRecordHeader()) {
      lastWasNoOp = player.HoldsCommand(Kite::kDemoNoOp);
      Kite::DemoEvent e;
      if (!player.NextDueEvent(&e)) break;
    }
  }
  return player.HasEnded() && lastWasNoOp;
}

// Runs the recording application to its crash; with `reporter`, the crash starts the reporter,
// whose arguments come back parsed (false when none was started).
bool RunRecordingApp(const kite_test::TempDir& dir, bool reporter, const std::string& host,
                     Kite::CrashReporterArguments* args, child::Result* result = nullptr) {
  child::Options options;
  const std::string argsPath = dir.path() + "/reporter.args";
  options.environment = {"KITE_REPORTER_ARGS=" + argsPath};
  if (reporter) options.environment.push_back("KITE_CRASH_REPORTER=1");
  if (!host.empty()) options.environment.push_back("KITE_CRASH_HOST=" + host);
  const child::Result r = child::run("recording_app", dir.path(), options);
  if (result) *result = r;
  const std::string bytes = ReadFile(argsPath);
  if (bytes.empty()) return false;
  std::vector<std::string> strings;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\0', at);
    strings.push_back(bytes.substr(at, end - at));
    at = end == std::string::npos ? bytes.size() : end + 1;
  }
  // The program, then the reporter's own vector.
  const auto option = std::find(strings.begin(), strings.end(), "-crashreport");
  std::vector<char*> argv{&strings.front()[0]};
  for (auto it = option; it != strings.end(); ++it) argv.push_back(&(*it)[0]);
  return Kite::ParseCrashReporterArguments(static_cast<int>(argv.size()), argv.data(), args);
}

TEST(CrashCatcher, RecordingEndsWithTheNoOpRecord) {
  kite_test::TempDir dir;
  const child::Result r = child::run("recording_app", dir.path());
  const std::string bytes = ReadFile(dir.path() + "/crash.dmo");
  Kite::DemoFile file;
  std::string error;
  ASSERT_TRUE(Kite::DecodeDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "1.0", &file, &error))
      << error << "\n"
      << r.output;
  EXPECT_EQ(file.mLastUpdate, 40);
  EXPECT_TRUE(EndsWithNoOp(file));
  const std::string report = ReadFile(dir.path() + "/crash.txt");
  EXPECT_NE(report.find("Product: CrashTest\r\n"), std::string::npos) << report;
}

// A crash off the main thread holds the main thread before it ends the recording and lets a new
// copy start. A main thread that cannot be held plays on: it keeps the single-instance lock, and
// its recording, still its own, is neither written nor attached.
TEST(CrashCatcher, AWorkerCrashEndsTheRecordingAndLetsGoOfTheLockOnlyOnceTheMainThreadIsHeld) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "blocking every signal");
    kite_test::TempDir dir;
    child::Options options;
    const std::string argsPath = dir.path() + "/reporter.args", lockPath = dir.path() + "/reporter.lock";
    options.environment = {"KITE_CRASH_REPORTER=1",
                           "KITE_REPORTER_ARGS=" + argsPath,
                           "KITE_REPORTER_LOCK=" + lockPath,
                           "KITE_REPORTER_LOCK_NAME=CrashTestMutex",
                           "XDG_RUNTIME_DIR=" + dir.path() + "/run",
                           "XDG_DATA_HOME=" + dir.path() + "/data"};
    if (!held) options.environment.push_back("KITE_MAIN_BLOCKS=1");
    const child::Result r = child::run("worker_crash", dir.path(), options);
    EXPECT_EQ(r.signal, SIGSEGV) << r.output;
    EXPECT_EQ(ReadFile(dir.path() + "/crash.txt").rfind("Exception: Access Violation", 0), 0u);
    EXPECT_EQ(ReadFile(lockPath), held ? "free" : "held") << "the single-instance lock while the reporter runs";
    const std::string args = ReadFile(argsPath);
    const std::string demo = dir.path() + "/crash.dmo";
    EXPECT_EQ(access(demo.c_str(), F_OK) == 0, held) << "the recording written";
    EXPECT_EQ(args.find(std::string(1, '\0') + demo + '\0') != std::string::npos, held) << "the recording attached";
  }
}

// Temporaries of the crash's files are new files, never links someone left at their names: at
// the very names they try first lie a link to the player's file, a hard link to another and a
// link to nowhere. What those lead to stays as it was, and the report and the recording are
// files of their own.
TEST(CrashCatcher, TheCrashWritesThroughNoLinkLeftAtItsTemporariesNames) {
  kite_test::TempDir dir;
  const std::string linked = dir.path() + "/linked", hard = dir.path() + "/hard", nowhere = dir.path() + "/nowhere";
  ASSERT_TRUE(kite_test::WriteFile(linked, "the player's"));
  ASSERT_TRUE(kite_test::WriteFile(hard, "the player's too"));
  constexpr uint64_t kSeed = 0x5eed;
  for (const char* file : {"/crash.txt", "/crash.dmo"}) {
    const auto tried = [&](unsigned attempt) {
      std::string name = plat::SignalSafeTempNameFor(dir.path() + file);
      plat::SignalSafeTempTail(kSeed, attempt, &name[name.size() - 6]);
      return name;
    };
    ASSERT_EQ(symlink(linked.c_str(), tried(0).c_str()), 0);
    ASSERT_EQ(link(hard.c_str(), tried(1).c_str()), 0);
    ASSERT_EQ(symlink(nowhere.c_str(), tried(2).c_str()), 0);
  }
  child::Options options;
  options.environment = {"KITE_TEMP_SEED=" + std::to_string(kSeed)};
  const child::Result r = child::run("recording_app", dir.path(), options);
  EXPECT_EQ(r.signal, SIGSEGV) << r.output;
  EXPECT_EQ(ReadFile(linked), "the player's");
  EXPECT_EQ(ReadFile(hard), "the player's too");
  EXPECT_NE(access(nowhere.c_str(), F_OK), 0);
  for (const char* name : {"/crash.txt", "/crash.dmo"}) {
    struct stat st {};
    ASSERT_EQ(lstat((dir.path() + name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_nlink, 1u) << name;
  }
  EXPECT_EQ(ReadFile(dir.path() + "/crash.txt").rfind("Exception: Access Violation", 0), 0u);
}

TEST(CrashReporter, StartedOnlyWhenTheCrashWindowIsOn) {
  kite_test::TempDir dir;
  Kite::CrashReporterArguments args;
  EXPECT_FALSE(RunRecordingApp(dir, false, "", &args));
  EXPECT_FALSE(ReadFile(dir.path() + "/crash.txt").empty());
}

// Reads one request whose body has a Content-Length.
std::string ReadRequest(int fd) {
  std::string request = loopback::ReadUntil(fd, "\r\n\r\n");
  const size_t at = request.find("Content-Length: ");
  const size_t end = request.find("\r\n\r\n");
  if (at == std::string::npos || end == std::string::npos) return request;
  const size_t length = std::strtoul(request.c_str() + at + 16, nullptr, 10);
  const size_t whole = end + 4 + length;
  if (request.size() < whole) request += loopback::ReadAtLeast(fd, whole - request.size());
  return request;
}

// The whole way: the crashed run hands its report, recording, server, product and fields to
// the reporter; the player sends, describes the crash and continues; the server gets the form
// with the description as typed and the recording attached.
TEST(CrashReporter, SendsTheDescriptionWithTheRecording) {
  kite_test::TempDir dir;
  std::string received;
  loopback::LoopbackServer server([&](int fd) {
    received = ReadRequest(fd);
    loopback::Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  });
  const std::string host = server.Url("");
  Kite::CrashReporterArguments args;
  child::Result crashed;
  ASSERT_TRUE(RunRecordingApp(dir, true, host, &args, &crashed)) << crashed.output;
  EXPECT_EQ(args.reportPath, dir.path() + "/crash.txt");
  EXPECT_EQ(args.attachment, dir.path() + "/crash.dmo");
  EXPECT_EQ(args.host, host);
  EXPECT_EQ(args.product, "CrashTest");
  EXPECT_EQ(args.version, "1.0");
  EXPECT_TRUE(args.allowSubmit);
  EXPECT_EQ(args.fields, (std::map<std::string, std::string>{{"level", "3"}}));
  EXPECT_EQ(server.Connections(), 0) << "nothing goes out before the player asks";

  const std::string report = ReadFile(args.reportPath);
  const std::string demo = ReadFile(args.attachment);
  ASSERT_FALSE(demo.empty());
  Kite::CrashReportWindows windows(args, report);
  windows.ButtonClick(Kite::CrashReportWindows::kSendReportId);
  ASSERT_EQ(windows.GetPage(), Kite::CrashReportWindows::kDetailsPage);
  Kite::TextAreaWidget* box = windows.DescriptionBox();
  ASSERT_EQ(windows.FocusWidget(), box);
  for (char c : std::string("It froze\xE9")) box->KeyChar(c);
  box->KeyDown(w32::VK_RETURN);
  for (char c : std::string("then quit.")) box->KeyChar(c);
  windows.ButtonClick(Kite::CrashReportWindows::kContinueId);
  ASSERT_EQ(windows.GetPage(), Kite::CrashReportWindows::kProgressPage);
  for (int i = 0; i < 500 && !windows.IsDone(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    windows.Advance(10);
  }
  ASSERT_TRUE(windows.IsDone());
  const size_t logical = report.find("Logical Address: ") + 17;
  const std::string title = "Exception at " + report.substr(logical, 13);
  const std::string form =
      Kite::CrashReportForm({{"level", "3"}}, "CrashTest", "1.0", "It froze\xE9\r\nthen quit.", title, report, &demo);
  EXPECT_EQ(received, Kite::CrashReportRequest(host, form));
}

TEST(CrashReportText, ExceptionLines) {
  EXPECT_EQ(Kite::ExceptionLine(0xC0000005, 0x1234, 0x1F),
            "Exception: Access Violation (code 0xc0000005) at address 00001234 in thread 1F");
  EXPECT_EQ(Kite::ExceptionLine(0xE06D7363, 0xABCDEF012, 7),
            "Unknown exception: (code 0xe06d7363) at address ABCDEF012 in thread 7");
  EXPECT_STREQ(Kite::ExceptionName(0xC00000FD), "Stack Overflow");
  EXPECT_EQ(Kite::ExceptionName(0x12345678), nullptr);
}

TEST(CrashReportText, FormAndRequestByteForByte) {
  const std::string attachment("D\0\x01", 3);
  const std::string form = Kite::CrashReportForm({{"a", "1"}}, "P", "V", "u", "t", "e", &attachment);
  const std::string b = "---------------------------7d3e1f30eec";
  const auto field = [&](const char* name, const char* value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  const std::string expected = field("a", "1") + field("prod", "P") + field("version", "V") + field("usertext", "u") +
                               field("errortitle", "t") + field("errortext", "e") + "--" + b +
                               "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"kite.dmo\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n" +
                               attachment + "\r\n--" + b + "--\r\n";
  EXPECT_EQ(form, expected);
  EXPECT_EQ(Kite::CrashReportRequest("h", "xy"),
            "POST /deluxe_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                "\r\nUser-Agent: Mozilla/4.0 (compatible; kite)\r\nHost: h\r\nContent-Length: 2\r\n"
                "Connection: close\r\n\r\nxy");
}

}  // namespace
