/*
 * Checks constants that are compiled into the code but can be changed at run time by editing the
 * source file they stand in. The first call of a sample function registers its tags; Reparse()
 * then reads the tagged files if they are newer, and the next call returns the value found there.
 * The tests write those files themselves with times in the future and collect the message boxes
 * that report errors and warnings. Others use a LiveConstants object of their own to check the
 * parsing of single values and the in-place registration of tags.
 */
#include "framework/common/LiveConstants.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <fstream>
#include <sstream>

#include "framework/common/ModVal.h"
#include "platform/base/MessageBox.h"

namespace Kite {
namespace {

// Tagged calls whose source, as far as the tags know, is the file KITE_LIVE_SAMPLE; the error
// cases tag theirs with a file of their own, for CTest runs the cases side by side in separate
// processes and each rewrites its file.
#line 1 KITE_LIVE_SAMPLE
int SampleInt() { return M(5); }
double SampleDouble() { return M(2.5) + M1(1.0); }
const char* SampleText() { return M("a"); }
#line 1 KITE_LIVE_ERROR_SAMPLE
int ErrorSampleInt() { return M(5); }
#line 24 "LiveConstants.test.cpp"

// Writes the file and then sets its time. The stream is a temporary that closes at the end of its
// statement, so the write cannot put the current time back over the chosen one.
void WriteSample(const char* path, const std::string& text, time_t when) {
  std::ofstream(path) << text;
  utimbuf times{when, when};
  ASSERT_EQ(utime(path, &times), 0);
}

// Collects each message box as "caption: text" and answers it with OK. The responder holds a
// pointer to this object, so a Boxes must stay where it was made; texts comes first so that it
// exists before the responder and outlives it.
struct Boxes {
  std::vector<std::string> texts;
  plat::ScopedMessageBoxResponder responder{[this](const plat::MessageBoxRequest& r) {
    texts.push_back(r.caption + ": " + r.text);
    return w32::IDOK;
  }};
};

TEST(LiveConstants, AnEditedSourceChangesTheValuesAfterReparse) {
  Boxes boxes;
  EXPECT_EQ(SampleInt(), 5);  // the first use registers the tag
  EXPECT_EQ(SampleDouble(), 3.5);
  EXPECT_STREQ(SampleText(), "a");
  // A time ahead of the clock counts as newer than anything the program has seen, without waiting
  // for the clock to move on.
  const time_t future = time(nullptr) + 1000;
  WriteSample(KITE_LIVE_SAMPLE,
              "int SampleInt() { return M(5); }\n"
              "double SampleDouble() { return M(2.5) + M1(1.0); }\n"
              "const char* SampleText() { return M(\"a\"); }\n",
              future);
  LiveConstants::Get().ResetForTest();
  // The file repeats the compiled values, so the true here says that a file was read, not that a
  // value changed.
  EXPECT_TRUE(ModVal::Reparse());
  EXPECT_EQ(SampleInt(), 5);

  // The M(1) and M(2) inside comments must not be counted as calls, or SampleInt() would return
  // one of them instead of 7. The second line holds two tags with different macros, and each must
  // get its own value: 2.5 - 0.25 = 2.25.
  WriteSample(KITE_LIVE_SAMPLE,
              "int SampleInt() { return /* M(1) */ M(7); }  // M(2)\n"
              "double SampleDouble() { return M(2.5f) + M1(-0.25); }\n"
              "const char* SampleText() { return M(\"b\\\"q\"); }\n",
              future + 10);
  EXPECT_TRUE(ModVal::Reparse());
  EXPECT_EQ(SampleInt(), 7);
  EXPECT_EQ(SampleDouble(), 2.25);
  EXPECT_STREQ(SampleText(), "b\"q");
  EXPECT_TRUE(boxes.texts.empty());

  // The file still has the time of the last read, so there is nothing to do; that is reported as
  // false with one warning box.
  EXPECT_FALSE(ModVal::Reparse()) << "nothing newer";
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], std::string("MODVAL WARNING!: WARNING: No file changes detected.  Files parsed: \r\n  ") +
                                KITE_LIVE_SAMPLE);
}

TEST(LiveConstants, SourceErrorsAreShown) {
  struct Case {
    const char* name;
    const char* source;
    std::string box;
  } cases[] = {
      {"open string", "int SampleInt() { return M(5); }\n\"abc\n", "Error parsing quotes"},
      {"open comment", "int SampleInt() { return M(5); }\n/* abc\n", "Error parsing c comment"},
      {"continued line comment", "int SampleInt() { return M(5); } // a \\\n", "Error parsing c++ comment"},
      {"no value", "int SampleInt() { return M(x); }\n", "line 1.  Parsing Error."},
  };
  // Registers the tag; without a use, Reparse() would not know of the file and would not look into
  // it.
  ErrorSampleInt();
  time_t when = time(nullptr) + 2000;
  for (const Case& c : cases) {
    Boxes boxes;
    // Each case moves the time on by 10 seconds, so its text is newer than the one before and gets
    // read.
    WriteSample(KITE_LIVE_ERROR_SAMPLE, c.source, when += 10);
    EXPECT_FALSE(ModVal::Reparse()) << c.name;
    ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
    EXPECT_NE(boxes.texts[0].find(c.box), std::string::npos) << c.name << ": " << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].rfind("MODVAL ERROR", 0), 0u) << c.name;
  }
}

TEST(LiveConstants, WithoutUsedTagsTheWarningNamesNoFile) {
  Boxes boxes;
  // A separate object knows nothing of the tags that the sample functions use, hence "none" in
  // place of a file list.
  LiveConstants fresh;
  EXPECT_FALSE(fresh.Reparse());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "MODVAL WARNING!: WARNING: No file changes detected.  Files parsed: \r\n  none");
}

TEST(LiveConstants, ValueTexts) {
  LiveConstants c;
  c.mNamedConstants["KEY_A"] = 65;
  struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
  } ints[] = {{"0x1F)", true, 31},  {"-12)", true, -12}, {"12", false, 0},    {"KEY_A)", true, 65},
              {"KEY_B)", false, 0}, {"0X1f)", true, 31}, {"10x1)", false, 0}, {"-)", false, 0}};
  // A number needs something after it, here the closing parenthesis: "12" at the end of the text
  // fails. Names are looked up in mNamedConstants, so KEY_A gives 65 and the unlisted KEY_B fails.
  // An x is taken as hex only after a leading 0, which rules out "10x1".
  for (const IntCase& t : ints) {
    int32_t v = 0;
    EXPECT_EQ(c.ParseInt(t.text, &v), t.ok) << t.text;
    if (t.ok) {
      EXPECT_EQ(v, t.value) << t.text;
    }
  }
  struct DoubleCase {
    const char* text;
    bool ok;
    double value;
  } doubles[] = {
      {"2.5f)", true, 2.5}, {"-0.125)", true, -0.125}, {"3.)", true, 3.0}, {"2.5", false, 0}, {"f)", false, 0}};
  for (const DoubleCase& t : doubles) {
    double v = 0;
    EXPECT_EQ(LiveConstants::ParseDouble(t.text, &v), t.ok) << t.text;
    if (t.ok) {
      EXPECT_DOUBLE_EQ(v, t.value) << t.text;
    }
  }
  std::string s;
  EXPECT_TRUE(LiveConstants::ParseString("\"a\\tb\\\\\\n\")", &s));
  EXPECT_EQ(s, "a\tb\\\n");
  EXPECT_FALSE(LiveConstants::ParseString("\"a\\x\")", &s)) << "unknown escape";
  EXPECT_FALSE(LiveConstants::ParseString("\"open", &s));
  EXPECT_FALSE(LiveConstants::ParseString("x\"\")", &s));
}

// Whether the page that holds an address may be written, from the process's own map.
bool PageIsWritable(const void* at) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  const uintptr_t address = reinterpret_cast<uintptr_t>(at);
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    uintptr_t start = 0, end = 0;
    char dash = 0;
    std::string perms;
    // A line starts like "1000-3000 rw-p": the hex read stops at the dash, dash takes it, and end
    // follows. The end address is exclusive, and the second letter of perms tells whether the
    // range can be written.
    fields >> std::hex >> start >> dash >> end >> perms;
    if (address >= start && address < end) return perms.size() > 1 && perms[1] == 'w';
  }
  return false;
}

// Registering writes each tag's header in place: the tag's memory keeps the protection it had,
// read-only data and writable data alike, however many tags came before.
TEST(LiveConstants, RegisteredTagsKeepTheirMemorysProtection) {
  // Each tag has a five-byte header, 1 and four zeros, before its text; tag + 5 below skips it for
  // the messages. Registering turns the first byte to 0.
  static const char kReadOnly[2][32] = {"\x01\0\0\0\0KITEMODVALro.cpp,1,0", "\x01\0\0\0\0KITEMODVALro.cpp,2,0"};
  static char writable[2][32] = {"\x01\0\0\0\0KITEMODVALrw.cpp,1,0", "\x01\0\0\0\0KITEMODVALrw.cpp,2,0"};
  ASSERT_FALSE(PageIsWritable(kReadOnly[0]));
  ASSERT_TRUE(PageIsWritable(writable[0]));
  LiveConstants constants;
  for (int i = 0; i < 2; ++i) {
    for (const char* tag : {kReadOnly[i], static_cast<const char*>(writable[i])}) {
      const LiveConstants::ValueRecord* record = constants.RegisterTag(tag);
      ASSERT_NE(record, nullptr);
      // Read through volatile, as the compiler may otherwise assume that a byte of a const array
      // still has its initial value 1.
      EXPECT_EQ(*reinterpret_cast<const volatile char*>(tag), 0) << tag + 5 << ": registered in place";
      EXPECT_EQ(constants.Lookup(tag), record) << tag + 5;
    }
    EXPECT_FALSE(PageIsWritable(kReadOnly[i])) << i;
    EXPECT_TRUE(PageIsWritable(writable[i])) << i;
  }
  // This write would crash the test if registering had left the page read-only.
  writable[1][0] = 1;  // still writable by the program itself
}

}  // namespace
}  // namespace Kite
