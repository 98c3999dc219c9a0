#pragma once
// Path helpers: the program's path, splitting a path, special and temporary folders, and
// creating and removing folder trees. Paths may use "\" or "/".
#include <string>

#include "dravo/FixedString.h"

namespace dravo {

struct TextRange {
  const char* first = nullptr;
  const char* last = nullptr;
  std::string str() const { return std::string(first, last); }
  bool empty() const { return first == last; }
};

// The program file's full path; its length, or 0 (and an empty string) when it cannot be had
// or does not fit.
int get_module_file_name(PathString& path);
// The system's temporary folder, ending in a separator; its length, or 0.
int get_temp_folder(PathString& path);

// Folder: before the last "\" or "/" (empty when there is none); name: after it; extension:
// the name's part from its last "." (dot included), cut off the name.
void split_path(const char* first, const char* last, TextRange& folder, TextRange& name, TextRange& extension);

// Shell folder identifiers.
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_COMMON_APPDATA = 0x23;

// The folder's path without a trailing separator, or an empty string; nothing is created.
PathString get_special_folder(int folder_id);
// The current user's application-data folder.
PathString get_app_data_folder();

// Creates every missing folder of the path's folder part (the file name is ignored).
bool create_directories(const char* path);
bool create_directories(const std::string& path);

// Removes a folder with everything in it; symbolic links are removed, never followed.
bool remove_directory_tree(const char* path);

}  // namespace dravo
