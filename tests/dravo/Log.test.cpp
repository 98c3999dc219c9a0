// The log buffer, rules and statements on objects of the test's own; the process-wide logging
// (rules file, global stream, log file placement) is tested in child processes in
// LogFile.test.cpp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dravo/LogChannel.h"
#include "dravo/LogStream.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Process.h"
#include "support/TempDir.h"

namespace {

// A file that is missing or can't be read comes back as empty text, so a comparison with the
// expected lines then fails and shows that nothing was there.
std::string contents(const std::string& path) {
  std::string data;
  return plat::ReadWholeFile(path, data) ? data : std::string();
}

// A limit is the highest level that still passes, and it starts at the int32 maximum. Raising to n
// leaves n, while lowering to n leaves n - 1, so lowering to 5 gives 4. Neither call moves a limit
// the other way.
TEST(LogRule, RaiseAndLowerOnlyMoveOneWay) {
  dravo::LogRule rule;
  EXPECT_EQ(rule.limit(dravo::log_info), 2147483647);
  rule.lower_limit(dravo::log_warning_bit | dravo::log_info_bit, 5);
  EXPECT_EQ(rule.limit(dravo::log_error), 2147483647);
  EXPECT_EQ(rule.limit(dravo::log_warning), 4);
  rule.lower_limit(dravo::log_warning_bit, 9);  // not lower: unchanged
  EXPECT_EQ(rule.limit(dravo::log_warning), 4);
  rule.raise_limit(dravo::log_warning_bit, 2);  // not higher: unchanged
  EXPECT_EQ(rule.limit(dravo::log_warning), 4);
  rule.raise_limit(dravo::log_all_kinds, 7);
  EXPECT_EQ(rule.limit(dravo::log_warning), 7);
  EXPECT_TRUE(rule.passes(dravo::log_warning, 7));
  EXPECT_FALSE(rule.passes(dravo::log_warning, 8));
  // Lowering to -2147483647 leaves one less, the int32 minimum. The next call would have to
  // subtract one from that minimum, so the limit has to stay where it is.
  rule.lower_limit(dravo::log_all_kinds, -2147483647);
  EXPECT_EQ(rule.limit(dravo::log_error), -2147483647 - 1);
  rule.lower_limit(dravo::log_all_kinds, -2147483647 - 1);  // no wrap-around
  EXPECT_EQ(rule.limit(dravo::log_error), -2147483647 - 1);
  EXPECT_FALSE(rule.passes(dravo::log_error, -2147483647 - 1 + 1));
  // The error limit goes back up to 0 first, so that only the suspension can be what refuses level
  // 0 in the next check.
  rule.raise_limit(dravo::log_error_bit, 0);
  rule.suspend();
  EXPECT_FALSE(rule.passes(dravo::log_error, 0));
  rule.resume();
  EXPECT_TRUE(rule.passes(dravo::log_error, 0));
  const dravo::LogRule copy = rule;
  EXPECT_EQ(copy.limit(dravo::log_error), 0);
  // With several bits set the more severe kind is chosen: 3 gives error and 6 gives warning. An
  // empty mask counts as info.
  EXPECT_EQ(dravo::log_kind_index(3), dravo::log_error);
  EXPECT_EQ(dravo::log_kind_index(6), dravo::log_warning);
  EXPECT_EQ(dravo::log_kind_index(0), dravo::log_info);
}

TEST(LogFileBuf, PrefixesIndentationAndTheDebuggerOutput) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/own.log";
  std::vector<std::string> debugger;
  // Has to come before the buffer is built, because the buffer looks for a debugger in its
  // constructor and not at each write.
  plat::SetDebuggerAttachedOverride(1);
  plat::SetDebugOutputSink([&](const std::string& text) { debugger.push_back(text); });
  {
    dravo::LogFileBuf buffer;  // takes the debugger's presence now
    dravo::LogStream out(buffer, path.c_str(), dravo::open_out | dravo::open_truncate);
    buffer.begin_statement("exception", dravo::log_error, 0);
    out << "first\nsecond\nthird" << std::endl;
    buffer.begin_statement("", dravo::log_info, 0);
    out << "unnamed info" << std::endl;
    buffer.begin_statement("io", dravo::log_warning, 0);
    out << "careful" << std::endl;
    // A second statement of the same channel and kind continues the pending text; another
    // channel's statement first flushes it.
    buffer.begin_statement("io", dravo::log_warning, 0);
    // Ends in a plain newline and not std::endl, so the text stays pending. The next io warning is
    // therefore indented under it by the 14 characters of "[io] warning: " and gets no prefix of
    // its own.
    out << "more\n";
    buffer.begin_statement("io", dravo::log_warning, 0);
    out << "again\n";
    buffer.begin_statement("other", dravo::log_info, 0);
    out << "x" << std::endl;
    EXPECT_TRUE(out.good());
  }
  // The sink holds a reference to the local vector, so it is taken out before that vector goes
  // away. The block above has already closed the stream and the buffer by then.
  plat::SetDebugOutputSink(nullptr);
  plat::SetDebuggerAttachedOverride(-1);

  // As wide as "[exception] error: ": 11 characters for the bracketed name, a blank, 6 for
  // "error:" and a blank. Continuation lines line up under the first line's text.
  const std::string pad(19, ' ');
  EXPECT_EQ(contents(path), "[exception] error: first\r\n" + pad + "second\r\n" + pad + "third\r\n" +
                                "[] unnamed info\r\n"
                                "[io] warning: careful\r\n"
                                "[io] warning: more\r\n              again\r\n"
                                "[other] x\r\n");
  // The debugger gets one string per flush, with bare newlines where the file has CR LF. The two
  // info statements are absent, since only the errors and warnings are passed on here.
  const std::vector<std::string> expected = {
      "[exception] error: first\n" + pad + "second\n" + pad + "third\n",
      "[io] warning: careful\n",
      "[io] warning: more\n              again\n",
  };
  EXPECT_EQ(debugger, expected);
}

TEST(LogFileBuf, WithoutAFileTextIsRefused) {
  dravo::LogFileBuf buffer;
  dravo::LogStream out(buffer);
  EXPECT_EQ(buffer.file_name(), nullptr);
  buffer.begin_statement("", dravo::log_info, 0);
  // With no file name set the flush has nowhere to put the text, and the stream reports that
  // through its fail state.
  out << "dropped" << std::endl;
  EXPECT_TRUE(out.fail());
  buffer.set_file("x.log", dravo::open_out);
  EXPECT_STREQ(buffer.file_name(), "x.log");
  // An empty name counts as no file, so the getter gives null again and not an empty string.
  buffer.set_file("", dravo::open_out);
  EXPECT_EQ(buffer.file_name(), nullptr);
}

TEST(LogChannel, FixedStreamChannelAndLocations) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/fixed.log";
  dravo::LogFileBuf buffer;
  dravo::LogStream stream(buffer, path.c_str(), dravo::open_out | dravo::open_truncate);
  dravo::LogChannel channel(&stream, dravo::log_error_bit, 3);
  EXPECT_EQ(channel.kind(), dravo::log_error);
  EXPECT_EQ(channel.level(), 3);
  // The test program lowered the default rule that unnamed channels use, as the program's
  // main does: nothing passes and nothing is composed.
  EXPECT_FALSE(channel.enabled(0));
  // A refused statement tests false but still accepts text, numbers and manipulators. Callers can
  // therefore stream into it without checking first.
  dravo::LogStatement statement = channel.open_statement();
  EXPECT_FALSE(statement);
  statement << "ignored" << 5 << std::endl;
  EXPECT_EQ(channel.file_name(), path);

  std::ostringstream text;
  dravo::write_location(text, dravo::SourceLocation{"a/b.cpp", 12, "ns::f"});
  text << "|";
  // An empty file name and a null function each drop their part of the location, so nothing
  // appears between the two bars. Below, a null file also drops its line number 7 and leaves just
  // "g : ".
  dravo::write_location(text, dravo::SourceLocation{"", 0, nullptr});
  text << "|" << dravo::indent << "|";
  dravo::write_location(text, dravo::SourceLocation{nullptr, 7, "g"});
  EXPECT_EQ(text.str(), "a/b.cpp(12) : ns::f : ||    |g : ");
}

}  // namespace
