#pragma once
// The process command line as the framework reads it: one text of the bytes the arguments were
// given in (a file name in an argument reaches the file system unchanged), the program's name
// first, arguments quoted by the system's rules (blanks and quotes inside
// quotes, backslashes doubled before a quote). main hands over its argv; without that the line
// is rebuilt from /proc/self/cmdline.
#include <string>
#include <vector>

namespace plat {

// Arguments in UTF-8, as main receives them.
void SetCommandLineArgs(int argc, const char* const* argv);
void SetCommandLineArgs(const std::vector<std::string>& args);

// One argument as the system's splitter would read it back unchanged.
std::string QuoteCommandLineArg(const std::string& arg);

}  // namespace plat

namespace w32 {

// Valid until the arguments are set again.
const char* GetCommandLineA();

}  // namespace w32
