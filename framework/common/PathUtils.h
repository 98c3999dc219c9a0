#pragma once
// Path helpers of the framework. Paths may use '\' or '/' (or both); names handed to the file
// system go through plat::ResolveFileName, so "data\Images\a.png" finds data/images/a.png.
#include <string>

namespace Kite {

// The part after the last separator; without_extension also drops the text from the last '.'
// that follows that separator.
std::string GetFileName(const std::string& path, bool without_extension = false);
// The part before the last separator (with it when asked); empty when there is none.
std::string GetFileDir(const std::string& path, bool with_separator = false);
// Removes one trailing '\' or '/'.
std::string RemoveTrailingSlash(const std::string& path);

// The current folder, without a trailing separator.
std::string GetCurDir();
// Creates every folder along the path; existing folders are no error.
void MakeDirs(const std::string& path);

// Joins a relative path to a base folder, folding "." and ".." components. A path with a
// drive letter is returned unchanged and a path that starts with a separator starts again from
// the root. The separator of the result is '\' when either input has one, else '/'.
std::string ResolveRelativePath(const std::string& path, const std::string& base);
std::string GetFullPath(const std::string& path);

// Deletes the folder with everything in it. Symbolic links are removed, never followed, and a
// folder that is itself a link is refused. True only when everything went.
bool DeleteDirectoryTree(const std::string& folder);

}  // namespace Kite
