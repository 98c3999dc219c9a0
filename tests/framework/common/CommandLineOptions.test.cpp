/*
 * Follows command line text through its stages: cutting off the program's name, splitting the rest
 * into name and value pairs, and applying such a pair to a CommandLineOptions. The demo options
 * also depend on the writable data folder, where numbered recordings are looked up, named and
 * deleted. Choosing a recording's name and deleting old files are separate steps:
 * ApplyFrameworkOption does the first, MakeRoomForRecording the second.
 */
#include "framework/common/CommandLineOptions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "framework/common/DataFolders.h"
#include "platform/base/CommandLine.h"
#include "support/TempDir.h"

namespace Kite {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(CommandLine, ArgumentsFollowTheProgramsName) {
  EXPECT_EQ(CommandLineArguments("\"C:\\my game\\g.exe\" -play -x"), "-play -x");
  EXPECT_EQ(CommandLineArguments("/opt/g -record"), "-record");
  // A quote that is never closed takes in the whole line, so no arguments remain.
  EXPECT_EQ(CommandLineArguments("\"no end -play"), "");
  EXPECT_EQ(CommandLineArguments("g.exe"), "");
}

TEST(CommandLine, SplitTable) {
  const struct {
    const char* text;
    Options options;
  } cases[] = {
      {"-play", {{"-play", ""}}},
      {"-recnum=3 -screensaver", {{"-recnum", "3"}, {"-screensaver", ""}}},
      {"-demofile=\"my demo.dmo\" -play", {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
      {"\"-demofile=my demo.dmo\"", {{"-demofile", "my demo.dmo"}}},
      {"\"-a\"-b", {{"-a", ""}, {"-b", ""}}},  // a closing quote ends the option
      {"  -a   -b  ", {{"-a", ""}, {"-b", ""}}},
      {"-x=a=b", {{"-x", "ab"}}},  // every '=' only switches to the value
      {"-x=\"p=q r\"", {{"-x", "pq r"}}},
      {"=v -y", {{"-y", ""}}},  // an option without a name is dropped
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.options) << c.text;
}

// The platform layer joins the arguments into one Windows-style line, adding quotes and
// backslashes where needed, and the splitter must undo exactly that. The arguments cover the hard
// cases: spaces, inner quotes, a trailing backslash after a space, and backslashes already
// standing before a quote. The program's name comes first and is absent from the expected pairs.
TEST(CommandLine, ARebuiltLineSplitsBackIntoTheArgumentsAsPassed) {
  const std::vector<std::string> args = {"/opt/my game/vindels",
                                         "-demofile=my \"best\" run.dmo",
                                         "-changedir=/srv/a b\\",
                                         "-say=\\\"q\\\"",
                                         "-x",
                                         "-path=C:\\games\\x",
                                         "\"-quoted\""};
  plat::SetCommandLineArgs(args);
  const Options expected = {{"-demofile", "my \"best\" run.dmo"},
                            {"-changedir", "/srv/a b\\"},
                            {"-say", "\\\"q\\\""},
                            {"-x", ""},
                            {"-path", "C:\\games\\x"},
                            {"\"-quoted\"", ""}};
  EXPECT_EQ(SplitCommandLine(CommandLineArguments(w32::GetCommandLineA())), expected) << w32::GetCommandLineA();
  // Puts a plain argument list back, as the list is shared by the process. In the text below, two
  // backslashes before the closing quote become one and the quote still closes, while the pair
  // inside x\\y stays whole.
  plat::SetCommandLineArgs({"prog"});
  // Backslashes not before a quote are plain characters.
  EXPECT_EQ(SplitCommandLine("-a=x\\\\y \"-b=\\\\\""), (Options{{"-a", "x\\\\y"}, {"-b", "\\"}}));
}

// Paths in the second list have a colon as second character, a backslash as third or a leading
// slash. None in the first list has: in dir\x.dmo the backslash is the fourth character.
TEST(CommandLine, DemoPathsThatAreRelative) {
  for (const char* p : {"x.dmo", "\\\\server\\x.dmo", "a", "", "dir\\x.dmo"}) EXPECT_TRUE(IsRelativeDemoPath(p)) << p;
  for (const char* p : {"C:\\x.dmo", "C:x.dmo", "ab\\c", "/home/u/x.dmo"}) EXPECT_FALSE(IsRelativeDemoPath(p)) << p;
}

// Points the process-wide writable folder at a temporary folder for the length of a test and
// resets it afterwards, so later tests don't inherit a deleted path.
class DemoFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetWritableDataFolder(tmp_.path()); }
  void TearDown() override { SetWritableDataFolder(""); }
  void Touch(const std::string& name) { std::ofstream(tmp_.path() + "/" + name) << "x"; }
  bool Exists(const std::string& name) {
    struct stat st;
    return stat((tmp_.path() + "/" + name).c_str(), &st) == 0;
  }
  // The writable folder is given its separator as a backslash, so expected names need one too,
  // while Touch and Exists go to the file system with a slash.
  std::string In(const std::string& name) { return tmp_.path() + "\\" + name; }

  kite_test::TempDir tmp_;
};

// A file counts when it has the base name, a number and the .dmo ending, compared without case.
// That leaves kiteapp1 to kiteapp3 here, and the answer is the highest number.
TEST_F(DemoFilesTest, RotateDeletesTheOldestAndAnswersTheNewest) {
  for (const char* name :
       {"kiteapp1.dmo", "kiteapp2.dmo", "KITEAPP3.DMO", "kiteapp.dmo", "kiteappx.dmo", "other7.dmo", "kiteapp9.txt"}) {
    Touch(name);
  }
  EXPECT_EQ(RotateDemoFiles(In("kiteapp"), 4, true), 3);  // only three: nothing deleted
  EXPECT_TRUE(Exists("kiteapp1.dmo"));
  // The limit includes the recording about to be made: with three files and a limit of 3, the
  // lowest number goes so that a fourth file brings the count back to 3.
  EXPECT_EQ(RotateDemoFiles(In("kiteapp"), 3, true), 3);
  EXPECT_FALSE(Exists("kiteapp1.dmo"));
  EXPECT_TRUE(Exists("kiteapp2.dmo"));
  EXPECT_TRUE(Exists("kiteapp.dmo"));
  EXPECT_EQ(RotateDemoFiles(In("none"), 1, true), std::nullopt);
}

TEST_F(DemoFilesTest, RecnumAndPlaynumNameNumberedFiles) {
  for (const char* name : {"kiteapp1.dmo", "kiteapp2.dmo", "kiteapp3.dmo"}) Touch(name);
  CommandLineOptions options;
  ASSERT_TRUE(ApplyFrameworkOption("-recnum", "3", &options));
  EXPECT_TRUE(options.recording);
  EXPECT_FALSE(options.playing);
  // The newest number is 3, so the new recording gets 3 + 1 = 4.
  EXPECT_EQ(options.demo_file_name, In("kiteapp4.dmo"));
  EXPECT_TRUE(Exists("kiteapp1.dmo")) << "nothing is deleted before a recording starts";
  MakeRoomForRecording(options);
  EXPECT_FALSE(Exists("kiteapp1.dmo"));

  ASSERT_TRUE(ApplyFrameworkOption("-playnum", "2", &options));
  EXPECT_TRUE(options.playing);
  EXPECT_FALSE(options.recording);
  EXPECT_EQ(options.demo_file_name, In("kiteapp2.dmo"));  // second newest of 2, 3
  // A count of 0 is taken as 1, the newest file. Counting back from 3 gives 3 + 1 - 1 = 3.
  ApplyFrameworkOption("-playnum", "0", &options);
  EXPECT_EQ(options.demo_file_name, In("kiteapp3.dmo"));

  // Without a count five files are kept.
  for (const char* name : {"kiteapp4.dmo", "kiteapp5.dmo"}) Touch(name);
  ApplyFrameworkOption("-recnum", "", &options);
  MakeRoomForRecording(options);
  // Files 2 to 5 are four, which leaves room for a fifth. Once kiteapp6 exists there are five, and
  // the next call deletes number 2.
  EXPECT_TRUE(Exists("kiteapp2.dmo"));
  EXPECT_EQ(options.demo_file_name, In("kiteapp6.dmo"));
  Touch("kiteapp6.dmo");
  MakeRoomForRecording(options);
  EXPECT_FALSE(Exists("kiteapp2.dmo"));
  // Playing, or recording into a named file, deletes nothing.
  ApplyFrameworkOption("-play", "", &options);
  MakeRoomForRecording(options);
  ApplyFrameworkOption("-record", "", &options);
  MakeRoomForRecording(options);
  EXPECT_TRUE(Exists("kiteapp3.dmo"));
}

// With no files the newest number counts as 0, so -playnum 3 gives 0 + 1 - 3 = -2, and the minus
// sign goes into the name.
TEST_F(DemoFilesTest, PlaynumWithoutFilesNamesOneMinusN) {
  CommandLineOptions options;
  ApplyFrameworkOption("-playnum", "3", &options);
  EXPECT_EQ(options.demo_file_name, In("kiteapp-2.dmo"));
}

// One options object takes all the calls, so later options act on what earlier ones left: -play
// has to clear the recording flag set by -record. A relative demo name is placed in the writable
// folder, an absolute one is kept. The false results at the end tell the caller that the option
// was not recognised.
TEST_F(DemoFilesTest, OtherOptions) {
  CommandLineOptions options;
  ApplyFrameworkOption("-demofile", "my demo.dmo", &options);
  EXPECT_EQ(options.demo_file_name, In("my demo.dmo"));
  ApplyFrameworkOption("-demofile", "/abs/x.dmo", &options);
  EXPECT_EQ(options.demo_file_name, "/abs/x.dmo");
  ApplyFrameworkOption("-demofile", "C:\\x.dmo", &options);
  EXPECT_EQ(options.demo_file_name, "C:\\x.dmo");
  ApplyFrameworkOption("-record", "", &options);
  EXPECT_TRUE(options.recording);
  ApplyFrameworkOption("-play", "", &options);
  EXPECT_TRUE(options.playing);
  EXPECT_FALSE(options.recording);
  ApplyFrameworkOption("-changedir", "/opt/game", &options);
  EXPECT_EQ(options.start_folder, "/opt/game");
  ApplyFrameworkOption("-screensaver", "", &options);
  EXPECT_TRUE(options.screen_saver);
  ApplyFrameworkOption("-crash", "", &options);
  EXPECT_TRUE(options.crash);
  EXPECT_FALSE(ApplyFrameworkOption("-Play", "", &options));  // names are case-sensitive
  EXPECT_FALSE(ApplyFrameworkOption("-plays", "", &options));
}

}  // namespace
}  // namespace Kite
