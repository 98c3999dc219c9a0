#include "framework/app/CrashReport.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/app/KiteAppBase.h"
#include "framework/common/DataFolders.h"
#include "framework/common/DemoFile.h"
#include "framework/common/MapFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CodeLocation.h"
#include "platform/base/CrashSignals.h"
#include "platform/base/FileNames.h"
#include "platform/base/FindFiles.h"
#include "platform/base/Paths.h"

extern char** environ;

namespace Kite {

std::string gReportHost;
bool gAllowReportSubmit = true;
bool gShowCrashWindow = true;
unsigned gCrashReportSeconds = 10;
unsigned gReporterWaitSeconds = 600;
std::atomic<bool> gCrashDone{false};

namespace {

constexpr int kMaxFrames = 64;
constexpr size_t kMaxMapFile = 64 << 20;

// Everything the signal-safe part needs, taken while allocating was still sound. Never
// destroyed: a crash may come during exit.
struct CrashState {
  std::string crashPath, crashTemp;  // the temporary's name ends in X's that each write fills
  std::string exePath;
  std::string demoPath, demoTemp;
  std::vector<uint8_t> demoPrefix;  // the demo file up to its last update number
  std::string product, version;
  std::string attachment;  // the main thread's choice, when it got to choose
  bool attachmentChosen = false;
  std::vector<std::string> fields;  // "name=value", from the main thread
};
CrashState& State() {
  static CrashState* state = new CrashState;
  return *state;
}

std::string NativePath(const std::string& name) { return plat::ResolveFileName(name); }

void AddHeadLines(const plat::CrashInfo& info, plat::SignalSafeText* t) {
  const char* name = ExceptionName(info.code);
  if (name)
    t->Add("Exception: ").Add(name).Add(" (code 0x");
  else
    t->Add("Unknown exception: (code 0x");
  t->Hex(info.code, 1, false).Add(") at address ").Hex(info.address, 8).Add(" in thread ");
  t->Hex(static_cast<uint64_t>(info.thread)).Add("\r\n");
  static plat::CodeLocation at;
  const bool found = plat::LocateCode(info.address, &at, false);
  t->Add("Module: ").Add(found ? at.BaseName() : "").Add("\r\n");
  t->Add("Logical Address: ").Hex(at.segment, 4).Add(":").Hex(at.offset, 8).Add("\r\n\r\n");
}

// The stack from the faulting frame on (the handler's own frames left out when the fault's
// address is among them). The unwinder was loaded at installation and finds the frames'
// tables without the loader's lock.
int CrashStack(uintptr_t faulting, void** frames) {
  const int count = backtrace(frames, kMaxFrames);
  for (int i = 0; i < count; ++i) {
    if (reinterpret_cast<uintptr_t>(frames[i]) == faulting) {
      std::memmove(frames, frames + i, static_cast<size_t>(count - i) * sizeof(void*));
      return count - i;
    }
  }
  return count;
}

// A return address points after its call; one back lies in the calling line.
uintptr_t LookupAddress(void* const* frames, int i) {
  const uintptr_t pc = reinterpret_cast<uintptr_t>(frames[i]);
  return i == 0 ? pc : pc - 1;
}

// Written first, with signal-safe calls only and nothing of the dynamic loader's: the head
// lines, the stack with the names its files hold and the registers.
void WriteFirstReport(const plat::CrashInfo& info) {
  CrashState& s = State();
  if (s.crashPath.empty()) return;
  const int fd = plat::CreateTempFileForSignal(&s.crashTemp[0]);
  if (fd < 0) return;
  static plat::SignalSafeText text;
  text.Clear();
  AddHeadLines(info, &text);
  bool ok = text.WriteTo(fd);
  void* frames[kMaxFrames];
  const int count = CrashStack(info.address, frames);
  static plat::CodeLocation at;
  for (int i = 0; i < count; ++i) {
    text.Clear();
    text.Hex(reinterpret_cast<uintptr_t>(frames[i]), 8).Add(" ");
    const bool found = plat::LocateCode(LookupAddress(frames, i), &at, true);
    if (at.symbol[0])
      text.Add(at.symbol).Add("+").Hex(reinterpret_cast<uintptr_t>(frames[i]) - LookupAddress(frames, i) +
                                       at.symbolOffset);
    else
      text.Hex(at.segment, 4).Add(":").Hex(at.offset, 8).Add(" ").Add(found ? at.BaseName() : "");
    ok = text.Add("\r\n").WriteTo(fd) && ok;
  }
  text.Clear();
  text.Add("\r\n");
  plat::AddRegisterLines(info.context, &text);
  // A crash off the main thread ends with this report alone: it names the program here, from
  // what was taken at the start, as the full report's session lines do.
  if (!s.product.empty()) {
    text.Add("\r\nProduct: ").Add(s.product.c_str()).Add("\r\nVersion: ").Add(s.version.c_str()).Add("\r\n");
  }
  ok = text.WriteTo(fd) && ok;
  plat::FinishTempFileForSignal(fd, s.crashTemp.c_str(), s.crashPath.c_str(), ok);
}

// Bits lowest first into bytes, written out as they fill.
class BitFileWriter {
 public:
  BitFileWriter(int fd, uint8_t partial, int partialBits) : mFd(fd), mByte(partial), mBits(partialBits) {}
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if ((value >> i) & 1) mByte = static_cast<uint8_t>(mByte | (1u << mBits));
      if (++mBits == 8) Flush();
    }
  }
  bool Finish() {
    if (mBits > 0) Flush();
    if (mUsed > 0 && write(mFd, mOut, mUsed) != static_cast<ssize_t>(mUsed)) mOk = false;
    mUsed = 0;
    return mOk;
  }

 private:
  void Flush() {
    mOut[mUsed++] = mByte;
    mByte = 0;
    mBits = 0;
    if (mUsed == sizeof(mOut)) {
      if (write(mFd, mOut, mUsed) != static_cast<ssize_t>(mUsed)) mOk = false;
      mUsed = 0;
    }
  }
  int mFd;
  uint8_t mByte;
  int mBits;
  uint8_t mOut[512];
  size_t mUsed = 0;
  bool mOk = true;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The recording ends with the no-op record (after fillers for a long gap) and is written
// whole, without allocating: the header taken when recording started, the update count, the
// stream so far and the record's bits. Only once the loop that records has stopped: true when
// the recording was written.
bool EndRecording() {
  CrashState& s = State();
  KiteAppBase* app = gApp;
  if (!app || !app->mDemo.IsRecording() || s.demoPrefix.empty()) return false;
  const int fd = plat::CreateTempFileForSignal(&s.demoTemp[0]);
  if (fd < 0) return false;
  const int updates = app->mUpdateCount;
  const uint8_t last[4] = {static_cast<uint8_t>(updates), static_cast<uint8_t>(updates >> 8),
                           static_cast<uint8_t>(updates >> 16), static_cast<uint8_t>(updates >> 24)};
  const Buffer& stream = app->mDemo.Stream();
  const int bits = stream.GetBitSize();
  const uint8_t* data = stream.GetData();
  bool ok = WriteAll(fd, s.demoPrefix.data(), s.demoPrefix.size()) && WriteAll(fd, last, 4);
  if (data && bits >= 8) ok = WriteAll(fd, data, static_cast<size_t>(bits / 8)) && ok;
  const int partialBits = bits % 8;
  const uint8_t partial = partialBits && data ? static_cast<uint8_t>(data[bits / 8] & ((1u << partialBits) - 1)) : 0;
  BitFileWriter out(fd, partial, partialBits);
  int gap = updates - app->mDemo.RecordUpdate();
  for (; gap > 15; gap -= 15) {
    out.Bits(15, 4);
    out.Bits(0, 1);
    out.Bits(kDemoNoOp, 5);
  }
  out.Bits(static_cast<uint32_t>(gap < 0 ? 0 : gap), 4);
  out.Bits(0, 1);
  out.Bits(kDemoNoOp, 5);
  ok = out.Finish() && ok;
  return plat::FinishTempFileForSignal(fd, s.demoTemp.c_str(), s.demoPath.c_str(), ok);
}

std::string Demangled(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || !readable) return name;
  std::string text(readable);
  std::free(readable);
  return text;
}

std::string Format(const char* format, unsigned long long a, unsigned long long b = 0) {
  char text[64];
  std::snprintf(text, sizeof(text), format, a, b);
  return text;
}

// One line a frame, from the faulting one on: its address and function with the distance
// into it, or its segment:offset and module when no name is known.
std::string StackLines(uintptr_t faulting) {
  void* frames[kMaxFrames];
  const int count = CrashStack(faulting, frames);
  std::string lines;
  plat::CodeLocation at;
  for (int i = 0; i < count; ++i) {
    const uintptr_t pc = reinterpret_cast<uintptr_t>(frames[i]);
    const uintptr_t lookup = LookupAddress(frames, i);
    const bool found = plat::LocateCode(lookup, &at, true);
    lines += Format("%08llX ", pc);
    if (at.symbol[0])
      lines += Demangled(at.symbol) + Format("+%llX", pc - lookup + at.symbolOffset);
    else
      lines += Format("%04llX:%08llX ", at.segment, at.offset) + (found ? at.BaseName() : "");
    lines += "\r\n";
  }
  return lines;
}

std::string SystemLines() {
  utsname u{};
  if (uname(&u) != 0) return std::string();
  return std::string("System: ") + u.sysname + " " + u.release + " " + u.version + " " + u.machine + "\r\n";
}

// The first "*.map" in the current folder names the report's addresses.
void AnnotateFromMapFile(std::string* report) {
  w32::WIN32_FIND_DATAA found;
  const w32::HANDLE search = w32::FindFirstFileA("*.map", &found);
  if (search == w32::INVALID_HANDLE_VALUE) return;
  const std::string name = found.cFileName;
  w32::FindClose(search);
  std::string text;
  if (!plat::ReadWholeFile(NativePath(name), text, kMaxMapFile)) return;
  MapFile map;
  map.Read(text);
  map.Annotate(report);
}

// On the main thread: the application hidden, the full report in "crash.txt" and on the
// clipboard, and the attachment chosen.
void FullReport(const plat::CrashInfo& info) {
  KiteAppBase* app = gApp;
  if (app) app->HideApp();
  plat::SignalSafeText head;
  AddHeadLines(info, &head);
  std::string report(head.Data(), head.Size());
  report += StackLines(info.address) + "\r\n";
  plat::SignalSafeText registers;
  plat::AddRegisterLines(info.context, &registers);
  report += std::string(registers.Data(), registers.Size()) + "\r\n" + SystemLines();
  if (app) {
    const std::string run = app->GetSessionInfoText();
    if (!run.empty()) report += "\r\n" + run;
  }
  if (app) app->CopyToClipboard(report);
  AnnotateFromMapFile(&report);
  CrashState& s = State();
  if (!s.crashPath.empty()) (void)plat::WriteFileAtomically(s.crashPath, report);
  if (app) {
    std::map<std::string, std::string> fields;
    app->AddCrashReportFields(fields);
    for (const auto& f : fields) s.fields.push_back(f.first + "=" + f.second);
    const std::string other = app->GetCrashText();
    if (!other.empty()) s.attachment = NativePath(other);
    s.attachmentChosen = !other.empty();
  }
}

// The thread that runs the program's loop: the application's main thread, or the process's
// first thread before there is one.
pid_t MainThread() {
  KiteAppBase* app = gApp;
  return app && app->mMainThread ? static_cast<pid_t>(app->mMainThread) : getpid();
}

// How long a crash on another thread waits for the main thread to stop.
constexpr unsigned kHoldMainThreadMs = 2000;

// The reporter starts as a program of its own would: no signal blocked and every action the
// default, whatever the crashed thread had blocked (SDL's threads block the stop signals) or
// set. A stop signal that the program was started ignoring (nohup) stays ignored.
void PrepareReporterSignals(posix_spawnattr_t* attr) {
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  for (const int stop : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction now {};
    if (sigaction(stop, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN)
      sigdelset(&defaults, stop);
  }
  posix_spawnattr_setsigmask(attr, &none);
  posix_spawnattr_setsigdefault(attr, &defaults);
  posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Starts this program again as the reporter (no shell: an argument vector) and waits for it.
// `loopStopped`: the program's loop runs no more, so that another copy may start meanwhile;
// `recordingEnded`: the recording was written, to go with the report.
void StartReporter(bool loopStopped, bool recordingEnded) {
  const CrashState& s = State();
  if (s.exePath.empty() || s.crashPath.empty()) return;
  const char* attachment = s.attachmentChosen ? s.attachment.c_str() : recordingEnded ? s.demoPath.c_str() : "";
  // Room for the fixed arguments and the fields the main thread gathered, without allocating.
  constexpr size_t kMaxFields = 32;
  const char* argv[9 + kMaxFields] = {
      s.exePath.c_str(),   "-crashreport",    s.crashPath.c_str(), attachment,
      gReportHost.c_str(), s.product.c_str(), s.version.c_str(),   gAllowReportSubmit ? "1" : "0"};
  size_t n = 8;
  for (size_t i = 0; i < s.fields.size() && i < kMaxFields; ++i) argv[n++] = s.fields[i].c_str();
  argv[n] = nullptr;
  // From here this process only waits for the reporter, which may stay open for long: the player
  // who starts the game again meanwhile gets the game, not "already running". Never while the
  // loop could still touch the player's files.
  if (KiteAppBase* app = gApp; app && loopStopped) app->LetNewInstancesStart();
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return;
  PrepareReporterSignals(&attr);
  pid_t child = 0;
  const int started = posix_spawn(&child, s.exePath.c_str(), nullptr, &attr, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attr);
  if (started != 0) return;
  // The reporter is a program of its own and outlives this one: the wait only keeps the
  // crashed process until the report is dealt with, and never for longer than the limit.
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= static_cast<time_t>(gReporterWaitSeconds)) return;
    const timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void OnCrash(const plat::CrashInfo& info) {
  // The full report allocates and takes locks the fault may have left held.
  plat::ArmCrashWatchdog(gCrashReportSeconds);
  // A crash on any thread ends the play there and then, as one on the main thread does: the
  // loop saves nothing from the broken state, and the recording ends where the crash came. A
  // main thread that cannot be held (it blocks the signal that holds it) plays on: its recording
  // is its own, still being written, and the program keeps its single-instance lock.
  const bool onMainThread = info.thread == MainThread();
  const bool loopStopped = onMainThread || plat::HoldThread(MainThread(), kHoldMainThreadMs);
  WriteFirstReport(info);
  const bool recordingEnded = loopStopped && EndRecording();
  if (onMainThread) FullReport(info);
  plat::ArmCrashWatchdog(0);
  if (gShowCrashWindow) StartReporter(loopStopped, recordingEnded);
}

void TakePaths() {
  CrashState& s = State();
  const std::string folder = GetWritableDataFolder();
  s.crashPath = NativePath(folder + "crash.txt");
  // Made now: the crash may come before anything else was saved there.
  const size_t slash = s.crashPath.rfind('/');
  if (slash != std::string::npos && slash > 0) (void)plat::MakeDirectories(s.crashPath.substr(0, slash));
  s.crashTemp = plat::SignalSafeTempNameFor(s.crashPath);
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  s.exePath = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

}  // namespace

void ArmCrashRecording() {
  CrashState& s = State();
  TakePaths();
  KiteAppBase* app = gApp;
  if (!app) return;
  s.product = app->mProductName;
  s.version = app->mProductVersion;
  if (!app->mDemo.IsRecording()) return;
  DemoFile header = app->mDemo.MakeFile(app->mRandomSeed, app->mProductVersion, true, app->mDemoRandSeed);
  header.mStream.clear();
  header.mLastUpdate = 0;
  std::vector<uint8_t> bytes = EncodeDemoFile(header);
  bytes.resize(bytes.size() - 4);  // the last update number comes at the crash
  s.demoPrefix = std::move(bytes);
  s.demoPath = NativePath(app->mOptions.demo_file_name);
  s.demoTemp = plat::SignalSafeTempNameFor(s.demoPath);
}

void InstallCrashHandler() {
  ArmCrashRecording();
  plat::InstallCrashSignals(&OnCrash);
}

void RestoreCrashHandler() { plat::RestoreCrashSignals(); }

}  // namespace Kite
