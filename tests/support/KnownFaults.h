#pragma once
// The layout and contrast faults that today's screens are known to show, listed in
// tests/known-layout-faults.txt one a line ("<screen> | <rule> | <names>"; "#" starts a comment),
// and the check of what a test found against them, both ways: a fault found that the file does
// not list fails, and so does a line of the file whose fault is no longer found, with a message
// to remove that line. Each test answers for the rules it names; the lines of other rules are
// left to their tests.
//
//   std::map<std::string, std::string> found;  // line -> detail for the message
//   found["skin | skin-contrast | options title"] = "4.1:1";
//   kite_test::ExpectKnownFaults(found, {"skin-contrast"});
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace kite_test {

inline const char* KnownFaultsFile() { return KITE_REPO_DIR "/tests/known-layout-faults.txt"; }

// The rule of a line ("" when the line has none).
inline std::string FaultRule(const std::string& line) {
  const size_t first = line.find(" | ");
  if (first == std::string::npos) return std::string();
  const size_t second = line.find(" | ", first + 3);
  return line.substr(first + 3, second == std::string::npos ? std::string::npos : second - first - 3);
}

// The listed faults of the rules given.
inline std::set<std::string> KnownFaults(const std::set<std::string>& rules) {
  std::set<std::string> known;
  std::ifstream in(KnownFaultsFile());
  if (!in) ADD_FAILURE() << "cannot read " << KnownFaultsFile();
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (rules.count(FaultRule(line))) known.insert(line);
  }
  return known;
}

// `found` maps each fault's line to a detail for the message; only its lines of `rules` count.
inline void ExpectKnownFaults(const std::map<std::string, std::string>& found, const std::set<std::string>& rules) {
  const std::set<std::string> known = KnownFaults(rules);
  for (const auto& fault : found)
    if (rules.count(FaultRule(fault.first)) && !known.count(fault.first))
      ADD_FAILURE() << "a fault not in tests/known-layout-faults.txt: " << fault.first << "\n  (" << fault.second << ")";
  for (const std::string& line : known)
    if (!found.count(line))
      ADD_FAILURE() << "no longer found, so remove its line from tests/known-layout-faults.txt: " << line;
}

}  // namespace kite_test
