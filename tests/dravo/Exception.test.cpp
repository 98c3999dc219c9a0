/*
 * Checks by exact strings and lengths how error texts are built, cut and carried. Error infos link
 * to an inner one by pointer and write the whole chain into a caller's buffer of a given size. An
 * exception takes its text from a C string or from such a chain and returns it through what(), and
 * the throw helpers pass a text on to the exception they raise. The thread's last error is shared
 * state, which the test that needs it sets and clears itself.
 */
#include "dravo/Exception.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "dravo/ErrorInfo.h"
#include "dravo/Throw.h"
#include "platform/base/LastError.h"

namespace {

// Null and empty texts both fall back on the type's default. The temporaries live to the end of
// their statement, so the pointer from what() is still good when it is compared.
TEST(Exception, DefaultMessagesNameTheType) {
  EXPECT_STREQ(dravo::Exception().what(), "dravo::Exception");
  EXPECT_STREQ(dravo::Exception(nullptr).what(), "dravo::Exception");
  EXPECT_STREQ(dravo::Exception("").what(), "dravo::Exception");
  EXPECT_STREQ(dravo::io::Failure("").what(), "i/o error");
  EXPECT_STREQ(dravo::io::Failure(nullptr).what(), "i/o error");
  EXPECT_STREQ(dravo::FactoryExc("Foo").what(), "Factory<Foo> not found");
  // Through the base class the dynamic type decides.
  const dravo::FactoryExc factory("Bar");
  const dravo::Exception& base = factory;
  EXPECT_STREQ(base.what(), "Factory<Bar> not found");
  EXPECT_EQ(factory.detail(), 0);
}

TEST(Exception, LongTextIsCutAndCopiesKeepIt) {
  const std::string long_text(3000, 'x');
  const dravo::Exception e(long_text.c_str());
  // Of the 3000 characters the first 2047 remain and 953 are dropped, without an error.
  EXPECT_EQ(std::string(e.what()), std::string(2047, 'x'));
  const dravo::Exception copy(e);
  EXPECT_EQ(std::string(copy.what()).size(), 2047u);
  dravo::Exception assigned;
  assigned = e;
  EXPECT_EQ(std::string(assigned.what()).size(), 2047u);
}

TEST(ErrorInfo, ChainsFormatInnermostFirst) {
  const dravo::TextualErrorInfo text("abc");
  const dravo::ErrorInfo file("save.dat", &text);
  char buffer[64];
  // The result counts the characters without the closing zero: 3 for "abc", 1 space, 2 for "('", 8
  // for "save.dat" and 2 for "')" make 16.
  EXPECT_EQ(file.format(buffer, sizeof buffer), 16);
  EXPECT_STREQ(buffer, "abc ('save.dat')");
  EXPECT_STREQ(dravo::Exception(file).what(), "abc ('save.dat')");

  const dravo::ErrorInfo outer("level 2", &file);
  outer.format(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abc ('save.dat') ('level 2')");

  const dravo::TextualErrorInfo with_context("read", "x.bin");
  with_context.format(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "read ('x.bin')");
}

TEST(ErrorInfo, FormattingNeverWritesBeyondTheSize) {
  char buffer[16];
  const dravo::ErrorInfo empty;
  // A stale character shows that even an info without text writes the closing zero.
  buffer[0] = 'z';
  EXPECT_EQ(empty.format(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");

  const dravo::TextualErrorInfo text("abcdef", "ctx");
  // The '#' fill makes a write past the given size visible: size 1 has room for the closing zero
  // only, so the second byte must stay.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(text.format(buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
  EXPECT_EQ(text.format(buffer, 4), 3);  // the text takes it all; the context gets nothing
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  // Size 10 leaves 9 characters: 6 of the text and the 3 of " ('", so the cut falls inside the
  // decoration.
  EXPECT_EQ(text.format(buffer, 10), 9);
  EXPECT_STREQ(buffer, "abcdef ('");
  EXPECT_EQ(text.format(nullptr, 10), 0);
  EXPECT_EQ(text.format(buffer, 0), 0);
}

TEST(ErrorInfo, SystemAndZipTexts) {
  char buffer[256];
  const dravo::SystemErrorInfo missing(w32::ERROR_FILE_NOT_FOUND, "a.txt");
  missing.format(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "The system cannot find the file specified. ('a.txt')");

  w32::SetLastError(w32::ERROR_ACCESS_DENIED);
  dravo::SystemErrorInfo last;  // code 0: the thread's last error, taken now
  // Clearing the error after construction proves that code() returns the value stored then, not
  // the current one.
  w32::SetLastError(w32::ERROR_SUCCESS);
  EXPECT_EQ(last.code(), w32::ERROR_ACCESS_DENIED);
  last.format(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Access is denied.");

  const dravo::io::ZipError zip(Z_DATA_ERROR, "pack");
  zip.format(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, ": data error ('pack')");
}

TEST(Throw, StandardErrorsCarryTheirText) {
  const auto here = dravo::SourceLocation::here();
  EXPECT_THROW(dravo::throw_with_location<std::logic_error>(here, "logic"), std::logic_error);
  EXPECT_THROW(dravo::throw_with_location<std::domain_error>(here, "domain"), std::domain_error);
  try {
    dravo::throw_with_location<std::runtime_error>(here, "runtime text");
    // Reached only if the call above returns instead of throwing.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "runtime text");
  }
  try {
    dravo::throw_exception("NOT IMPLEMENTED");
    FAIL();
  } catch (const dravo::Exception& e) {
    EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
  }
}

}  // namespace
