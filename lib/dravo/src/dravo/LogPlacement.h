#pragma once
// Where the log file and the log rules file lie. Both are named after the program; the log is
// written in the first usable folder (the program's, the user's data folder, a private folder
// under the temporary folder, the current folder), while the rules are read only from the
// program's folder. Each run keeps the previous run's log under ".prev".
#include <string>

#include "dravo/AbstractFile.h"
#include "dravo/FixedString.h"

namespace dravo {

// The program's base name and ".log" ("_dravo.log" when the program's path is unknown).
const PathString& log_file_name();
// The program's base name and ".log.ini".
const PathString& log_rules_file_name();

// Opens the file by the folder search; `opened_path`, when given, receives the path opened.
bool open_in_fallback_folders(AbstractFile& file, const char* name, int mode, std::string* opened_path = nullptr);
// One folder of the search: a writing open first moves an existing file to ".prev", and falls
// back to the numbered names of the folder.
bool try_open_in_folder(AbstractFile& file, const char* folder, const char* base_name, const char* extension, int mode,
                        std::string* opened_path = nullptr);
// base_name "_000000" extension, "_000001", ... up to 100 in base 36.
bool open_numbered_file(AbstractFile& file, const char* folder, const char* base_name, const char* extension, int mode,
                        std::string* opened_path = nullptr);

// Six base-36 digits, padded with "0" on the left.
std::string numbered_suffix(int n);

}  // namespace dravo
