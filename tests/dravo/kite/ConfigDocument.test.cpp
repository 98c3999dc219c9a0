#include "dravo/kite/ConfigDocument.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "dravo/IoChannels.h"
#include "dravo/kite/ConfigValue.h"
#include "dravo/kite/GuiConfigValues.h"
#include "platform/base/AtomicFile.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/PassingReadErrors.h"
#include "support/ScopedEnv.h"

namespace dravo {
namespace kite {
namespace {

std::string read(const std::string& path) {
  std::string bytes;
  return plat::ReadWholeFile(path, bytes) ? bytes : "<missing>";
}

// The test's folder is the player's configuration folder, as the user's copies lie there.
class ConfigDocumentTest : public ::testing::Test {
 protected:
  kite_test::InTempFolder folder_;
  kite_test::ScopedEnv config_home_{"XDG_CONFIG_HOME", folder_.path()};
  ConfigDocument doc_;
};

TEST_F(ConfigDocumentTest, ANewInstallationGetsEveryDeclaredKey) {
  DocumentConfigValue<float> dt(doc_, "app/@dt", 0.032f);
  DocumentConfigValue<bool> keys(doc_, "debug/@debug_keys", false);
  DocumentConfigValue<int32_t> volume(doc_, "options/@music_volume", 50);
  for (BasicConfigValue* v : {static_cast<BasicConfigValue*>(&dt), static_cast<BasicConfigValue*>(&keys),
                              static_cast<BasicConfigValue*>(&volume), static_cast<BasicConfigValue*>(&dt)}) {
    doc_.register_value(v);
  }
  EXPECT_FALSE(doc_.load("config/config.cfg.xml"));
  doc_.sync_values();
  ASSERT_TRUE(doc_.save("config/config.cfg.xml"));
  EXPECT_EQ(read("config/config.cfg.xml"),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
            "<root>\r\n"
            "  <app\r\n"
            "    dt=\"0.032\"/>\r\n"
            "  <debug\r\n"
            "    debug_keys=\"false\"/>\r\n"
            "  <options\r\n"
            "    music_volume=\"50\"/>\r\n"
            "</root>\r\n");
  EXPECT_EQ(dt.value(), 0.032f);
  volume.set_value(70);
  EXPECT_EQ(doc_.find("options/@music_volume")->text(), "70");
}

TEST_F(ConfigDocumentTest, AFileIsWrittenBackSortedWithAddedKeysLast) {
  ASSERT_TRUE(kite_test::WriteFile("c.cfg.xml",
                                   "<?xml version=\"1.0\"?>\n"
                                   "<root>\n"
                                   "  <zeta b=\"2\" a=\"1\"/>\n"
                                   "  <app z=\"last\" dt=\"0.5\"/>\n"
                                   "  <app dt=\"0.7\"/>\n"
                                   "</root>\n"));
  ASSERT_TRUE(doc_.load("c.cfg.xml"));
  EXPECT_EQ(doc_.get_float("app/@dt", 0), 0.5f);  // the first of two
  doc_.set_bool("app/@flag", true);
  doc_.set_bool("zeta/@a", false);
  doc_.set_float("app/@dt", 0.25f);
  ASSERT_TRUE(doc_.save("c.cfg.xml"));
  EXPECT_EQ(read("c.cfg.xml"),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
            "<root>\r\n"
            "  <app\r\n"
            "    dt=\"0.25\"\r\n"
            "    z=\"last\"\r\n"
            "    flag=\"true\"/>\r\n"
            "  <app\r\n"
            "    dt=\"0.7\"/>\r\n"
            "  <zeta\r\n"
            "    a=\"false\"\r\n"
            "    b=\"2\"/>\r\n"
            "</root>\r\n");
}

// Elements of one name beside each other stay apart, each with what it held, nested ones too;
// what is written reads back to the same bytes, so no start changes the file again.
TEST_F(ConfigDocumentTest, RepeatedElementsAreWrittenBackAsTheyWereAndARoundTripIsStable) {
  ASSERT_TRUE(
      kite_test::WriteFile("r.cfg.xml",
                           "<root><player name=\"a\" points=\"1\"/><options volume=\"5\"/>"
                           "<player name=\"b\" points=\"2\" level=\"3\"/><menu><item id=\"1\"/><item id=\"2\"/></menu>"
                           "<menu><item id=\"3\"/></menu><player/></root>"));
  ASSERT_TRUE(doc_.load("r.cfg.xml"));
  ASSERT_TRUE(doc_.save("r.cfg.xml"));
  const std::string written = read("r.cfg.xml");
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
            "<root>\r\n"
            "  <menu>\r\n"
            "    <item\r\n"
            "      id=\"1\"/>\r\n"
            "    <item\r\n"
            "      id=\"2\"/>\r\n"
            "  </menu>\r\n"
            "  <menu>\r\n"
            "    <item\r\n"
            "      id=\"3\"/>\r\n"
            "  </menu>\r\n"
            "  <options\r\n"
            "    volume=\"5\"/>\r\n"
            "  <player\r\n"
            "    name=\"a\"\r\n"
            "    points=\"1\"/>\r\n"
            "  <player\r\n"
            "    level=\"3\"\r\n"
            "    name=\"b\"\r\n"
            "    points=\"2\"/>\r\n"
            "</root>\r\n");
  for (int round = 0; round < 2; ++round) {
    ConfigDocument again;
    ASSERT_TRUE(again.load("r.cfg.xml"));
    EXPECT_EQ(again.find("player/@name")->text(), "a") << "the first of a name";
    EXPECT_EQ(again.find("player/@level")->text(), "3") << "in the second element";
    EXPECT_EQ(again.find("menu/item/@id")->text(), "1");
    ASSERT_TRUE(again.save("r.cfg.xml"));
    EXPECT_EQ(read("r.cfg.xml"), written) << "round " << round;
  }
}

TEST_F(ConfigDocumentTest, TypedReadsConvertStrictly) {
  doc_.add("a/@f", "abc");
  doc_.add("a/@b", "1");
  doc_.add("a/@i", "12");
  EXPECT_THROW(doc_.get_float("a/@f", 1.f), std::domain_error);
  EXPECT_THROW(doc_.get_bool("a/@f", true), std::domain_error);
  EXPECT_EQ(doc_.get_float("a/@missing", 1.5f), 1.5f);
  EXPECT_TRUE(doc_.get_bool("a/@b", false));
  EXPECT_EQ(doc_.get_int("a/@i", 0), 12);
  EXPECT_FALSE(doc_.has("b/@i"));
}

TEST_F(ConfigDocumentTest, SpecialCharactersRoundTrip) {
  const std::string value = "say \"hi\" <now> & then\nmore";
  doc_.add("s/@text", value);
  doc_.add("s/@<odd&name>", "x");
  ASSERT_TRUE(doc_.save("s.cfg.xml"));
  ConfigDocument back;
  ASSERT_TRUE(back.load("s.cfg.xml"));
  ASSERT_TRUE(back.find("s/@text"));
  EXPECT_EQ(back.find("s/@text")->text(), value);
  ASSERT_TRUE(back.find("s/@<odd&name>"));
}

TEST_F(ConfigDocumentTest, ACutFileIsKeptAsideAndContributesNothing) {
  const std::string cut = "<root>\n  <app dt=\"0.5\"/>\n  <debug debug_keys=\"true\"/>\n  <options music_vol";
  ASSERT_TRUE(kite_test::WriteFile("cut.cfg.xml", cut));
  ASSERT_TRUE(kite_test::WriteFile("cut.cfg.xml.damaged", "older"));
  ASSERT_TRUE(doc_.load("cut.cfg.xml"));
  EXPECT_FALSE(doc_.has("app/@dt"));
  EXPECT_FALSE(doc_.has("debug/@debug_keys"));
  EXPECT_EQ(read("cut.cfg.xml.damaged"), "older");
  EXPECT_EQ(read("cut.cfg.xml.damaged.1"), cut);
  EXPECT_EQ(read("cut.cfg.xml"), "<missing>");  // moved, not copied
  doc_.add("options/@music_volume", "50");
  ASSERT_TRUE(doc_.save("cut.cfg.xml"));
  EXPECT_EQ(read("cut.cfg.xml.damaged.1"), cut);
  EXPECT_EQ(read("cut.cfg.xml").find("dt="), std::string::npos);
}

// Elements nested `depth` deep, each with one attribute, closed or cut before the first close.
std::string nested(int depth, bool closed) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<n v=\"" + std::to_string(i % 10) + "\">";
  if (closed) {
    for (int i = 0; i < depth; ++i) text += "</n>";
  }
  return text;
}

// A settings file never nests deep: one that does is kept aside whole and gives nothing to write
// back, so that the next start neither pays for it nor meets it again.
TEST_F(ConfigDocumentTest, NestingPastTheBoundIsKeptAsideAndWritesBackNothing) {
  struct Case {
    const char* name;
    int depth;
    bool closed;
    bool damaged;
  };
  const int bound = ConfigDocument::kMaxSectionDepth;
  for (const Case& c : {Case{"at the bound", bound, true, false}, Case{"one past the bound", bound + 1, true, true},
                        Case{"300 deep", 300, true, true}, Case{"1000 deep", 1000, true, true},
                        Case{"1000 deep, unclosed", 1000, false, true}}) {
    const std::string file = std::string(c.name) + ".cfg.xml";
    const std::string bytes =
        "<root><options music_volume=\"70\"/>" + nested(c.depth, c.closed) + (c.closed ? "</root>" : "");
    ASSERT_TRUE(kite_test::WriteFile(file, bytes));
    ASSERT_TRUE(doc_.load(file)) << c.name;
    EXPECT_TRUE(read(file + ".damaged") == (c.damaged ? bytes : "<missing>")) << c.name << ": kept aside whole";
    EXPECT_EQ(doc_.has("options/@music_volume"), !c.damaged) << c.name;
    ASSERT_TRUE(doc_.save(file)) << c.name;
    EXPECT_LT(read(file).size(), 4096u) << c.name;
  }
  std::string at_bound = "n";
  for (int i = 1; i < bound; ++i) at_bound += "/n";
  ASSERT_TRUE(doc_.load("at the bound.cfg.xml"));
  EXPECT_EQ(doc_.get_int(at_bound + "/@v", -1), (bound - 1) % 10);
}

// However deep the sections, each element is written once: a deep section does not repeat its
// ancestors, which are written around all they hold.
TEST_F(ConfigDocumentTest, AFileIsWrittenBackInProportionToItsSize) {
  const int bound = ConfigDocument::kMaxSectionDepth;
  const std::string name(400, 'a');
  std::string bytes = "<root>", chain;
  for (int i = 1; i < bound; ++i) {
    bytes += "<" + name + " v=\"" + std::to_string(i) + "\">";
    chain += (i > 1 ? "/" : "") + name;
  }
  for (int i = 0; i < 2000; ++i) bytes += "<x" + std::to_string(i) + " a=\"" + std::to_string(i) + "\"/>";
  for (int i = 1; i < bound; ++i) bytes += "</" + name + ">";
  bytes += "</root>";
  ASSERT_TRUE(kite_test::WriteFile("wide.cfg.xml", bytes));
  ASSERT_TRUE(doc_.load("wide.cfg.xml"));
  ASSERT_TRUE(doc_.save("wide.cfg.xml"));
  EXPECT_LT(read("wide.cfg.xml").size(), 3 * bytes.size());
  ConfigDocument back;
  ASSERT_TRUE(back.load("wide.cfg.xml"));
  EXPECT_EQ(back.get_int(chain + "/@v", 0), bound - 1);
  EXPECT_EQ(back.get_int(chain + "/x1999/@a", 0), 1999);
  EXPECT_EQ(read("wide.cfg.xml.damaged"), "<missing>");
}

TEST_F(ConfigDocumentTest, DeepOrHugeFilesAreDamagedAndAnInstallationFileStaysInPlace) {
  // Well formed but for its depth, past the parser's bound.
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep = "<a>" + deep + "</a>";
  const std::string huge = "<root><app dt=\"" + std::string(1 << 20, '5') + "\"/></root>";
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"deep", "<root><app dt=\"0.5\"/>" + deep + "</root>"}, Case{"huge", huge}}) {
    const std::string file = std::string(c.name) + ".cfg.xml";
    ASSERT_TRUE(kite_test::WriteFile(file, c.bytes));
    ASSERT_TRUE(doc_.load(file)) << c.name;
    EXPECT_EQ(read(file), "<missing>") << c.name << ": kept aside, never written back";
    EXPECT_EQ(read(file + ".damaged").size(), c.bytes.size()) << c.name;
  }
  EXPECT_EQ(doc_.get_float("app/@dt", 0), 0.0f);
  // The same file outside the player's folders belongs to the installation: left where it is.
  kite_test::ScopedEnv elsewhere("XDG_CONFIG_HOME", folder_.path() + "/player");
  kite_test::MakeDirs(folder_.path() + "/player");
  ASSERT_TRUE(kite_test::WriteFile("install.cfg.xml", huge));
  const std::string log = kite_test::CaptureLog([&] { doc_.load("install.cfg.xml"); });
  EXPECT_NE(log.find("Damaged installation file: install.cfg.xml"), std::string::npos) << log;
  EXPECT_NE(log.find("File Too Large; it is left in place"), std::string::npos) << log;
  ASSERT_TRUE(doc_.load("install.cfg.xml"));
  EXPECT_EQ(read("install.cfg.xml").size(), huge.size());
  EXPECT_EQ(read("install.cfg.xml.damaged"), "<missing>");
}

// A file that holds no element is no file this program wrote: it goes aside like any damaged one.
TEST_F(ConfigDocumentTest, AnEmptyFileIsKeptAside) {
  for (const std::string& bytes : {std::string(), std::string("<?xml version=\"1.0\"?>\n\n")}) {
    ASSERT_TRUE(kite_test::WriteFile("empty.cfg.xml", bytes));
    ASSERT_TRUE(doc_.load("empty.cfg.xml"));
    EXPECT_EQ(read("empty.cfg.xml"), "<missing>");
  }
  EXPECT_EQ(read("empty.cfg.xml.damaged"), "");
  EXPECT_EQ(read("empty.cfg.xml.damaged.1"), "<?xml version=\"1.0\"?>\n\n");
}

// A folder in the file's place would fail every save; a FIFO would be replaced by the next
// one. Either goes aside as a damaged file does, and the file starts afresh.
TEST_F(ConfigDocumentTest, SomethingNotAFileInTheFilesPlaceIsKeptAside) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "fifo");
    const std::string file = folder ? "folder.cfg.xml" : "fifo.cfg.xml";
    if (folder) {
      kite_test::MakeDirs(file);
      ASSERT_TRUE(kite_test::WriteFile(file + "/inside", "kept with it"));
    } else {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    const std::string log =
        kite_test::CaptureLog([&] { EXPECT_FALSE(doc_.load(file)); });  // at once: nobody writes into a FIFO
    EXPECT_NE(log.find("Not a Readable File; the file is kept as " + file + ".damaged"), std::string::npos) << log;
    struct stat aside {};
    ASSERT_EQ(lstat((file + ".damaged").c_str(), &aside), 0);
    EXPECT_EQ(folder ? S_ISDIR(aside.st_mode) : S_ISFIFO(aside.st_mode), true);
    if (folder) {
      EXPECT_EQ(read(file + ".damaged/inside"), "kept with it");
    }
    doc_.add("app/@dt", "0.5");
    ASSERT_TRUE(doc_.save(file));
    ASSERT_TRUE(doc_.load(file));
    EXPECT_EQ(doc_.get_float("app/@dt", 0), 0.5f);
  }
}

// Only what never can be read as the file goes aside: a folder (every save would fail against
// it), a FIFO (the next save would replace it unseen), damaged content. A file kept from us for
// now stays as it is: the run goes on without it (here, as at a start, with the installation's
// copy), says so in the log and saves nothing over it; the next load after the error has passed
// reads it.
TEST_F(ConfigDocumentTest, OnlyWhatIsNoFileOrIsDamagedIsKeptAside) {
  const std::string sound =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <options\r\n    "
      "music_volume=\"70\"/>\r\n</root>\r\n";
  const std::string damaged = sound.substr(0, sound.find("/>"));
  const std::string file = "config/user.cfg.xml";
  ASSERT_TRUE(kite_test::WriteFile("install.cfg.xml", "<root><options music_volume=\"50\"/></root>"));
  using Row = kite_test::UnreadRow;
  for (const Row& c : kite_test::UnreadRows()) {
    SCOPED_TRACE(c.name);
    // A failed assertion ends its own row alone.
    [&] {
      kite_test::MakeDirs("config");
      for (const std::string& name : {file + ".damaged/inside", file + ".damaged", file}) std::remove(name.c_str());
      ASSERT_TRUE(kite_test::PlantRow(c, file, sound, damaged));
      if (c.kind == Row::kFolder) {
        ASSERT_TRUE(kite_test::WriteFile(file + "/inside", "kept with it"));
      }
      struct stat before {};
      ASSERT_EQ(lstat(file.c_str(), &before), 0);
      // Read as at a start (while the error lasts), then the installation's copy; the options the
      // run changed are saved as at its end.
      const auto start_and_end = [&] {
        {
          const auto lasts = kite_test::LastingFor(c, {folder_.path(), "config"});
          (void)doc_.load(file);
        }
        EXPECT_FALSE(doc_.has("options/@music_volume"));
        ASSERT_TRUE(doc_.load("install.cfg.xml"));
        doc_.set_int("options/@music_volume", 90);
        EXPECT_TRUE(doc_.save(file));
      };

      if (c.kind != Row::kPassing) {
        start_and_end();
        struct stat aside {};
        ASSERT_EQ(lstat((file + ".damaged").c_str(), &aside), 0);
        EXPECT_EQ(aside.st_mode & S_IFMT, before.st_mode & S_IFMT);
        if (c.kind == Row::kFolder) {
          EXPECT_EQ(read(file + ".damaged/inside"), "kept with it");
        }
        if (c.kind == Row::kDamaged) {
          EXPECT_EQ(read(file + ".damaged"), damaged);
        }
        ASSERT_TRUE(doc_.load(file));
        EXPECT_EQ(doc_.get_int("options/@music_volume", 0), 90) << "a file once more";
        return;
      }
      const std::string log = kite_test::CaptureLog([&] {
        // The log file opens now, not where the error would keep it from opening.
        if (LogStatement s = io::warning_channel().open_statement()) s << "opening" << std::endl;
        kite_test::PassingErrorLasts lasts(c.error, {folder_.path(), "config"});
        EXPECT_FALSE(ConfigDocument().load(file));
      });
      EXPECT_NE(log.find(file + " cannot be read now"), std::string::npos) << log;
      EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
      start_and_end();
      kite_test::ExpectLeftInPlace(file, before);
      if (!kite_test::EndPassingError(c.error, file)) return;  // its error never passes
      EXPECT_EQ(read(file), sound) << "untouched";
      ASSERT_TRUE(doc_.load(file));
      EXPECT_EQ(doc_.get_int("options/@music_volume", 0), 70) << "read once the error has passed";
      doc_.set_int("options/@music_volume", 90);
      ASSERT_TRUE(doc_.save(file));
      EXPECT_NE(read(file).find("music_volume=\"90\""), std::string::npos) << "and saved again";
    }();
  }
}

// The writer writes no more than the reader takes: a document whose file comes to the bound
// exactly is read back whole.
TEST_F(ConfigDocumentTest, AFileAtTheBoundIsReadBackWhole) {
  // Names in byte order, as the reader delivers a tag's attributes.
  char name[16];
  for (int i = 0; i < 60000; ++i) {
    std::snprintf(name, sizeof name, "/@v%06d", i);
    doc_.add("s" + std::to_string(i % 7) + name, "1");
  }
  doc_.add("pad/@p", "");
  const int64_t short_by = ConfigDocument::kMaxFileBytes - ConfigDocument::file_bytes(doc_.to_text());
  ASSERT_GT(short_by, 0);
  doc_.find("pad/@p")->set_text(std::string(static_cast<size_t>(short_by), 'x'));
  ASSERT_EQ(ConfigDocument::file_bytes(doc_.to_text()), ConfigDocument::kMaxFileBytes);
  ASSERT_TRUE(doc_.save("bound.cfg.xml"));
  EXPECT_EQ(static_cast<int64_t>(read("bound.cfg.xml").size()), ConfigDocument::kMaxFileBytes);
  ConfigDocument back;
  ASSERT_TRUE(back.load("bound.cfg.xml"));
  const std::string text = doc_.to_text(), text_back = back.to_text();
  const auto apart = std::mismatch(text.begin(), text.end(), text_back.begin(), text_back.end());
  EXPECT_TRUE(text == text_back) << "apart from byte " << (apart.first - text.begin());
  EXPECT_EQ(read("bound.cfg.xml.damaged"), "<missing>");
}

// Written back, a file of many small elements grows past the bound, and the next start would
// refuse it with every setting in it. The settings the program knows are kept, the previous
// file goes aside whole, and what is written comes back.
TEST_F(ConfigDocumentTest, AFileThatWouldGrowPastTheBoundKeepsTheKnownSettings) {
  DocumentConfigValue<int32_t> volume(doc_, "options/@volume", 50);
  DocumentConfigValue<int32_t> music(doc_, "options/@music", 50);
  volume.register_value();
  music.register_value();
  std::string bytes = "<root><options volume=\"7\"/>";
  for (int i = 0; i < 100000; ++i) bytes += "<s x=\"1\"/>";
  bytes += "</root>";
  ASSERT_LE(static_cast<int64_t>(bytes.size()), ConfigDocument::kMaxFileBytes);
  ASSERT_TRUE(kite_test::WriteFile("user.cfg.xml", bytes));
  ASSERT_TRUE(doc_.load("user.cfg.xml"));
  doc_.sync_values();
  ASSERT_GT(ConfigDocument::file_bytes(doc_.to_text()), ConfigDocument::kMaxFileBytes);
  const std::string log = kite_test::CaptureLog([&] { ASSERT_TRUE(doc_.save("user.cfg.xml")); });
  EXPECT_NE(log.find("only the settings the program knows are kept; the previous file is kept as user.cfg.xml.damaged"),
            std::string::npos)
      << log;
  EXPECT_TRUE(read("user.cfg.xml.damaged") == bytes) << "the previous file, whole";
  ConfigDocument back;
  ASSERT_TRUE(back.load("user.cfg.xml"));
  EXPECT_EQ(back.get_int("options/@volume", 0), 7);
  EXPECT_EQ(back.get_int("options/@music", 0), 50);
  EXPECT_FALSE(back.has("s/@x"));
  EXPECT_EQ(read("user.cfg.xml.damaged.1"), "<missing>") << "the file written is taken back";
  // Even the known settings past the bound: nothing is written, and the file stays.
  const std::string written = read("user.cfg.xml");
  doc_.find("options/@volume")->set_text(std::string(ConfigDocument::kMaxFileBytes, '9'));
  errno = 0;
  EXPECT_FALSE(doc_.save("user.cfg.xml"));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(read("user.cfg.xml"), written);
}

TEST_F(ConfigDocumentTest, ReadingSweepsWhatKilledSavesLeft) {
  ASSERT_TRUE(kite_test::WriteFile("swept.cfg.xml", "<root><app dt=\"0.5\"/></root>"));
  ASSERT_TRUE(kite_test::WriteLeftTemporary("swept.cfg.xml.tmpAb12Cd", "half a save"));
  ASSERT_TRUE(kite_test::WriteLeftTemporary("other.cfg.xml.tmpAb12Cd", "another file's"));
  ASSERT_TRUE(doc_.load("swept.cfg.xml"));
  EXPECT_EQ(read("swept.cfg.xml.tmpAb12Cd"), "<missing>");
  EXPECT_EQ(read("other.cfg.xml.tmpAb12Cd"), "another file's");
}

TEST_F(ConfigDocumentTest, DeeperSectionsAreWrittenAsNestedElements) {
  doc_.add("a/b/c/@x", "1");
  doc_.add("a/@y", "2");
  doc_.add("a/b/@z", "3");
  doc_.add("a//b/@lost", "4");
  doc_.add("@lost", "5");
  ASSERT_TRUE(doc_.save("n.cfg.xml"));
  EXPECT_EQ(read("n.cfg.xml"),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
            "<root>\r\n"
            "  <a\r\n"
            "    y=\"2\">\r\n"
            "    <b\r\n"
            "      z=\"3\">\r\n"
            "      <c\r\n"
            "        x=\"1\"/>\r\n"
            "    </b>\r\n"
            "  </a>\r\n"
            "</root>\r\n");
  ConfigDocument back;
  ASSERT_TRUE(back.load("n.cfg.xml"));
  EXPECT_EQ(back.get_int("a/b/c/@x", 0), 1);
  EXPECT_EQ(back.get_int("a/b/@z", 0), 3);
  EXPECT_EQ(back.get_int("a/@y", 0), 2);
}

TEST_F(ConfigDocumentTest, ASaveThatCannotWriteFailsAndKeepsTheOldFile) {
  ASSERT_TRUE(kite_test::WriteFile("blocker", "a file where a folder should be"));
  doc_.add("a/@b", "1");
  EXPECT_FALSE(doc_.save("blocker/config.cfg.xml"));
  EXPECT_EQ(read("blocker"), "a file where a folder should be");
}

TEST_F(ConfigDocumentTest, ReadOnlyValuesKeepWhatTheyReadAtSync) {
  ConfigDocument& app = application_config();
  register_gui_config_values();
  ASSERT_TRUE(kite_test::WriteFile("app.cfg.xml", "<root><app dt=\"0.05\"/><debug debug_keys=\"maybe\"/></root>"));
  ASSERT_TRUE(app.load("app.cfg.xml"));
  app.sync_values();
  EXPECT_EQ(app_dt_value().value(), 0.05f);
  EXPECT_FALSE(debug_keys_value().value());  // does not convert: the default
  EXPECT_EQ(app.find("app/@use_visual_property_holders")->text(), "false");
  app.set_float("app/@dt", 0.5f);
  EXPECT_EQ(app_dt_value().value(), 0.05f);
  EXPECT_FALSE(app.load("missing.cfg.xml"));
}

TEST_F(ConfigDocumentTest, AReadOnlyValueThatDoesNotConvertIsReported) {
  ConfigDocument& app = application_config();
  register_gui_config_values();
  ASSERT_TRUE(kite_test::WriteFile("app.cfg.xml", "<root><app dt=\"fast\"/></root>"));
  ASSERT_TRUE(app.load("app.cfg.xml"));
  const std::string log = kite_test::CaptureLog([&] { app.sync_values(); });
  EXPECT_NE(log.find("configuration value app/@dt=\"fast\" is not used"), std::string::npos) << log;
  EXPECT_NE(log.find("the default 0.032 stands"), std::string::npos) << log;
}

}  // namespace
}  // namespace kite
}  // namespace dravo
