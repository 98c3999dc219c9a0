#pragma once
// The framework's command line: splitting the text into options and carrying out the
// framework's own options. The application object owns the state; options it does not know
// itself end the program after an error popup.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kite {

struct CommandLineOptions {
  bool recording = false;
  bool playing = false;
  std::string demo_base_name = "kiteapp";
  std::string demo_file_name = "kiteapp.dmo";
  bool screen_saver = false;
  std::string start_folder;  // replaced by "-changedir"
  bool crash = false;        // "-crash": the application makes itself fail at once
  int demos_to_keep = 0;     // "-recnum": numbered demo files kept once the recording starts
};

// The text after the program's own name (quoted or not) and the blank after it.
std::string CommandLineArguments(const std::string& command_line);

// name=value pairs in order. Quotes group blanks and are dropped; a closing quote ends an
// option; '=' starts the value, also inside quotes. Options with an empty name are dropped.
// Backslashes before a quote read as the system quotes arguments (plat::QuoteCommandLineArg),
// so that each argument of a rebuilt command line comes back as it was passed.
std::vector<std::pair<std::string, std::string>> SplitCommandLine(const std::string& text);

// Carries out one of the framework's options ("-play", "-record", "-recnum", "-playnum",
// "-demofile", "-screensaver", "-changedir", "-crash"); false for any other name.
bool ApplyFrameworkOption(const std::string& name, const std::string& value, CommandLineOptions* options);

// Deletes the oldest numbered demo file when "-recnum" asked to keep fewer than exist. The
// recorder calls it when a recording really starts, so a run that records nothing deletes
// nothing.
void MakeRoomForRecording(const CommandLineOptions& options);

// Whether a demo file name is relative, so that the writable data folder goes in front: shorter
// than two characters, or with neither ':' second nor '\' third, and not starting with '/'.
bool IsRelativeDemoPath(const std::string& path);

// The numbered demo files base + N + ".dmo" in the base's folder (the current folder when it
// names none). When delete_oldest is set and at least count of them exist, the one with the
// smallest number is deleted. Answers the largest number, or nothing when none exists.
std::optional<int> RotateDemoFiles(const std::string& base, int count, bool delete_oldest);

}  // namespace Kite
