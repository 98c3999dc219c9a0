/*
 * Keeps the process's command line as one quoted text in a state shared under a lock. Setting the
 * arguments builds the line at once; if it is asked for first, it is built from what the kernel
 * reports and kept.
 */
#include "platform/base/CommandLine.h"

#include <mutex>

#include "platform/base/AtomicFile.h"

namespace plat {
namespace {

struct State {
  std::mutex lock;
  bool set = false;
  std::string line;
};

// Not destroyed at exit, so the text handed out by GetCommandLineA outlives the program's static
// objects.
State& TheState() {
  static State* state = new State;
  return *state;
}

std::string BuildLine(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ' ';
    line += QuoteCommandLineArg(args[i]);
  }
  return line;
}

std::vector<std::string> ArgsOfThisProcess() {
  std::vector<std::string> args;
  std::string raw;
  if (!ReadWholeFile("/proc/self/cmdline", raw)) return args;
  size_t start = 0;
  // A NUL ends each argument, so empty ones are kept: a, NUL, NUL, b, NUL gives "a", "" and "b".
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace

void SetCommandLineArgs(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(argv[i] ? argv[i] : "");
  SetCommandLineArgs(args);
}

void SetCommandLineArgs(const std::vector<std::string>& args) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.lock);
  s.line = BuildLine(args);
  s.set = true;
}

std::string QuoteCommandLineArg(const std::string& arg) {
  // An empty argument needs quotes, or it would vanish between the blanks.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only escape when a quote follows them.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace plat

namespace w32 {

const char* GetCommandLineA() {
  plat::State& s = plat::TheState();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!s.set) {
    s.line = plat::BuildLine(plat::ArgsOfThisProcess());
    // Set even when the read failed, so the empty line is kept and not tried again.
    s.set = true;
  }
  return s.line.c_str();
}

}  // namespace w32
