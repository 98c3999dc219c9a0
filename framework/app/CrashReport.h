#pragma once
// The crash catcher and its report. Once installed (an explicit call near the start of main),
// a fault or an uncaught exception in any thread first writes "crash.txt" in the writable data
// folder in three steps, each replacing the last whole. Before anything that may fault or take
// long: the exception line and the program's name and version. Then the first report: the
// module, logical address, the stack named from the modules' own files and registers, and a
// running input recording ended with its no-op record, using only calls that are sound inside
// a signal handler and nothing of the dynamic loader's, whose lock another thread may hold. On
// the main thread (the only one that may touch the window) the full report follows: the
// application hidden, named frames, system and run information, addresses named from a "*.map"
// file in the current folder, "crash.txt" rewritten, the report on the clipboard. The parts
// that may fault again (a damaged stack or heap) or wait on a lock the crash left held (the
// display's, the heap's) are cut off at a second fault or once the report's time is up, and
// what they left undone stays undone. Then, when the crash window is on, the program's own file
// is started again as the crash reporter, which shows the report and, only when a report server
// is set, offers to send it with the recording attached. The crashed process draws nothing
// itself, and dies of its crash's own signal.
//
//   int main(int argc, char** argv) {
//     if (Kite::RunCrashReporter(argc, argv)) return 0;
//     Kite::InstallCrashHandler();
//     ...
//   }
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace Kite {

// Host name of the report server; empty (the default): nothing is ever sent.
extern std::string gReportHost;
extern bool gAllowReportSubmit;  // on
extern bool gShowCrashWindow;    // on
// How long the parts of a crash's report that may fault or wait for ever (the stack walk, the
// recording, the application hidden, the full report) may take from the crash on: what is not
// done by then is given up, and the reporter starts over what "crash.txt" holds.
extern unsigned gCrashReportMs;  // 4000
// How long the report of a crash may take before the process ends without its reporter: the
// last resort, for what no time limit cuts off.
extern unsigned gCrashReportSeconds;  // 10
// How long the crashed process waits for the reporter it started; the reporter goes on alone.
extern unsigned gReporterWaitSeconds;  // 600
extern std::atomic<bool> gCrashDone;

constexpr uint32_t kCodeAccessViolation = 0xC0000005;
constexpr uint32_t kCodeCppException = 0xE06D7363;

void InstallCrashHandler();
void RestoreCrashHandler();
// Takes what a crash needs to end the running recording (its file's header and name) while
// allocating is still sound; the application calls it when recording starts.
void ArmCrashRecording();

// The exception's name from the table; null for a code outside it.
const char* ExceptionName(uint32_t code);
// "Exception: <name> (code 0x<code>) at address <address> in thread <thread>", or "Unknown
// exception: (code 0x<code>) ..." for a code outside the table; no line end.
std::string ExceptionLine(uint32_t code, uintptr_t address, pid_t thread);

// The report's multipart form: the fields in the map's order, "prod", "version", "usertext",
// "errortitle", "errortext", the attachment as "demofile" when there is one, and the end.
std::string CrashReportForm(const std::map<std::string, std::string>& fields, const std::string& product,
                            const std::string& version, const std::string& userText, const std::string& errorTitle,
                            const std::string& errorText, const std::string* attachment);
// The POST of the form to "/deluxe_error.php" on the host.
std::string CrashReportRequest(const std::string& host, const std::string& form);

// In a process started as the crash reporter, shows the report and sends it when asked, then
// answers true; false (at once) for any other command line.
bool RunCrashReporter(int argc, char** argv);

}  // namespace Kite
