#include "FigureOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// The file written for a timed figure and a figure of counters alone, in the format given.
std::string Written(const char* format) {
  const kite_test::TempDir dir;
  const std::string file = dir.path() + "/figures";
  const std::string out = "--benchmark_out=" + file, out_format = std::string("--benchmark_out_format=") + format;
  std::vector<char*> argv{const_cast<char*>("bench"), const_cast<char*>(out.c_str()),
                          const_cast<char*>(out_format.c_str())};
  int argc = static_cast<int>(argv.size());
  kite_bench::FigureOutput output("bench", "");
  EXPECT_TRUE(output.Parse(&argc, argv.data()));
  output.Add({"start-up/main_menu", 420.5, 300, {}, 5});
  output.Add(kite_bench::Counters("idle/main_menu", {{"core_percent", 0.5}, {"peak_MiB", 61}}, 3));
  EXPECT_TRUE(output.Write());
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream row(line);
  for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.push_back("");
  return cells;
}

// A counter is no time of 0: its row's time and unit cells are empty and its label says so,
// while a timed row keeps its times; every row is as wide as the header.
TEST(FigureOutputTest, CsvRowsOfCountersCarryNoTime) {
  std::stringstream text(Written("csv"));
  std::string header, timed, counters;
  std::getline(text, header);
  std::getline(text, timed);
  std::getline(text, counters);
  const std::vector<std::string> columns = Cells(header);
  ASSERT_EQ(columns.size(), 12u) << header;
  EXPECT_EQ(Cells(timed), (std::vector<std::string>{"\"start-up/main_menu\"", "5", "420.5", "300", "ms", "", "", "", "",
                                                    "", "", ""}));
  EXPECT_EQ(Cells(counters), (std::vector<std::string>{"\"idle/main_menu\"", "3", "", "", "", "", "",
                                                       "\"counters only\"", "", "", "0.5", "61"}));
  EXPECT_EQ(columns[10], "\"core_percent\"");
  EXPECT_EQ(columns[11], "\"peak_MiB\"");
}

TEST(FigureOutputTest, JsonLabelsTheCountersOnly) {
  const std::string text = Written("json");
  const size_t counters = text.find("\"idle/main_menu\"");
  const size_t label = text.find("\"label\": \"counters only\"");
  ASSERT_NE(label, std::string::npos) << text;
  EXPECT_GT(label, counters) << text;
  EXPECT_EQ(text.find("\"label\""), label) << "the timed figure has no label: " << text;
}

}  // namespace
