#pragma once
// What the settings writers share: the XML declaration line and attribute text escaping, so
// that names and values with quotes, "<" or "&" read back as they were written.
#include <string>

namespace dravo {
namespace kite {

// 45 characters, without a line end.
extern const char kXmlDeclaration[];

// "&" "<" ">", the double quote and the line feed as entities; everything else as it is.
std::string xml_escape(const std::string& text);

// Every "\n" becomes "\r\n", as the settings files are written in text mode.
std::string to_crlf(const std::string& text);

// Creates the folders of the path, then writes the text whole through a temporary file and a
// rename; false (and the previous file kept) on any failure.
bool write_settings_file(const std::string& path, const std::string& text);

}  // namespace kite
}  // namespace dravo
