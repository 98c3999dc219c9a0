// The crash reporter: this program started again by a crashed run, with the place of its
// report, the attachment, the report server and the product. It shows the report and, when a
// server is set and sending is allowed, offers to send it; a failed upload offers another try.
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "framework/app/CrashReport.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/common/Buffer.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"

namespace Kite {
namespace {

constexpr int kPollMillis = 20;

struct ReporterArguments {
  std::string reportPath, attachment, host, product, version;
  bool allowSubmit = true;
  std::map<std::string, std::string> fields;
};

// "Exception at ssss:oooooooo" from the report's logical address.
std::string ErrorTitle(const std::string& report) {
  static const char kLogical[] = "Logical Address: ";
  const size_t at = report.find(kLogical);
  if (at == std::string::npos) return "Exception";
  const size_t start = at + sizeof(kLogical) - 1;
  return "Exception at " + report.substr(start, report.find_first_of("\r\n", start) - start);
}

// Posts the report until it is sent, aborted, or the player gives up after a failure.
void Submit(const ReporterArguments& a, const std::string& report) {
  std::string attachment;
  const bool attached = !a.attachment.empty() && plat::ReadWholeFile(a.attachment, attachment);
  const std::string form = CrashReportForm(a.fields, a.product, a.version, std::string(), ErrorTitle(report), report,
                                           attached ? &attachment : nullptr);
  const std::string request = CrashReportRequest(a.host, form);
  HTTPTransfer transfer;
  gCrashDone.store(false);
  transfer.SendRequest(a.host, request);
  while (!gCrashDone.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMillis));
    transfer.UpdateStatus();
    const int result = transfer.GetResult();
    if (result == HTTPTransfer::kIdle || result == HTTPTransfer::kRunning) continue;
    if (result == HTTPTransfer::kDone || result == HTTPTransfer::kAborted) {
      gCrashDone.store(true);
      continue;
    }
    transfer.Reset();
    const int answer = w32::MessageBoxA(nullptr, "Failed to connect to server.", "Connection Failed",
                                        w32::MB_RETRYCANCEL | w32::MB_ICONERROR);
    if (answer == w32::IDRETRY)
      transfer.SendRequest(a.host, request);
    else
      gCrashDone.store(true);
  }
}

}  // namespace

bool RunCrashReporter(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-crashreport") != 0) return false;
  ReporterArguments a;
  std::string* const fields[] = {&a.reportPath, &a.attachment, &a.host, &a.product, &a.version};
  for (int i = 0; i < 5 && i + 2 < argc; ++i) *fields[i] = argv[i + 2];
  if (argc > 7) a.allowSubmit = std::strcmp(argv[7], "0") != 0;
  for (int i = 8; i < argc; ++i) {
    const char* equals = std::strchr(argv[i], '=');
    if (equals) a.fields[std::string(argv[i], static_cast<size_t>(equals - argv[i]))] = equals + 1;
  }
  std::string report;
  if (!plat::ReadWholeFile(a.reportPath, report)) return true;
  const bool offer = a.allowSubmit && !a.host.empty();
  const std::string notice = "An unexpected error has occured!\r\n\r\n" + report;
  // Without a server the only answer is to close; with one, closing is the default.
  const w32::UINT type =
      offer ? w32::MB_YESNO | w32::MB_DEFBUTTON2 | w32::MB_ICONERROR : w32::MB_OK | w32::MB_ICONERROR;
  if (w32::MessageBoxA(nullptr, notice.c_str(), "Fatal Error!", type) == w32::IDYES && offer) Submit(a, report);
  return true;
}

}  // namespace Kite
