#include "platform/base/CommandLine.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// First in the file, so it runs before any test sets the arguments.
TEST(CommandLine, WithoutArgvItIsThisProcesssOwn) {
  const std::string line = w32::GetCommandLineA();
  EXPECT_NE(line.find("platform_base_tests"), std::string::npos) << line;
}

TEST(CommandLine, QuotesByTheSystemsRules) {
  const struct {
    const char* arg;
    const char* quoted;
  } cases[] = {
      {"-play", "-play"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"-demofile=my demo.dmo", "\"-demofile=my demo.dmo\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "C:\\dir\\"},              // no blank: backslashes stay as they are
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // doubled before the closing quote
      {"a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteCommandLineArg(c.arg), c.quoted) << c.arg;
}

TEST(CommandLine, RebuiltFromArgvWithTheBytesAsGiven) {
  const char* argv[] = {"/opt/my game/vindels", "-record", "-demofile=\xD0\x9F x.dmo"};  // "П" in UTF-8
  SetCommandLineArgs(3, argv);
  EXPECT_STREQ(w32::GetCommandLineA(), "\"/opt/my game/vindels\" -record \"-demofile=\xD0\x9F x.dmo\"");
  SetCommandLineArgs({"prog"});
  EXPECT_STREQ(w32::GetCommandLineA(), "prog");
}

}  // namespace
}  // namespace plat
