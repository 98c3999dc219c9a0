// The process-wide log: the rules file beside the program, the global log stream and where its
// file goes. Each case runs in a fresh child process whose program path, data folder,
// temporary folder and current folder lie in a test folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dravo/Allocator.h"
#include "dravo/Exception.h"
#include "dravo/FailedCheck.h"
#include "dravo/File.h"
#include "dravo/IoChannels.h"
#include "dravo/LogChannels.h"
#include "dravo/LogPlacement.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

const std::string kPad(19, ' ');  // "[exception] error: "

// The marker keeps a log that was never created apart from one that was created but is empty.
std::string contents(const std::string& path) {
  std::string data;
  if (!plat::ReadWholeFile(path, data)) return "<missing>";
  return data;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// --- in the child ---

// The program lies in <folder>/bin and lowers every rule at start, as the program's main does.
void start_program(const std::string& folder) {
  // The rules file and the log are both named after the program path, here bin/prog.log.ini and
  // bin/prog.log. The override has to be in place before the first statement makes the process
  // look for them.
  plat::SetModulePathOverride(folder + "/bin/prog");
  // From here on the default and master rules let nothing through, so a line that does appear was
  // let through by the rules file.
  dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
}

// Returning null is how an allocator reports failure. Allocator::allocate turns that into a
// dravo::Exception.
class FailingAllocator : public dravo::Allocator {
 public:
  void* try_allocate(size_t) override { return nullptr; }
};

// Puts the failing allocator in place for the process and asks for 100 bytes. The exception is
// swallowed because the cases look only at the entry that the failure leaves on the exception
// channel.
void fail_an_allocation() {
  FailingAllocator failing;
  dravo::Allocator::instance(failing);
  try {
    dravo::Allocator::allocate(100);
  } catch (const dravo::Exception&) {
  }
}

int log_a_little(const std::string& folder) {
  start_program(folder);
  dravo::exception_channel().log("new") << std::endl;
  return 0;
}

// Tries several sources in turn: a failed allocation, the info channel, the io error channel and
// opening a file that does not exist. Without rules, none of them may create a log.
int log_everything(const std::string& folder) {
  start_program(folder);
  fail_an_allocation();
  dravo::info_channel().log("info") << std::endl;
  dravo::io::error_channel().log("io") << std::endl;
  dravo::File file;
  file.open((folder + "/missing").c_str(), dravo::open_in);
  return 0;
}

int line_format(const std::string& folder) {
  start_program(folder);
  dravo::exception_channel().log("first line\nsecond line") << std::endl;
  dravo::info_channel().log("plain") << std::endl;
  dravo::warning_channel().log("careful") << std::endl;
  // Neither part ends its line before the next statement starts, so both join under one prefix as
  // "[] part one and two".
  dravo::info_channel().log("part one");
  dravo::info_channel().log(" and two") << std::endl;
  // Not flushed by its own statement. The io statement that follows comes from another channel and
  // so pushes this line out first, which keeps the order in the file.
  dravo::exception_channel().log("pending\n");
  dravo::io::error_channel().log("io") << std::endl;
  return 0;
}

int allocation_failure(const std::string& folder) {
  start_program(folder);
  fail_an_allocation();
  return 0;
}

int report_with_recent_lines(const std::string& folder) {
  start_program(folder);
  // Writes twelve entries where the report shows nine, so the first three must be missing and the
  // list starts at 12 - 9 + 1 = 4.
  for (int i = 1; i <= 12; ++i) dravo::info_channel().log("entry ") << i << std::endl;
  std::string shown;
  // Answers the message box in code, so the child does not wait for a user, and keeps the text for
  // the comparison below.
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& box) {
    shown = box.text;
    return w32::IDOK;
  });
  int failures = child::check(dravo::report_error("Broken.", "Error", 0, nullptr, "details") == 0, "answer");
  std::string expected = "Broken.\n\nRecent log entries (\"" + folder + "/bin/prog.log\"):\n";
  for (int i = 4; i <= 12; ++i) expected += "[] entry " + std::to_string(i) + "\n";
  expected += "\ndetails";
  failures += child::check(shown == expected, "report text:\n" + shown);
  return failures;
}

int game_channel(const std::string& folder) {
  dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
  // Both channels are built after the limits were lowered, so they start closed. Only the game
  // section of the rules file can open one, and other has to stay silent.
  dravo::LogChannel game("game", dravo::log_info_bit);
  dravo::LogChannel other("other", dravo::log_info_bit);
  game.log("on") << std::endl;
  other.log("off") << std::endl;
  return 0;
}

int unsupported_operator(const std::string& folder) {
  start_program(folder);
  // Built before the first statement, so its rule is already registered when the rules file is
  // read.
  dravo::LogChannel late("late", dravo::log_info_bit);
  try {
    // The rules contain an operator that the parser answers with an exception. That exception has
    // to be dealt with inside the logging code, because a log statement must not throw into the
    // program that uses it.
    dravo::info_channel().log("still here") << std::endl;
    late.log("late") << std::endl;
  } catch (...) {
    return child::check(false, "an exception left the log statement");
  }
  return 0;
}

// Statements of several threads on one stream: each statement's text stays whole.
int threads_logging(const std::string& folder) {
  start_program(folder);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        // The statement object lives for the whole loop body, and its pieces must reach the stream
        // as one unit. Odd threads use the info channel and even ones the exception channel, so
        // the prefixes are put to the test as well.
        dravo::LogStatement s = (t % 2 ? dravo::info_channel() : dravo::exception_channel()).open_statement();
        s << "t" << t << " a";
        s << " b";
        s << " c" << std::endl;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return 0;
}

// Initialized before main runs, which lets the same test program act as the child: it is started
// with a scenario name, and the table maps that name to its function. A scenario missing here
// can't be run.
const int hook = child::serve({
    {"threads_logging", &threads_logging},
    {"log_a_little", &log_a_little},
    {"log_everything", &log_everything},
    {"line_format", &line_format},
    {"allocation_failure", &allocation_failure},
    {"report_with_recent_lines", &report_with_recent_lines},
    {"game_channel", &game_channel},
    {"unsupported_operator", &unsupported_operator},
});

// --- in the parent ---

class ProcessLog : public ::testing::Test {
 protected:
  // Each place where a log could end up is a separate folder, so the path of a log shows which
  // placement was chosen.
  void SetUp() override {
    for (const char* sub : {"/bin", "/data", "/tmp", "/cwd", "/home"}) ASSERT_EQ(mkdir(path(sub).c_str(), 0755), 0);
  }
  std::string path(const std::string& rest) const { return dir_.path() + rest; }
  void write(const std::string& rest, const std::string& text) {
    ASSERT_TRUE(plat::WriteFileAtomically(path(rest), text));
  }
  // Points the data, temporary and home folders into the test folder, so the user's own
  // environment has no influence. A case may set its own working folder; otherwise it is /cwd. The
  // scenario's return value arrives as the status, and anything but 0 fails the case with the
  // child's output.
  child::Result run(const std::string& scenario, child::Options options = child::Options()) {
    options.environment.push_back("XDG_DATA_HOME=" + path("/data"));
    options.environment.push_back("TMPDIR=" + path("/tmp"));
    options.environment.push_back("HOME=" + path("/home"));
    if (options.working_folder.empty()) options.working_folder = path("/cwd");
    child::Result result = child::run(scenario, dir_.path(), options);
    EXPECT_EQ(result.status, 0) << result.output;
    return result;
  }
  // Every file below the test folder whose name contains ".log" but is no rules file.
  std::vector<std::string> logs() {
    std::vector<std::string> found;
    // nftw takes a plain function pointer, so the callback can't capture the result vector and
    // reaches it through this static pointer. The pointer is set anew on each call, before the
    // walk starts.
    static std::vector<std::string>* out;
    out = &found;
    nftw(
        dir_.path().c_str(),
        [](const char* p, const struct stat* st, int, struct FTW*) {
          const std::string name = p;
          if (S_ISREG(st->st_mode) && name.find(".log") != std::string::npos && name.find(".ini") == std::string::npos)
            out->push_back(name);
          return 0;
        },
        16, FTW_PHYS);
    return found;
  }

  kite_test::TempDir dir_;
};

// Opens the master rule and the default rule for every kind. Both are needed, since a line has to
// pass the master rule as well as its channel's own rule.
const char kAllOn[] = "[!] +*\n[*] +*\n";

TEST_F(ProcessLog, WithoutRulesNothingIsWritten) {
  // Rules files in the temporary and the current folder are not read.
  write("/cwd/prog.log.ini", kAllOn);
  write("/tmp/prog.log.ini", kAllOn);
  run("log_everything");
  EXPECT_EQ(logs(), std::vector<std::string>());
}

TEST_F(ProcessLog, LinesCarryChannelAndKind) {
  write("/bin/prog.log.ini", kAllOn);
  run("line_format");
  EXPECT_EQ(contents(path("/bin/prog.log")), "[exception] error: first line\r\n" + kPad +
                                                 "second line\r\n"
                                                 "[] plain\r\n"
                                                 "[] warning: careful\r\n"
                                                 "[] part one and two\r\n"
                                                 "[exception] error: pending\r\n"
                                                 "[dravo.io] error: io\r\n");
}

// Opening the master rule is enough here. The exception channel is built before the program lowers
// the default rule, so its own limits are still open.
TEST_F(ProcessLog, AFailedAllocationIsReportedInTheLog) {
  write("/bin/prog.log.ini", "[!] +*\n");
  run("allocation_failure");
  // The expected text holds the source path and line of the throw, so moving that line in
  // Allocator.cpp means changing this test. The four extra blanks come from the location's own
  // indentation, after the 19 of the prefix.
  EXPECT_EQ(contents(path("/bin/prog.log")),
            "[exception] error: dravo::Exception\r\n" + kPad +
                "    lib/dravo/src/dravo/Allocator.cpp(25) : dravo::Allocator::allocate : \r\n" + kPad +
                "    Allocator: Memory allocation failed.\r\n");
}

// One earlier log is kept: the last run's file becomes prog.prev.log and replaces the one that was
// there, so "older" is gone afterwards.
TEST_F(ProcessLog, ThePreviousLogMovesAside) {
  write("/bin/prog.log.ini", kAllOn);
  write("/bin/prog.log", "old run\r\n");
  write("/bin/prog.prev.log", "older\r\n");
  run("log_a_little");
  EXPECT_EQ(contents(path("/bin/prog.prev.log")), "old run\r\n");
  EXPECT_EQ(contents(path("/bin/prog.log")), "[exception] error: new\r\n");
}

TEST_F(ProcessLog, AHeldLogLeadsToNumberedNames) {
  write("/bin/prog.log.ini", kAllOn);
  // These files stay open in the parent while the child runs, which is what makes their names
  // unavailable. The child tries prog.log, then the suffixes 000000 and 000001, and gets the first
  // free one, 000002.
  dravo::File held[3];
  const char* names[] = {"/bin/prog.log", "/bin/prog_000000.log", "/bin/prog_000001.log"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(held[i].open(path(names[i]).c_str(), dravo::open_out | dravo::open_truncate));
    ASSERT_EQ(held[i].write("held\n", 5), 5);
  }
  run("log_a_little");
  EXPECT_EQ(contents(path("/bin/prog_000002.log")), "[exception] error: new\r\n");
  // The held log is untouched by the child. Its CR LF comes from dravo::File, which was opened in
  // text mode and expands the newline, although write reports the 5 characters it was given.
  EXPECT_EQ(contents(path("/bin/prog.log")), "held\r\n");
  // A log that is in use must not be moved aside as a previous one.
  EXPECT_FALSE(exists(path("/bin/prog.prev.log")));
}

TEST_F(ProcessLog, AReadOnlyProgramFolderSendsTheLogToTheDataFolder) {
  write("/bin/prog.log.ini", kAllOn);
  // A privileged user can write to a folder whatever its mode says, so the child runs as another
  // user. The test folder is handed over first to let that user work in it.
  child::hand_over(dir_.path());
  ASSERT_EQ(chmod(path("/bin").c_str(), 0555), 0);
  child::Options options;
  options.as_other_user = true;
  run("log_a_little", options);
  EXPECT_EQ(contents(path("/data/prog/prog.log")), "[exception] error: new\r\n");
  // Also when the folder is there from an earlier run.
  run("log_a_little", options);
  // Both runs write the same line, so finding it in the previous log shows that the second run
  // moved the first run's file aside in the data folder too.
  EXPECT_EQ(contents(path("/data/prog/prog.prev.log")), "[exception] error: new\r\n");
  EXPECT_FALSE(exists(path("/bin/prog.log")));
  // Entries can't be removed from a folder without write permission, so the mode is put back
  // before the test folder is cleared away.
  chmod(path("/bin").c_str(), 0755);
}

// The comparison is made in the child, and a wrong report arrives here as a status other than 0.
TEST_F(ProcessLog, ErrorReportShowsTheLastNineLines) {
  write("/bin/prog.log.ini", kAllOn);
  run("report_with_recent_lines");
}

TEST_F(ProcessLog, UnsupportedOperatorKeepsTheRulesBeforeIt) {
  // Reading stops at the "+=" in section x. The late channel has been closed by then, and the last
  // section that would open it again is never reached. The master and default rules before it stay
  // in force.
  write("/bin/prog.log.ini", "[!] +*\n[*] +*\n[late] -*\n[x] += 3\n[late] +*\n");
  run("unsupported_operator");
  const std::string log = contents(path("/bin/prog.log"));
  EXPECT_NE(log.find("[] still here\r\n"), std::string::npos) << log;
  // The problem itself goes to the log as an unnamed warning, which can be seen because the
  // default section was already applied.
  EXPECT_NE(log.find("[] warning: log rules: "), std::string::npos) << log;
  EXPECT_EQ(log.find("[late]"), std::string::npos) << log;
}

TEST_F(ProcessLog, ARulesFileBesideTheProgramSwitchesAChannelOn) {
  // The real program path: a copy of this test program with its own rules file beside it.
  const std::string program = path("/bin/dravo_core_tests");
  std::string image;
  ASSERT_TRUE(plat::ReadWholeFile(plat::ModulePath(), image));
  ASSERT_TRUE(plat::WriteFileAtomically(program, image));
  // The copied image is an ordinary data file until it gets execute permission.
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  // The default section is left out on purpose: the other channel keeps its lowered limits, and
  // "[game] on" must be the whole log.
  write("/bin/dravo_core_tests.log.ini", "; the game's channel only\n[!] +*\n[game]\n  info = +*\n");
  child::Options options;
  options.program = program;
  run("game_channel", options);
  EXPECT_EQ(contents(path("/bin/dravo_core_tests.log")), "[game] on\r\n");
}

TEST_F(ProcessLog, StatementsOfThreadsDoNotMix) {
  write("/bin/prog.log.ini", kAllOn);
  run("threads_logging");
  std::istringstream log(contents(path("/bin/prog.log")));
  int lines = 0;
  // Splitting at the newline leaves the carriage return on each line, hence the "\r" in the
  // expected texts. A prefix in the wrong place or a piece from another thread matches none of the
  // four.
  for (std::string line; std::getline(log, line); ++lines) {
    const bool whole = line == "[] t1 a b c\r" || line == "[] t3 a b c\r" || line == "[exception] error: t0 a b c\r" ||
                       line == "[exception] error: t2 a b c\r";
    ASSERT_TRUE(whole) << line;
  }
  // Four threads with 200 statements each; fewer lines would mean that text was lost.
  EXPECT_EQ(lines, 800);
}

// The suffix is the number in base 36, with digits 0 to 9 and then a to z, padded to six places.
// So 35 is the last one-digit value, and 100 = 2 * 36 + 28 ends in "2s".
TEST(LogPlacement, NumberedSuffixes) {
  EXPECT_EQ(dravo::numbered_suffix(0), "000000");
  EXPECT_EQ(dravo::numbered_suffix(2), "000002");
  EXPECT_EQ(dravo::numbered_suffix(35), "00000z");
  EXPECT_EQ(dravo::numbered_suffix(36), "000010");
  EXPECT_EQ(dravo::numbered_suffix(100), "00002s");
}

}  // namespace
