/*
 * Registers three addresses with the process-wide leak tracker, takes one back, and checks the
 * lines and the total of the report written to a file.
 */
#include "framework/common/LeakTracker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "framework/common/DataFolders.h"

namespace Kite {
namespace {

TEST(LeakTracker, ReportNamesEachLeakWithItsPluralAndTheTotal) {
  LeakTracker& t = LeakTracker::Get();
  int a = 0, b = 0, c = 0;
  t.Add(&a, 1, "one.cpp", 10);
  t.Add(&b, 2, "two.cpp", 20);
  t.Add(&c, 2048, "big.cpp", 30);
  t.Remove(&c);
  const std::string path = ::testing::TempDir() + "mem_leaks.txt";
  ASSERT_TRUE(t.WriteReport(path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string report = text.str();
  EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
  EXPECT_NE(report.find("one.cpp(10) : Leak 1 byte\n"), std::string::npos) << report;
  EXPECT_NE(report.find("two.cpp(20) : Leak 2 bytes\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("big.cpp"), std::string::npos) << "freed";
  // 1 + 2 bytes remain once the 2048 are removed, and 3 bytes are 0 whole KB.
  EXPECT_NE(
      report.find("-----------------------------------------------------------\nTotal Unfreed: 3 bytes (0KB)\n\n"),
      std::string::npos)
      << report;
  // The tracker outlives this test, so the test takes out what it put in; the addresses of its
  // locals would otherwise stay listed after they are gone.
  t.Remove(&a);
  t.Remove(&b);
  EXPECT_EQ(t.Count(), 0u);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace Kite
