/*
 * Prepares text for the settings files, escaping values and converting line ends, and writes it to
 * disk in one atomic step.
 */
#include "dravo/kite/XmlWriting.h"

#include "dravo/Path.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

namespace dravo {
namespace kite {

const char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

// One pass over the input, so the "&" of an entity just written is not escaped again: "a<b" gives
// "a&lt;b".
std::string xml_escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        out += "&cr;";
        break;  // the parser's own name for a line feed
      default:
        out += c;
    }
  }
  return out;
}

// Expects bare line feeds: a "\r\n" already in the text would come out as "\r\r\n".
std::string to_crlf(const std::string& text) {
  std::string out;
  // The sixteenth more is only a guess at the number of line ends; the string still grows when
  // there are more.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool write_settings_file(const std::string& path, const std::string& text) {
  // Resolved once, so that the folders and the file are made under the same name.
  const std::string resolved = plat::ResolveFileName(path);
  (void)create_directories(resolved);
  return plat::WriteFileAtomically(resolved, to_crlf(text));
}

}  // namespace kite
}  // namespace dravo
