#include "framework/app/CrashReport.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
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
#include "platform/base/KeepAside.h"
#include "platform/base/Paths.h"

extern char** environ;

namespace Kite {

std::string gReportHost;
bool gAllowReportSubmit = true;
bool gShowCrashWindow = true;
unsigned gCrashReportSeconds = 10;
unsigned gCrashReportMs = 4000;
unsigned gReporterWaitSeconds = 600;
std::atomic<bool> gCrashDone{false};

namespace {

constexpr int kMaxFrames = 64;
constexpr size_t kMaxMapFile = 64 << 20;
// Hiding the application goes through the display, whose lock the crash may have left held:
// it gets this long, the rest of the report the rest of its time.
constexpr unsigned kHideMs = 1000;

// The names the signal-safe parts need, taken while allocating was still sound, in static
// storage of their own: the heap's damage, often what crashed, leaves them whole. An empty
// name is one that was not taken (or did not fit).
struct CrashNames {
  char crash[PATH_MAX];
  char crashTemp[PATH_MAX];  // ends in X's that each write fills
  char exe[PATH_MAX];
  char demo[PATH_MAX];
  char demoTemp[PATH_MAX];
  char product[256];
  char version[256];
};
CrashNames gNames;

void Take(const std::string& from, char* to, size_t size) {
  const bool fits = from.size() < size && from.find('\0') == std::string::npos;
  std::memcpy(to, from.c_str(), fits ? from.size() + 1 : 1);
  if (!fits) to[0] = 0;
}
template <size_t N>
void Take(const std::string& from, char (&to)[N]) {
  Take(from, to, N);
}

// What only allocating code makes. Never destroyed: a crash may come during exit.
struct CrashState {
  std::vector<uint8_t> demoPrefix;  // the demo file up to its last update number
};
CrashState& State() {
  static CrashState* state = new CrashState;
  return *state;
}

// What the main thread's full report gathers for the reporter, handed over only once whole: a
// full report cut off leaves none of it half-built.
struct ReporterExtras {
  std::vector<std::string> fields;  // "name=value"
  std::string attachment;           // the application's choice, when it made one
  bool attachmentChosen = false;
};
std::atomic<const ReporterExtras*> gExtras{nullptr};
// The report for the clipboard, once the full report has it whole.
std::atomic<const std::string*> gClipboardText{nullptr};

std::string NativePath(const std::string& name) { return plat::ResolveFileName(name); }

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / (1000 * 1000);
}

// The time the report's guarded parts have, from the crash on.
struct Deadline {
  int64_t at;
  // What is left, at most `most` milliseconds; 0 once it has passed.
  unsigned Left(unsigned most = UINT_MAX) const {
    const int64_t left = at - NowMs();
    return left <= 0 ? 0 : static_cast<unsigned>(left < most ? left : most);
  }
};

// The errno's name ("ENOTDIR"), or its number where the C library has no table of names: what
// strerror gives may come from the locale's files, which a signal handler must not read.
void AddError(int error, plat::SignalSafeText* t) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
  if (const char* name = strerrorname_np(error)) {
    t->Add(name);
    return;
  }
#endif
  t->Add("error ").Decimal(static_cast<uint64_t>(error));
}

// Said on stderr when the report cannot be written: it is what tells what happened, and nothing
// else would say that it is missing.
void SayReportNotWritten(int error) {
  static plat::SignalSafeText line;
  line.Clear();
  line.Add("crash report: ").Add(gNames.crash).Add(" cannot be written (");
  AddError(error, &line);
  line.Add(")\n").WriteTo(2);
}

void AddExceptionLine(const plat::CrashInfo& info, plat::SignalSafeText* t) {
  const char* name = ExceptionName(info.code);
  if (name)
    t->Add("Exception: ").Add(name).Add(" (code 0x");
  else
    t->Add("Unknown exception: (code 0x");
  t->Hex(info.code, 1, false).Add(") at address ").Hex(info.address, 8).Add(" in thread ");
  t->Hex(static_cast<uint64_t>(info.thread)).Add("\r\n");
}

// The module and the logical address: they read the modules' files.
void AddModuleLines(const plat::CrashInfo& info, plat::SignalSafeText* t) {
  static plat::CodeLocation at;
  const bool found = plat::LocateCode(info.address, &at, false);
  t->Add("Module: ").Add(found ? at.BaseName() : "").Add("\r\n");
  t->Add("Logical Address: ").Hex(at.segment, 4).Add(":").Hex(at.offset, 8).Add("\r\n\r\n");
}

void AddHeadLines(const plat::CrashInfo& info, plat::SignalSafeText* t) {
  AddExceptionLine(info, t);
  AddModuleLines(info, t);
}

// The program's name and version, from what was taken at the start, as the full report's
// session lines name them.
void AddNameLines(plat::SignalSafeText* t) {
  if (gNames.product[0])
    t->Add("\r\nProduct: ").Add(gNames.product).Add("\r\nVersion: ").Add(gNames.version).Add("\r\n");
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

// Whatever stands at crash.txt and is no file (a folder blocks the rename, a link or a pipe
// would be replaced) goes aside, as the stores' damaged files do, and the report takes its place.
void MakeRoomForTheReport() {
  struct stat st {};
  if (lstat(gNames.crash, &st) != 0 || S_ISREG(st.st_mode)) return;
  static char aside[PATH_MAX + 32];
  const int error = plat::KeepAsideForSignal(gNames.crash, aside, sizeof aside);
  static plat::SignalSafeText line;
  line.Clear();
  line.Add("crash report: ").Add(gNames.crash).Add(" is no file: ");
  if (error == 0) {
    line.Add("kept as ").Add(aside);
  } else {
    line.Add("could not be kept aside (");
    AddError(error, &line);
    line.Add(")");
  }
  line.Add("\n").WriteTo(2);
}

// Written before anything that may fault or take long (the stack walk, the modules' names):
// the exception line and the program's name and version. A later fault leaves at least these.
void WriteLeastReport(const plat::CrashInfo& info) {
  if (!gNames.crash[0]) return;
  MakeRoomForTheReport();
  const int fd = plat::CreateTempFileForSignal(gNames.crashTemp);
  if (fd < 0) {
    SayReportNotWritten(errno);
    return;
  }
  static plat::SignalSafeText text;
  text.Clear();
  AddExceptionLine(info, &text);
  AddNameLines(&text);
  if (!plat::FinishTempFileForSignal(fd, gNames.crashTemp, gNames.crash, text.WriteTo(fd))) SayReportNotWritten(errno);
}

struct FirstReport {
  const plat::CrashInfo* info;
  int fd;
  bool ok;
};

// The module lines and the stack with the names its files hold: the first report's part that
// may fault (on a damaged stack) or take long (reading the modules' files).
void WriteModuleAndStack(void* argument) {
  FirstReport& r = *static_cast<FirstReport*>(argument);
  static plat::SignalSafeText text;
  text.Clear();
  AddModuleLines(*r.info, &text);
  r.ok = text.WriteTo(r.fd) && r.ok;
  void* frames[kMaxFrames];
  const int count = CrashStack(r.info->address, frames);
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
    r.ok = text.Add("\r\n").WriteTo(r.fd) && r.ok;
  }
}

// The whole first report, with signal-safe calls only and nothing of the dynamic loader's: the
// head lines, the stack with the names its files hold, the registers and the program's name.
// A fault or the time limit in the middle cuts the stack off there, and the rest follows.
void WriteFirstReport(const plat::CrashInfo& info, const Deadline& deadline) {
  if (!gNames.crash[0]) return;
  const int fd = plat::CreateTempFileForSignal(gNames.crashTemp);
  if (fd < 0) return;
  static plat::SignalSafeText text;
  text.Clear();
  AddExceptionLine(info, &text);
  static FirstReport report;
  report = FirstReport{&info, fd, text.WriteTo(fd)};
  int stoppedBy = 0;
  text.Clear();
  if (!plat::RunGuarded(&WriteModuleAndStack, &report, deadline.Left(), &stoppedBy)) {
    text.Add("\r\nThe report was cut off here by ");
    if (stoppedBy)
      text.Add("signal ").Decimal(static_cast<uint64_t>(stoppedBy));
    else
      text.Add("its time limit");
    text.Add("\r\n");
  }
  text.Add("\r\n");
  plat::AddRegisterLines(info.context, &text);
  AddNameLines(&text);
  report.ok = text.WriteTo(fd) && report.ok;
  // When it could not be written whole, what the least report holds stays.
  (void)plat::FinishTempFileForSignal(fd, gNames.crashTemp, gNames.crash, report.ok);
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

// The recording's temporary while it is written; -1 otherwise.
int gDemoFd = -1;

// The recording ends with the no-op record (after fillers for a long gap) and is written
// whole, without allocating: the header taken when recording started, the update count, the
// stream so far and the record's bits. Only once the loop that records has stopped; `written`
// tells whether the recording was written.
void WriteRecording(void* written) {
  *static_cast<bool*>(written) = false;
  const CrashState& s = State();
  KiteAppBase* app = gApp;
  if (!app || !app->mDemo.IsRecording() || s.demoPrefix.empty() || !gNames.demo[0]) return;
  const int fd = gDemoFd = plat::CreateTempFileForSignal(gNames.demoTemp);
  if (fd < 0) return;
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
  gDemoFd = -1;
  *static_cast<bool*>(written) = plat::FinishTempFileForSignal(fd, gNames.demoTemp, gNames.demo, ok);
}

// The recording read from memory the crash may have damaged: guarded, and a recording cut off
// is no recording (its temporary goes).
bool EndRecording(const Deadline& deadline) {
  static bool written;
  written = false;
  if (plat::RunGuarded(&WriteRecording, &written, deadline.Left())) return written;
  if (gDemoFd >= 0) {
    close(gDemoFd);
    unlink(gNames.demoTemp);
    gDemoFd = -1;
  }
  return false;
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

void HideTheApp(void*) {
  if (KiteAppBase* app = gApp) app->HideApp();
}

// The full report in "crash.txt" and, once whole, the reporter's extras and the clipboard's text.
void WriteFullReport(void* argument) {
  const plat::CrashInfo& info = *static_cast<const plat::CrashInfo*>(argument);
  KiteAppBase* app = gApp;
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
  auto* clipboard = new std::string(report);  // the report before the map names its addresses
  AnnotateFromMapFile(&report);
  if (gNames.crash[0]) (void)plat::WriteFileAtomically(gNames.crash, report);
  auto* extras = new ReporterExtras;
  if (app) {
    std::map<std::string, std::string> fields;
    app->AddCrashReportFields(fields);
    for (const auto& f : fields) extras->fields.push_back(f.first + "=" + f.second);
    const std::string other = app->GetCrashText();
    if (!other.empty()) extras->attachment = NativePath(other);
    extras->attachmentChosen = !other.empty();
  }
  gExtras.store(extras);
  gClipboardText.store(clipboard);
}

void CopyReportToClipboard(void*) {
  const std::string* text = gClipboardText.load();
  if (KiteAppBase* app = gApp; app && text) app->CopyToClipboard(*text);
}

// On the main thread: the application hidden, the full report in "crash.txt" and on the
// clipboard, and the attachment chosen. Each part may wait for ever on a lock the crash left
// held (the display's, the heap's) or fault on what it damaged: each is guarded, and what is
// not done when the time is up stays undone. The clipboard, which goes through the display,
// comes after the file, and only when hiding got through the display.
void FullReport(const plat::CrashInfo& info, const Deadline& deadline) {
  const bool hidden = plat::RunGuarded(&HideTheApp, nullptr, deadline.Left(kHideMs));
  if (plat::RunGuarded(&WriteFullReport, const_cast<plat::CrashInfo*>(&info), deadline.Left()) && hidden)
    (void)plat::RunGuarded(&CopyReportToClipboard, nullptr, deadline.Left());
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
  if (!gNames.exe[0] || !gNames.crash[0]) return;
  const ReporterExtras* extras = gExtras.load();
  const char* attachment = extras && extras->attachmentChosen ? extras->attachment.c_str()
                           : recordingEnded                   ? gNames.demo
                                                              : "";
  // Room for the fixed arguments and the fields the main thread gathered, without allocating.
  constexpr size_t kMaxFields = 32;
  const char* argv[9 + kMaxFields] = {
      gNames.exe,          "-crashreport", gNames.crash,   attachment,
      gReportHost.c_str(), gNames.product, gNames.version, gAllowReportSubmit ? "1" : "0"};
  size_t n = 8;
  for (size_t i = 0; extras && i < extras->fields.size() && i < kMaxFields; ++i) argv[n++] = extras->fields[i].c_str();
  argv[n] = nullptr;
  // From here this process only waits for the reporter, which may stay open for long: the player
  // who starts the game again meanwhile gets the game, not "already running". Never while the
  // loop could still touch the player's files.
  if (KiteAppBase* app = gApp; app && loopStopped) app->LetNewInstancesStart();
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return;
  PrepareReporterSignals(&attr);
  pid_t child = 0;
  const int started = posix_spawn(&child, gNames.exe, nullptr, &attr, const_cast<char* const*>(argv), environ);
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
  // The last resort, for what no time limit can cut off (a write that never returns).
  plat::ArmCrashWatchdog(gCrashReportSeconds);
  const Deadline deadline{NowMs() + gCrashReportMs};
  // A crash on any thread ends the play there and then, as one on the main thread does: the
  // loop saves nothing from the broken state, and the recording ends where the crash came. A
  // main thread that cannot be held (it blocks the signal that holds it) plays on: its recording
  // is its own, still being written, and the program keeps its single-instance lock.
  const bool onMainThread = info.thread == MainThread();
  const bool loopStopped = onMainThread || plat::HoldThread(MainThread(), kHoldMainThreadMs);
  WriteLeastReport(info);
  WriteFirstReport(info, deadline);
  const bool recordingEnded = loopStopped && EndRecording(deadline);
  if (onMainThread) FullReport(info, deadline);
  plat::ArmCrashWatchdog(0);
  if (gShowCrashWindow) StartReporter(loopStopped, recordingEnded);
}

void TakePaths() {
  const std::string folder = GetWritableDataFolder();
  const std::string crash = NativePath(folder + "crash.txt");
  // Made now: the crash may come before anything else was saved there.
  const size_t slash = crash.rfind('/');
  if (slash != std::string::npos && slash > 0) (void)plat::MakeDirectories(crash.substr(0, slash));
  Take(crash, gNames.crash);
  Take(plat::SignalSafeTempNameFor(crash), gNames.crashTemp);
  if (!gNames.crashTemp[0]) gNames.crash[0] = 0;
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  Take(n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(), gNames.exe);
}

}  // namespace

void ArmCrashRecording() {
  CrashState& s = State();
  TakePaths();
  KiteAppBase* app = gApp;
  if (!app) return;
  Take(app->mProductName, gNames.product);
  Take(app->mProductVersion, gNames.version);
  if (!app->mDemo.IsRecording()) return;
  DemoFile header = app->mDemo.MakeFile(app->mRandomSeed, app->mProductVersion, true, app->mDemoRandSeed);
  header.mStream.clear();
  header.mLastUpdate = 0;
  std::vector<uint8_t> bytes = EncodeDemoFile(header);
  bytes.resize(bytes.size() - 4);  // the last update number comes at the crash
  s.demoPrefix = std::move(bytes);
  const std::string demo = NativePath(app->mOptions.demo_file_name);
  Take(demo, gNames.demo);
  Take(plat::SignalSafeTempNameFor(demo), gNames.demoTemp);
  if (!gNames.demoTemp[0]) gNames.demo[0] = 0;
}

void InstallCrashHandler() {
  ArmCrashRecording();
  plat::InstallCrashSignals(&OnCrash);
}

void RestoreCrashHandler() { plat::RestoreCrashSignals(); }

}  // namespace Kite
