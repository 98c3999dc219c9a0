#pragma once
// A settings file that could not be read whole is reported and a copy of it is kept aside
// ("<name>.damaged", then "<name>.damaged.1", ...) before anything is written over it, so
// that nothing the user had is lost. The file itself stays where it is.
#include <string>

namespace dravo {
namespace kite {

// Writes the reason to the error log and keeps the copy; false when no copy could be made.
bool report_damaged_file(const std::string& path, const std::string& reason);

}  // namespace kite
}  // namespace dravo
