/*
 * Runs the property manager against real files in a temporary folder and checks the exact bytes it
 * leaves there. A fixture owns the manager and registers it as the current instance. A typical
 * test fills or opens it, changes a property, saves, and then reads the disk. The first tests use
 * one plain XML file. The layered ones open an installation file beneath a user file, where
 * changes through set_value are written to the user file and those through set_derived_value are
 * not. The rest put files in the way that are damaged, oversized or unreadable, and check what is
 * moved aside and what stays put.
 */
#include "dravo/kite/KitePropertyManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/make_shared.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/IoChannels.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/PassingReadErrors.h"
#include "support/ScopedEnv.h"

namespace dravo {
namespace kite {
namespace {

using properties::Property;

// A failed read gives "<missing>", so one EXPECT_EQ can assert that a file is absent, while a file
// that exists but is empty still reads as an empty string.
std::string read(const std::string& path) {
  std::string bytes;
  return plat::ReadWholeFile(path, bytes) ? bytes : "<missing>";
}

// Saved files use CRLF line ends, whereas to_text() gives bare newlines. The declaration ends in
// two CRLF pairs; tests that build a file of edits drop the last two characters, one pair, so that
// the edits mark follows on the very next line.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";

class KitePropertyManagerTest : public ::testing::Test {
 protected:
  // The constructor body runs once all members are built, and the destructor body runs before any
  // is destroyed, so the registered pointer is cleared while manager_ still exists.
  KitePropertyManagerTest() { properties::PropertyManager::set_instance(&manager_); }
  ~KitePropertyManagerTest() override { properties::PropertyManager::set_instance(nullptr); }
  // Properties keep the order in which they are added, and the file is written in that order, so
  // the order of put() calls matters to tests that compare text.
  void put(const std::string& set, const std::string& name, const std::string& value) {
    auto s = manager_.find_set(set);
    if (!s) s = manager_.create_set(set);
    s->add(boost::make_shared<Property>(name, value));
  }
  // An absent set and an absent property give the same "<missing>"; a test that must tell them
  // apart asks find_set() itself.
  std::string value(const std::string& set, const std::string& name) {
    const auto s = manager_.find_set(set);
    const auto p = s ? s->find(name) : boost::shared_ptr<Property>();
    return p ? p->value() : "<missing>";
  }

  // The order of these members matters. data_home_ needs the path of folder_, and members are
  // destroyed in reverse, so manager_, whose destructor can save, goes while the folder and the
  // environment setting are still there.
  kite_test::InTempFolder folder_;
  // The user's copy of the file lies in the player's folders.
  kite_test::ScopedEnv data_home_{"XDG_DATA_HOME", folder_.path()};
  KitePropertyManager manager_;
};

// Each path segment becomes an element: "root/options" gives options inside root, and root, having
// no properties of its own, is a bare tag. Nothing here makes the xml folder, so save() has to.
TEST_F(KitePropertyManagerTest, WritesOneElementPerSetNestedByPath) {
  put("root/options", "music", "50");
  put("root/options", "full", "1");
  manager_.save("xml/properties.xml");
  EXPECT_EQ(read("xml/properties.xml"), kDeclaration +
                                            "<root>\r\n"
                                            "  <options\r\n"
                                            "    music=\"50\"\r\n"
                                            "    full=\"1\"\r\n"
                                            "  />\r\n"
                                            "</root>\r\n\r\n");
}

// A has both properties and a child, so its tag stays open around B. C and D have no sets and
// appear just as wrappers for E. The nameless set leaves neither element nor property, but the
// text has an extra pair of newlines before A that files without such a set do not have.
TEST_F(KitePropertyManagerTest, ASetAndItsChildShareOneElement) {
  put("A", "x", "1");
  put("A/B", "y", "2");
  put("C/D/E", "z", "3");
  put("", "lost", "nameless sets are not written");
  EXPECT_EQ(manager_.to_text(),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n\n"
            "\n\n"
            "<A\n"
            "  x=\"1\"\n"
            ">\n"
            "  <B\n"
            "    y=\"2\"\n"
            "  />\n"
            "</A>\n\n"
            "<C>\n"
            "  <D>\n"
            "    <E\n"
            "      z=\"3\"\n"
            "    />\n"
            "  </D>\n"
            "</C>\n\n");
}

// The second menu element replaces the first as a whole; the two are not merged, so b is gone. An
// element without attributes, such as plain, creates no set, though its children do.
TEST_F(KitePropertyManagerTest, LoadingKeepsFileOrderAndTheLaterOfTwoElements) {
  ASSERT_TRUE(kite_test::WriteFile("p.xml",
                                   "<root top=\"t\">\n"
                                   "  <menu b=\"1\" a=\"2\"/>\n"
                                   "  <menu c=\"3\"/>\n"
                                   "  <plain><inner q=\"&quot;&lt;&amp;\"/></plain>\n"
                                   "</root>\n"));
  manager_.open("p.xml");
  EXPECT_EQ(value("root", "top"), "t");
  EXPECT_EQ(value("root/menu", "c"), "3");
  EXPECT_EQ(value("root/menu", "b"), "<missing>");
  EXPECT_FALSE(manager_.find_set("root/plain"));
  EXPECT_EQ(value("root/plain/inner", "q"), "\"<&");
  // Added as b, then a, so that alphabetical order would be told apart from insertion order.
  put("root/order", "b", "1");
  put("root/order", "a", "2");
  manager_.save("p.xml");
  // A second manager reads the file afresh, so the order and the escaped characters are checked as
  // they went through the disk, not as manager_ remembers them.
  KitePropertyManager again;
  again.open("p.xml");
  const auto order = again.find_set("root/order")->order();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->name(), "b");
  EXPECT_EQ(again.find_set("root/plain/inner")->find("q")->value(), "\"<&");
}

// save_if_modified() takes no path: it writes to the file given to open(). The backup must hold
// the old bytes exactly, not the old properties written out anew.
TEST_F(KitePropertyManagerTest, SavingKeepsTheOldFileAsBackup) {
  ASSERT_TRUE(kite_test::WriteFile("p.xml", "<root><a x=\"old\"/></root>"));
  manager_.open("p.xml");
  manager_.find_set("root/a")->find("x")->set_value("new");
  manager_.save_if_modified();
  EXPECT_EQ(read("p.xml.bak"), "<root><a x=\"old\"/></root>");
  EXPECT_NE(read("p.xml").find("x=\"new\""), std::string::npos);
}

// A load that fails outright leaves the sets already in memory alone. A file cut off midway yields
// the elements that were complete, here a and b, but no set for c, whose attribute breaks off.
TEST_F(KitePropertyManagerTest, LoadingNeverDeletes) {
  put("root/kept", "x", "1");
  ASSERT_TRUE(kite_test::WriteFile("folder/file", "x"));
  manager_.load("folder");  // cannot be opened as a file
  EXPECT_EQ(read("folder/file"), "x");
  EXPECT_EQ(value("root/kept", "x"), "1");

  const std::string cut = "<root><a x=\"1\"/><b y=\"2\"/><c z=";
  ASSERT_TRUE(kite_test::WriteFile("cut.xml", cut));
  manager_.open("cut.xml");
  EXPECT_EQ(value("root/a", "x"), "1");
  EXPECT_EQ(value("root/b", "y"), "2");
  EXPECT_FALSE(manager_.find_set("root/c"));
  EXPECT_EQ(read("cut.xml"), "<missing>");  // moved aside, where no save replaces it
  EXPECT_EQ(read("cut.xml.damaged"), cut);
}

// The parent of the target is a regular file, so no folder can be made there. save() must give up
// without throwing and without replacing what stands in the way.
TEST_F(KitePropertyManagerTest, FailedSavesKeepThePreviousFile) {
  ASSERT_TRUE(kite_test::WriteFile("blocker", "not a folder"));
  put("root/a", "x", "1");
  manager_.save("blocker/p.xml");
  EXPECT_EQ(read("blocker"), "not a folder");
}

TEST_F(KitePropertyManagerTest, TheDestructorSavesTheXmlFile) {
  {
    // d.xml does not exist yet; opening it still fixes where the destructor will write.
    KitePropertyManager manager;
    manager.open("d.xml");
    manager.create_set("root/a")->add(boost::make_shared<Property>("x", "1"));
    // Shows that the change is still unsaved here, so the file found after the scope ends must
    // come from the destructor.
    ASSERT_TRUE(manager.modified());
  }
  EXPECT_EQ(read("d.xml"), kDeclaration + "<root>\r\n  <a\r\n    x=\"1\"\r\n  />\r\n</root>\r\n\r\n");
}

// Layered: the installation's file, read whole at every opening, under the user's edits.
TEST_F(KitePropertyManagerTest, LayeredTheUserFileKeepsOnlyEditsAndTheInstallationsChangesArrive) {
  const std::string install = "<root><menu><play position=\"300; 210\" dimensions=\"200; 48\"/></menu></root>";
  ASSERT_TRUE(kite_test::WriteFile("install.xml", install));
  // The last argument says whether the installation file is required: with true a missing or
  // damaged one throws, with false it counts as empty.
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "position"), "300; 210");
  // Three kinds of change, of which one may reach the user file: a derived value and a newly added
  // property are left out, and a value set by set_value() is written.
  manager_.find_set("root/menu/play")->find("dimensions")->set_derived_value("180; 40");  // laid out by the program
  put("root/menu/exit", "position", "0; 0");                                              // a default filled in
  manager_.find_set("root/menu/play")->find("position")->set_value("320; 200");           // moved by hand
  manager_.save_if_modified();
  const std::string saved = read("user/p.xml");
  EXPECT_NE(saved.find(KitePropertyManager::kEditsMark), std::string::npos) << saved;
  EXPECT_NE(saved.find("position=\"320; 200\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("dimensions"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("exit"), std::string::npos) << saved;
  EXPECT_EQ(read("install.xml"), install) << "the installation's file is never written";

  // A new release resizes the button: the size arrives, the edited position stays an edit.
  ASSERT_TRUE(kite_test::WriteFile("install.xml",
                                   "<root><menu><play position=\"310; 222\" dimensions=\"220; 50\"/></menu></root>"));
  manager_.open_layered("install.xml", "user/p.xml", true);
  // The dimensions were never written to the user file, so nothing hides the new 220; 50. The
  // position was, so 320; 200 wins over the new 310; 222.
  EXPECT_EQ(value("root/menu/play", "dimensions"), "220; 50");
  EXPECT_EQ(value("root/menu/play", "position"), "320; 200");
  // After a run that just lays things out again, the file must still hold the edit made in the
  // earlier run and still no dimensions.
  manager_.find_set("root/menu/play")->find("dimensions")->set_derived_value("1; 1");
  manager_.save_if_modified();
  EXPECT_NE(read("user/p.xml").find("position=\"320; 200\""), std::string::npos);
  EXPECT_EQ(read("user/p.xml").find("dimensions"), std::string::npos);
}

// Kept aside as every damaged store is: a second copy never replaces the first.
TEST_F(KitePropertyManagerTest, LayeredAFullCopyOfAnEarlierVersionIsSetAsideUnreadAndNothingUneditedIsWritten) {
  ASSERT_TRUE(kite_test::WriteFile("install.xml", "<root><menu><play font=\"fonts/button\"/></menu></root>"));
  // This copy lacks the edits mark and also leaves menu unclosed. Had it been layered, its font
  // would have hidden the installation's.
  const std::string old_copy = kDeclaration + "<root>\r\n  <menu>\r\n  <play\r\n    font=\"\"\r\n  />\r\n</root>\r\n";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", old_copy));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "font"), "fonts/button");
  EXPECT_EQ(read("user/p.xml.damaged"), old_copy);
  manager_.find_set("root/menu/play")->find("font")->set_derived_value("fonts/other");
  manager_.save_if_modified();
  EXPECT_EQ(read("user/p.xml"), "<missing>") << "no edits, no file";

  // Well formed this time, so the missing edits mark alone is enough to have it set aside. The
  // name .damaged is taken, so the copy goes to .damaged.1.
  const std::string second_copy = kDeclaration + "<root>\r\n  <menu/>\r\n</root>\r\n";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", second_copy));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(read("user/p.xml.damaged"), old_copy);
  EXPECT_EQ(read("user/p.xml.damaged.1"), second_copy);
}

// A file of edits is read within a bound: a larger one is kept aside unread, and so is one that
// a save finds too large to copy to the backup.
TEST_F(KitePropertyManagerTest, LayeredAUserFilePastTheBoundIsKeptAsideUnread) {
  ASSERT_TRUE(kite_test::WriteFile("install.xml", "<root><menu><play font=\"fonts/button\"/></menu></root>"));
  const std::string edits = std::string(kDeclaration.substr(0, kDeclaration.size() - 2)) +
                            KitePropertyManager::kEditsMark + "\r\n\r\n<root>\r\n  <menu>\r\n    <play\r\n" +
                            "      font=\"fonts/edited\"\r\n    />\r\n  </menu>\r\n</root>\r\n";
  // The dashes alone number kMaxUserFileBytes, so the file exceeds the bound whatever the length
  // of the edits. The edits stand in front: a reader that merely stopped at the bound would still
  // pick up fonts/edited, and the test would notice.
  const std::string big =
      edits + "<!-- " + std::string(static_cast<size_t>(KitePropertyManager::kMaxUserFileBytes), '-') + " -->\r\n";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", edits));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "font"), "fonts/edited") << "within the bound";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", big));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "font"), "fonts/button");
  EXPECT_EQ(read("user/p.xml"), "<missing>");
  // Compared inside EXPECT_TRUE so that a failure does not print both huge strings.
  EXPECT_TRUE(read("user/p.xml.damaged") == big);

  // Put there after the opening, so it is the save that meets it. It goes to .damaged.1 instead of
  // .bak, and the new edits are still written.
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", big));
  manager_.find_set("root/menu/play")->find("font")->set_value("fonts/mine");
  manager_.save_if_modified();
  EXPECT_TRUE(read("user/p.xml.damaged.1") == big);
  EXPECT_EQ(read("user/p.xml.bak"), "<missing>");
  EXPECT_NE(read("user/p.xml").find("font=\"fonts/mine\""), std::string::npos);
}

// A file of edits that moves the Play button's font.
std::string EditsFile() {
  return kDeclaration.substr(0, kDeclaration.size() - 2) + KitePropertyManager::kEditsMark +
         "\r\n\r\n<root>\r\n  <menu>\r\n    <play\r\n      font=\"fonts/edited\"\r\n    />\r\n  </menu>\r\n</root>\r\n";
}

using kite_test::NoDescriptorLeft;
using kite_test::OpeningAsNobody;

// Only what never can be read as the file goes aside: a folder (every save would fail against
// it), a FIFO (the next save would replace it unseen), a damaged file. A file kept from us for
// now stays as it is: the run goes without its edits, saves none over it, says so in the log,
// and the next opening after the error has passed reads it.
TEST_F(KitePropertyManagerTest, LayeredOnlyWhatIsNoFileOrIsDamagedIsKeptAside) {
  ASSERT_TRUE(kite_test::WriteFile("install.xml", "<root><menu><play font=\"fonts/button\"/></menu></root>"));
  const std::string edits = EditsFile();
  // Cuts the text five characters into the value, right after font="fonts, so that neither the
  // quote nor any of the open elements is closed.
  const std::string damaged = edits.substr(0, edits.find("fonts/edited") + 5);
  const std::string user = "user/p.xml";
  enum Kind { kFolder, kFifo, kDamaged, kNotReadable, kNoDescriptorLeft, kFailedRead };
  const struct {
    const char* name;
    Kind kind;
    // Decides which half of the loop applies: true means moved to .damaged and a new file saved in
    // its place, false means left untouched by opening and saving alike.
    bool kept_aside;
  } cases[] = {
      {"a folder", kFolder, true},
      {"a FIFO", kFifo, true},
      {"damaged content", kDamaged, true},
      {"a file that may not be read (EACCES)", kNotReadable, false},
      {"no descriptor left (EMFILE)", kNoDescriptorLeft, false},
      {"a read that fails (EIO)", kFailedRead, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kite_test::MakeDirs("user");
    // The order matters: std::remove deletes a folder only when it is empty, so its content goes
    // first. Names that do not exist just fail, which is ignored.
    for (const char* name : {"user/p.xml.damaged/inside", "user/p.xml.damaged", "user/p.xml", "user/p.xml.bak"}) {
      std::remove(name);  // what the case before left
    }
    switch (c.kind) {
      case kFolder:
        kite_test::MakeDirs(user);
        ASSERT_TRUE(kite_test::WriteFile(user + "/inside", "kept with it"));
        break;
      case kFifo:
        // An ordinary blocking open of a FIFO for reading waits for a writer, and there is none
        // here, so a manager that opened it that way would hang the test.
        ASSERT_EQ(mkfifo(user.c_str(), 0600), 0);
        break;
      case kDamaged:
        ASSERT_TRUE(kite_test::WriteFile(user, damaged));
        break;
      case kNotReadable:
      case kNoDescriptorLeft:
        ASSERT_TRUE(kite_test::WriteFile(user, edits));
        // Mode 0 does not stop root, so the opening also runs under OpeningAsNobody. The
        // descriptor case uses the same readable file; its error comes from the process.
        if (c.kind == kNotReadable) {
          ASSERT_EQ(chmod(user.c_str(), 0), 0);
        }
        break;
      case kFailedRead:
        // A regular file whose every read fails with EIO, as a failing disk's do.
        ASSERT_EQ(symlink("/proc/self/mem", user.c_str()), 0);
        break;
    }
    struct stat before {};
    // lstat, not stat, because one case is a symbolic link and it is the link itself that must
    // stay in place.
    ASSERT_EQ(lstat(user.c_str(), &before), 0);
    // The guards live only as long as this call, so the error is lifted again once body returns.
    // For the other kinds the body runs plainly, since the trouble lies in the file itself.
    const auto while_the_error_lasts = [&](const std::function<void()>& body) {
      std::unique_ptr<OpeningAsNobody> as_nobody;
      std::unique_ptr<NoDescriptorLeft> no_descriptor;
      if (c.kind == kNotReadable) as_nobody.reset(new OpeningAsNobody({folder_.path(), "user"}));
      if (c.kind == kNoDescriptorLeft) no_descriptor.reset(new NoDescriptorLeft);
      body();
    };
    // Opened while the error lasts, as at a start; the edit is saved as at the end of the run.
    const auto open_and_edit = [&] {
      // The installation file is optional here because with no descriptor left it cannot be opened
      // either. The save below runs after the guards are gone: the user file may be readable again
      // by then, yet it must not be overwritten, as this run lacks its edits. The manager
      // therefore has to go by what happened at opening.
      while_the_error_lasts([&] { manager_.open_layered("install.xml", user, false); });
      EXPECT_NE(value("root/menu/play", "font"), "fonts/edited");
      if (!manager_.find_set("root/menu/play")) put("root/menu/play", "font", "");  // no installation file either
      manager_.find_set("root/menu/play")->find("font")->set_value("fonts/mine");
      manager_.save_if_modified();
    };

    if (c.kept_aside) {
      open_and_edit();
      struct stat aside {};
      ASSERT_EQ(lstat((user + ".damaged").c_str(), &aside), 0);
      // The same file type under the new name shows that the thing itself was moved: a FIFO is
      // still a FIFO, a folder still a folder with its content.
      EXPECT_EQ(aside.st_mode & S_IFMT, before.st_mode & S_IFMT);
      if (c.kind == kFolder) {
        EXPECT_EQ(read(user + ".damaged/inside"), "kept with it");
      }
      if (c.kind == kDamaged) {
        EXPECT_EQ(read(user + ".damaged"), damaged);
      }
      EXPECT_NE(read(user).find("font=\"fonts/mine\""), std::string::npos) << "a file of edits once more";
      continue;
    }
    const std::string log = kite_test::CaptureLog([&] {
      // The log file opens now, not where the error would send it to a place of its own.
      if (LogStatement s = io::warning_channel().open_statement()) s << "opening" << std::endl;
      // A temporary manager, opened and destroyed while the error lasts. It makes no change, so it
      // leaves the file as it was for open_and_edit() below.
      while_the_error_lasts([&] { KitePropertyManager().open_layered("install.xml", user, false); });
    });
    EXPECT_NE(log.find(plat::ResolveFileName(user) + " cannot be read now"), std::string::npos) << log;
    EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
    open_and_edit();
    kite_test::ExpectLeftInPlace(user, before);
    if (c.kind == kFailedRead) continue;  // its error never passes
    // The mode has to be restored before the bytes can be compared and the file opened again.
    ASSERT_EQ(chmod(user.c_str(), 0644), 0);
    EXPECT_EQ(read(user), edits) << "untouched";
    manager_.open_layered("install.xml", user, true);
    EXPECT_EQ(value("root/menu/play", "font"), "fonts/edited") << "read once the error has passed";
  }
}

// A save that cannot read the previous file now cannot keep it as the backup: it leaves it be.
TEST_F(KitePropertyManagerTest, ASaveLeavesAFileItCannotReadNowAsItIs) {
  ASSERT_TRUE(kite_test::WriteFile("install.xml", "<root><menu><play font=\"fonts/button\"/></menu></root>"));
  const std::string edits = EditsFile();
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", edits));
  manager_.open_layered("install.xml", "user/p.xml", true);
  ASSERT_EQ(value("root/menu/play", "font"), "fonts/edited");
  // Unlike in the test before, the opening succeeded and the error strikes at the save. The new
  // font is then given up on disk so that the previous edits survive.
  manager_.find_set("root/menu/play")->find("font")->set_value("fonts/mine");
  ASSERT_EQ(chmod("user/p.xml", 0), 0);
  {
    OpeningAsNobody as_nobody({folder_.path(), "user"});
    manager_.save_if_modified();
  }
  ASSERT_EQ(chmod("user/p.xml", 0644), 0);
  EXPECT_EQ(read("user/p.xml"), edits);
  // No backup at all, rather than an empty or partial one.
  EXPECT_EQ(read("user/p.xml.bak"), "<missing>");
}

TEST_F(KitePropertyManagerTest, LayeredAMissingOrDamagedInstallationFileIsAnErrorNamingIt) {
  const std::string cut = "<root><a x=\"1\"/><b y=";
  // The literal just chooses whether the damaged file is written; its bytes come from cut.
  for (const char* content : {"", "cut"}) {
    SCOPED_TRACE(content);
    std::remove("install.xml");
    if (*content) {
      ASSERT_TRUE(kite_test::WriteFile("install.xml", cut));
    }
    try {
      manager_.open_layered("install.xml", "user/p.xml", true);
      // Reached only if open_layered() returned, so a missing exception is reported as a failure.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("\"install.xml\""), std::string::npos) << e.what();
    }
    if (*content) {
      EXPECT_EQ(read("install.xml"), cut) << "left where it is";
    }
    manager_.open_layered("install.xml", "user/p.xml", false);
    // Even the complete element a is dropped here, whereas open() keeps the whole elements that
    // come before a cut.
    EXPECT_TRUE(manager_.sets().empty()) << "optional: taken as empty";
  }
}

}  // namespace
}  // namespace kite
}  // namespace dravo
