/*
 * Checks the conversions between a setting's text and int, float and bool. Reading is strict: text
 * that is not wholly a value of the type throws std::domain_error, and the bool case also looks
 * for the report in the log. Writing must not depend on the global locale, which one test changes
 * and then puts back.
 */
#include "dravo/kite/ConfigAttribute.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>

#include "support/LogCapture.h"

namespace {

using dravo::kite::ConfigAttribute;

TEST(ConfigAttributeTest, ReadsOnlyWholeValues) {
  // The expected numbers count only where their flag is true; elsewhere the conversion must throw.
  // 2147483648 is one past the int32_t range but exact as a float, and 1e60 is beyond both.
  struct Case {
    const char* text;
    bool is_int;
    int32_t int_value;
    bool is_float;
    float float_value;
  } cases[] = {
      {"5", true, 5, true, 5.f},       {" 5", false, 0, false, 0},
      {"5a", false, 0, false, 0},      {"5 ", false, 0, false, 0},
      {"-12", true, -12, true, -12.f}, {"0.5", false, 0, true, 0.5f},
      {"", false, 0, false, 0},        {"2147483648", false, 0, true, 2147483648.f},
      {"1e60", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    const ConfigAttribute a(c.text);
    if (c.is_int) {
      EXPECT_EQ(a.to_int(), c.int_value) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(a.to_int(), std::domain_error) << '"' << c.text << '"';
    }
    if (c.is_float) {
      EXPECT_EQ(a.to_float(), c.float_value) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(a.to_float(), std::domain_error) << '"' << c.text << '"';
    }
  }
}

TEST(ConfigAttributeTest, BoolsAreTrueFalseOneOrZero) {
  EXPECT_TRUE(ConfigAttribute("true").to_bool());
  EXPECT_TRUE(ConfigAttribute("1").to_bool());
  EXPECT_FALSE(ConfigAttribute("false").to_bool());
  EXPECT_FALSE(ConfigAttribute("0").to_bool());
  for (const char* text : {"yes", "True", " 1", ""}) {
    // Caught by hand because the message is checked too; ADD_FAILURE lets the remaining texts run.
    try {
      (void)ConfigAttribute(text).to_bool();
      ADD_FAILURE() << '"' << text << "\" converted";
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), "Cannot convert value to bool");
    }
  }
  EXPECT_EQ(ConfigAttribute::from_bool(true).text(), "true");
  EXPECT_EQ(ConfigAttribute::from_bool(false).text(), "false");
}

TEST(ConfigAttributeTest, FailuresAreReportedWithTheirPlace) {
  const std::string log = kite_test::CaptureLog([] { (void)ConfigAttribute("yes").to_bool(); });
  // The number in parentheses is part of the expected text, so a report giving another one fails
  // here.
  EXPECT_NE(log.find("ConfigAttribute.cpp(78)"), std::string::npos) << log;
  EXPECT_NE(log.find("dravo::kite::ConfigAttribute::operator bool"), std::string::npos) << log;
  EXPECT_NE(log.find("Cannot convert value to bool"), std::string::npos) << log;
}

TEST(ConfigAttributeTest, WritesNumbersWithSevenDigitsWhateverTheLocale) {
  struct Case {
    float value;
    // Seven significant digits without trailing zeros; 12345678 has eight, so it is rounded and
    // takes an exponent.
    const char* text;
  } cases[] = {{0.1f, "0.1"}, {1.f / 3, "0.3333333"}, {0.032f, "0.032"}, {2.f, "2"}, {12345678.f, "1.234568e+07"}};
  const std::locale old = std::locale::global(std::locale::classic());
  // A comma as the decimal point, where the system has such a locale.
  try {
    std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
  }
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigAttribute::from_float(c.value).text(), c.text);
    // Compared with the reread text, not with the value, since seven digits can lose some of it:
    // 12345678 comes back as 12345680.
    EXPECT_EQ(ConfigAttribute(c.text).to_float(),
              ConfigAttribute(ConfigAttribute::from_float(c.value).text()).to_float());
  }
  EXPECT_EQ(ConfigAttribute::from_int(-42).text(), "-42");
  // The locale is global to the process, so later tests would otherwise inherit the comma.
  std::locale::global(old);
}

}  // namespace
