#include "dravo/kite/KitePropertyManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/make_shared.hpp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "platform/base/AtomicFile.h"
#include "support/FileFixtures.h"
#include "support/ScopedEnv.h"

namespace dravo {
namespace kite {
namespace {

using properties::Property;

std::string read(const std::string& path) {
  std::string bytes;
  return plat::ReadWholeFile(path, bytes) ? bytes : "<missing>";
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";

class KitePropertyManagerTest : public ::testing::Test {
 protected:
  KitePropertyManagerTest() { properties::PropertyManager::set_instance(&manager_); }
  ~KitePropertyManagerTest() override { properties::PropertyManager::set_instance(nullptr); }
  void put(const std::string& set, const std::string& name, const std::string& value) {
    auto s = manager_.find_set(set);
    if (!s) s = manager_.create_set(set);
    s->add(boost::make_shared<Property>(name, value));
  }
  std::string value(const std::string& set, const std::string& name) {
    const auto s = manager_.find_set(set);
    const auto p = s ? s->find(name) : boost::shared_ptr<Property>();
    return p ? p->value() : "<missing>";
  }

  kite_test::InTempFolder folder_;
  // The user's copy of the file lies in the player's folders.
  kite_test::ScopedEnv data_home_{"XDG_DATA_HOME", folder_.path()};
  KitePropertyManager manager_;
};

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
  put("root/order", "b", "1");
  put("root/order", "a", "2");
  manager_.save("p.xml");
  KitePropertyManager again;
  again.open("p.xml");
  const auto order = again.find_set("root/order")->order();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->name(), "b");
  EXPECT_EQ(again.find_set("root/plain/inner")->find("q")->value(), "\"<&");
}

TEST_F(KitePropertyManagerTest, SavingKeepsTheOldFileAsBackup) {
  ASSERT_TRUE(kite_test::WriteFile("p.xml", "<root><a x=\"old\"/></root>"));
  manager_.open("p.xml");
  manager_.find_set("root/a")->find("x")->set_value("new");
  manager_.save_if_modified();
  EXPECT_EQ(read("p.xml.bak"), "<root><a x=\"old\"/></root>");
  EXPECT_NE(read("p.xml").find("x=\"new\""), std::string::npos);
}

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

TEST_F(KitePropertyManagerTest, FailedSavesKeepThePreviousFile) {
  ASSERT_TRUE(kite_test::WriteFile("blocker", "not a folder"));
  put("root/a", "x", "1");
  manager_.save("blocker/p.xml");
  EXPECT_EQ(read("blocker"), "not a folder");
}

TEST_F(KitePropertyManagerTest, TheDestructorSavesTheXmlFile) {
  {
    KitePropertyManager manager;
    manager.open("d.xml");
    manager.create_set("root/a")->add(boost::make_shared<Property>("x", "1"));
    ASSERT_TRUE(manager.modified());
  }
  EXPECT_EQ(read("d.xml"), kDeclaration + "<root>\r\n  <a\r\n    x=\"1\"\r\n  />\r\n</root>\r\n\r\n");
}

// Layered: the installation's file, read whole at every opening, under the user's edits.
TEST_F(KitePropertyManagerTest, LayeredTheUserFileKeepsOnlyEditsAndTheInstallationsChangesArrive) {
  const std::string install = "<root><menu><play position=\"300; 210\" dimensions=\"200; 48\"/></menu></root>";
  ASSERT_TRUE(kite_test::WriteFile("install.xml", install));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "position"), "300; 210");
  manager_.find_set("root/menu/play")->find("dimensions")->set_derived_value("180; 40");  // laid out by the program
  put("root/menu/exit", "position", "0; 0");                                      // a default filled in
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
  EXPECT_EQ(value("root/menu/play", "dimensions"), "220; 50");
  EXPECT_EQ(value("root/menu/play", "position"), "320; 200");
  manager_.find_set("root/menu/play")->find("dimensions")->set_derived_value("1; 1");
  manager_.save_if_modified();
  EXPECT_NE(read("user/p.xml").find("position=\"320; 200\""), std::string::npos);
  EXPECT_EQ(read("user/p.xml").find("dimensions"), std::string::npos);
}

// Kept aside as every damaged store is: a second copy never replaces the first.
TEST_F(KitePropertyManagerTest, LayeredAFullCopyOfAnEarlierVersionIsSetAsideUnreadAndNothingUneditedIsWritten) {
  ASSERT_TRUE(kite_test::WriteFile("install.xml", "<root><menu><play font=\"fonts/button\"/></menu></root>"));
  const std::string old_copy = kDeclaration + "<root>\r\n  <menu>\r\n  <play\r\n    font=\"\"\r\n  />\r\n</root>\r\n";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", old_copy));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "font"), "fonts/button");
  EXPECT_EQ(read("user/p.xml.damaged"), old_copy);
  manager_.find_set("root/menu/play")->find("font")->set_derived_value("fonts/other");
  manager_.save_if_modified();
  EXPECT_EQ(read("user/p.xml"), "<missing>") << "no edits, no file";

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
  const std::string big =
      edits + "<!-- " + std::string(static_cast<size_t>(KitePropertyManager::kMaxUserFileBytes), '-') + " -->\r\n";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", edits));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "font"), "fonts/edited") << "within the bound";
  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", big));
  manager_.open_layered("install.xml", "user/p.xml", true);
  EXPECT_EQ(value("root/menu/play", "font"), "fonts/button");
  EXPECT_EQ(read("user/p.xml"), "<missing>");
  EXPECT_TRUE(read("user/p.xml.damaged") == big);

  ASSERT_TRUE(kite_test::WriteFile("user/p.xml", big));
  manager_.find_set("root/menu/play")->find("font")->set_value("fonts/mine");
  manager_.save_if_modified();
  EXPECT_TRUE(read("user/p.xml.damaged.1") == big);
  EXPECT_EQ(read("user/p.xml.bak"), "<missing>");
  EXPECT_NE(read("user/p.xml").find("font=\"fonts/mine\""), std::string::npos);
}

// A folder in the user's file's place would fail every save; a FIFO would be replaced by the
// next one. Either goes aside as a damaged file does, and the edits are saved afresh.
TEST_F(KitePropertyManagerTest, LayeredSomethingNotAFileInTheUsersFilesPlaceIsKeptAside) {
  ASSERT_TRUE(kite_test::WriteFile("install.xml", "<root><menu><play font=\"fonts/button\"/></menu></root>"));
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "fifo");
    const std::string user = folder ? "user/folder.xml" : "user/fifo.xml";
    kite_test::MakeDirs("user");
    if (folder) {
      kite_test::MakeDirs(user);
      ASSERT_TRUE(kite_test::WriteFile(user + "/inside", "kept with it"));
    } else {
      ASSERT_EQ(mkfifo(user.c_str(), 0600), 0);
    }
    manager_.open_layered("install.xml", user, true);  // at once: nobody writes into the FIFO
    EXPECT_EQ(value("root/menu/play", "font"), "fonts/button");
    struct stat aside {};
    ASSERT_EQ(lstat((user + ".damaged").c_str(), &aside), 0);
    EXPECT_TRUE(folder ? S_ISDIR(aside.st_mode) : S_ISFIFO(aside.st_mode));
    if (folder) {
      EXPECT_EQ(read(user + ".damaged/inside"), "kept with it");
    }
    manager_.find_set("root/menu/play")->find("font")->set_value("fonts/mine");
    manager_.save_if_modified();
    EXPECT_NE(read(user).find("font=\"fonts/mine\""), std::string::npos) << "a file once more";
  }
}

TEST_F(KitePropertyManagerTest, LayeredAMissingOrDamagedInstallationFileIsAnErrorNamingIt) {
  const std::string cut = "<root><a x=\"1\"/><b y=";
  for (const char* content : {"", "cut"}) {
    SCOPED_TRACE(content);
    std::remove("install.xml");
    if (*content) {
      ASSERT_TRUE(kite_test::WriteFile("install.xml", cut));
    }
    try {
      manager_.open_layered("install.xml", "user/p.xml", true);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("\"install.xml\""), std::string::npos) << e.what();
    }
    if (*content) {
      EXPECT_EQ(read("install.xml"), cut) << "left where it is";
    }
    manager_.open_layered("install.xml", "user/p.xml", false);
    EXPECT_TRUE(manager_.sets().empty()) << "optional: taken as empty";
  }
}

}  // namespace
}  // namespace kite
}  // namespace dravo
