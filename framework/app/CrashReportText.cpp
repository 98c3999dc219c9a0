// The crash report's texts: the exception table and line, the upload form and its request.
#include <cstdio>

#include "framework/app/CrashReport.h"

namespace Kite {
namespace {

// One row of the table that ExceptionName scans. The name points at a string literal, so it can be
// handed out without copying or freeing.
struct ExceptionEntry {
  uint32_t code;
  const char* name;
};

// Each code appears once, so the order of rows does not affect the lookup. Zero is a real entry:
// code 0 yields "Wait 0", not null.
const ExceptionEntry kExceptions[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    // What this system reports for abort() (SIGABRT), under the code of a fatal exit.
    {0x40000015, "Abort"},
};

// Shared by the form's delimiters and the request's Content-Type header, which must agree or the
// server cannot split the parts.
const char kBoundary[] = "---------------------------7d3e1f30eec";

// The blank line ends the part's headers, and the closing CRLF lets the next delimiter start on
// its own line.
void AddField(std::string* form, const std::string& name, const std::string& value) {
  *form += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
           "\r\n";
}

}  // namespace

// AddExceptionLine calls this inside the signal handler, so it must stay a plain scan of constant
// data, with no allocation or lock.
const char* ExceptionName(uint32_t code) {
  for (const ExceptionEntry& e : kExceptions)
    if (e.code == code) return e.name;
  // kCodeCppException has no row and ends here, so its line starts "Unknown exception: (code
  // 0xe06d7363)".
  return nullptr;
}

std::string ExceptionLine(uint32_t code, uintptr_t address, pid_t thread) {
  char line[256];
  const char* name = ExceptionName(code);
  // Widened to match %llX whatever the size of uintptr_t. The 08 is a minimum width: 0x1234 prints
  // as 00001234, while longer addresses keep all their digits.
  const unsigned long long at = address;
  if (name)
    std::snprintf(line, sizeof(line), "Exception: %s (code 0x%x) at address %08llX in thread %X", name, code, at,
                  static_cast<unsigned>(thread));
  else
    std::snprintf(line, sizeof(line), "Unknown exception: (code 0x%x) at address %08llX in thread %X", code, at,
                  static_cast<unsigned>(thread));
  return line;
}

std::string CrashReportForm(const std::map<std::string, std::string>& fields, const std::string& product,
                            const std::string& version, const std::string& userText, const std::string& errorTitle,
                            const std::string& errorText, const std::string* attachment) {
  std::string form;
  // A map key such as "prod" would not replace the fixed part below; the form would carry both.
  for (const auto& field : fields) AddField(&form, field.first, field.second);
  AddField(&form, "prod", product);
  AddField(&form, "version", version);
  AddField(&form, "usertext", userText);
  AddField(&form, "errortitle", errorTitle);
  AddField(&form, "errortext", errorText);
  // Null leaves the part out, while an empty string still sends an empty "demofile".
  if (attachment) {
    form += std::string("--") + kBoundary +
            "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"kite.dmo\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n" +
            *attachment + "\r\n";
  }
  // The two trailing dashes mark the end of the whole form, so no part may be added after this.
  form += std::string("--") + kBoundary + "--\r\n";
  return form;
}

std::string CrashReportRequest(const std::string& host, const std::string& form) {
  // Content-Length counts the form's bytes alone, not the headers, so the form must be complete
  // before this call.
  return std::string("POST /deluxe_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=") + kBoundary +
         "\r\nUser-Agent: Mozilla/4.0 (compatible; kite)\r\nHost: " + host +
         "\r\nContent-Length: " + std::to_string(form.size()) + "\r\nConnection: close\r\n\r\n" + form;
}

}  // namespace Kite
