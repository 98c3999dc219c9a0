/*
 * Turns command line text into name and value pairs and applies the framework's own options to a
 * CommandLineOptions. Options take effect in the order they are applied, so a later one can
 * replace the demo file or the mode an earlier one chose. Numbered demos are found by scanning
 * their folder: choosing a file only looks, while MakeRoomForRecording repeats the scan with
 * deletion switched on.
 */
#include "framework/common/CommandLineOptions.h"

#include <dirent.h>
#include <unistd.h>

#include "framework/common/DataFolders.h"
#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "platform/base/FileNames.h"

namespace Kite {
namespace {

constexpr int kDefaultDemoCount = 5;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string InDataFolder(const std::string& path) {
  return IsRelativeDemoPath(path) ? GetWritableDataFolder() + path : path;
}

// The number of a file named prefix + digits + ".dmo" (any case), or -1.
int DemoNumber(const std::string& name, const std::string& prefix) {
  const std::string lower = StringToLower(name);
  const std::string lower_prefix = StringToLower(prefix);
  const size_t digits_end = lower.size() >= 4 ? lower.size() - 4 : 0;
  // The 5 stands for one digit and the extension, so the bare prefix with ".dmo" is no numbered
  // file. For "kiteapp12.dmo" and prefix "kiteapp", the digits run from 7 to 9.
  if (lower.compare(0, lower_prefix.size(), lower_prefix) != 0 || lower.size() < lower_prefix.size() + 5 ||
      lower.compare(digits_end, 4, ".dmo") != 0) {
    return -1;
  }
  const std::string digits = lower.substr(lower_prefix.size(), digits_end - lower_prefix.size());
  // Nine digits fit an int, so std::stoi cannot throw out of range.
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

std::string NumberedDemo(const std::string& base, int number) { return base + std::to_string(number) + ".dmo"; }

}  // namespace

std::string CommandLineArguments(const std::string& command_line) {
  size_t pos = 0;
  if (!command_line.empty() && command_line[0] == '"') {
    pos = command_line.find('"', 1);
    if (pos == std::string::npos) return std::string();
    ++pos;
  }
  const size_t blank = command_line.find_first_of(" \t", pos);
  // Only one blank is dropped; SplitCommandLine passes over further ones, since they end options
  // with empty names.
  return blank == std::string::npos ? std::string() : command_line.substr(blank + 1);
}

std::vector<std::pair<std::string, std::string>> SplitCommandLine(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> options;
  std::string name;
  std::string value;
  bool in_value = false;
  bool in_quotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    bool ends = false;
    if (c == '\\') {
      // Backslashes escape only a quote that follows them, as the line was quoted: 2n of them
      // give n and leave the quote to its usual work, 2n + 1 give n and a plain quote.
      size_t run = 1;
      while (i + run < text.size() && text[i + run] == '\\') ++run;
      const bool quote_follows = i + run < text.size() && text[i + run] == '"';
      (in_value ? value : name).append(quote_follows ? run / 2 : run, '\\');
      // Leaves i on the last backslash of the run, so the end-of-text test below still holds.
      i += run - 1;
      if (quote_follows && run % 2 == 1) {
        (in_value ? value : name) += '"';
        ++i;
      }
    } else if (c == '"') {
      in_quotes = !in_quotes;
      // In -a="x y" the closing quote completes the pair (-a, x y); a blank after it then ends an
      // empty name and adds nothing.
      ends = !in_quotes;
    } else if (IsBlank(c) && !in_quotes) {
      ends = true;
    } else if (c == '=') {
      in_value = true;
    } else {
      (in_value ? value : name) += c;
    }
    if (ends || i + 1 == text.size()) {
      if (!name.empty()) options.emplace_back(name, value);
      name.clear();
      value.clear();
      in_value = false;
    }
  }
  return options;
}

bool IsRelativeDemoPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return false;
  return path.size() < 2 || (path[1] != ':' && (path.size() < 3 || path[2] != '\\'));
}

bool ApplyFrameworkOption(const std::string& name, const std::string& value, CommandLineOptions* o) {
  if (name == "-play" || name == "-playnum") {
    o->playing = true;
    o->recording = false;
    if (name == "-playnum") {
      int n = 0;
      StringToInt(value, &n);
      if (n < 1) n = 1;
      const std::string base = InDataFolder(o->demo_base_name);
      // 1 means the newest: with 7 as the largest number, "-playnum=3" picks 5.
      o->demo_file_name = NumberedDemo(base, RotateDemoFiles(base, 0, false).value_or(0) - (n - 1));
    }
  } else if (name == "-record" || name == "-recnum") {
    o->recording = true;
    o->playing = false;
    // A plain "-record" also cancels the count left by an earlier "-recnum".
    o->demos_to_keep = 0;
    if (name == "-recnum") {
      int n = 0;
      StringToInt(value, &n);
      if (n <= 0) n = kDefaultDemoCount;
      const std::string base = InDataFolder(o->demo_base_name);
      // With 7 as the largest number the recording goes to 8. Nothing is deleted yet; the count is
      // kept for MakeRoomForRecording.
      o->demo_file_name = NumberedDemo(base, RotateDemoFiles(base, n, false).value_or(0) + 1);
      o->demos_to_keep = n;
    }
  } else if (name == "-demofile") {
    o->demo_file_name = InDataFolder(value);
  } else if (name == "-screensaver") {
    o->screen_saver = true;
  } else if (name == "-changedir") {
    o->start_folder = value;
  } else if (name == "-crash") {
    o->crash = true;
  } else {
    return false;
  }
  return true;
}

void MakeRoomForRecording(const CommandLineOptions& options) {
  // Removes at most one file: with five to keep and five present, four remain and the new
  // recording makes five again.
  if (options.recording && options.demos_to_keep > 0)
    RotateDemoFiles(InDataFolder(options.demo_base_name), options.demos_to_keep, true);
}

std::optional<int> RotateDemoFiles(const std::string& base, int count, bool delete_oldest) {
  const std::string folder = GetFileDir(base, true);
  const std::string prefix = GetFileName(base);
  const std::string native = folder.empty() ? std::string(".") : plat::ResolveFileName(folder);
  DIR* dir = opendir(native.c_str());
  // A folder that cannot be opened gives the same answer as one without numbered demos.
  if (!dir) return std::nullopt;
  std::optional<int> largest;
  int smallest = -1;
  std::string smallest_name;
  int found = 0;
  while (const dirent* entry = readdir(dir)) {
    const int number = DemoNumber(entry->d_name, prefix);
    if (number < 0) continue;
    ++found;
    if (!largest || number > *largest) largest = number;
    if (smallest < 0 || number < smallest) {
      smallest = number;
      // The name is kept as found, because the number alone does not give back its letter case or
      // leading zeros.
      smallest_name = entry->d_name;
    }
  }
  closedir(dir);
  // The answer is not adjusted for the deletion, so the largest number may be that of the file
  // just removed.
  if (delete_oldest && found > 0 && found >= count) unlink((native + "/" + smallest_name).c_str());
  return largest;
}

}  // namespace Kite
