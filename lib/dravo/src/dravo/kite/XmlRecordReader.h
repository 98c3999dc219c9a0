#pragma once
// The GUI layer's way through an XML file: the framework's parser, record by record, with the
// bookkeeping every reader here needs. It empties the record's attribute order before each
// record (the parser leaves that to its caller), and it notices a file that ends inside an
// element, which the parser lets pass, so that a cut file counts as damaged like any other the
// parser stops on.
//
//   XmlRecordReader reader;
//   if (!reader.open(path)) return false;
//   Kite::XMLElementRecord record;
//   while (reader.next(record)) { ... }
//   if (reader.failed()) reader.keep_damaged_file_aside();
#include <string>

#include "framework/graphics/XMLParser.h"
#include "platform/base/LeftUnread.h"

namespace dravo {
namespace kite {

class XmlRecordReader {
 public:
  XmlRecordReader();
  ~XmlRecordReader();
  XmlRecordReader(const XmlRecordReader&) = delete;
  XmlRecordReader& operator=(const XmlRecordReader&) = delete;

  // False when the file cannot be opened (a FIFO or device in its place does not open).
  bool open(const std::string& path);
  // Files opened after this that hold more bytes are damaged; 0 takes any size.
  void set_size_limit(int64_t bytes) { parser_.SetSizeLimit(bytes); }
  // The next record; false at the end of the file or where the parser stopped.
  bool next(Kite::XMLElementRecord& record);
  // Open elements at the moment: 1 while inside the top-level element.
  int depth() const { return depth_; }

  // Ends the reading for a shape the caller's files must not have: next answers false from here
  // on, and the file counts as damaged for the reason given ("Sections Nested Too Deep").
  void reject(const std::string& reason);

  // After open answered false: what stands at the path (LeftUnread.h). What never will read as
  // a file counts as a damaged file: a settings file the program rewrites would otherwise be
  // replaced by the next save, or fail every one. A file kept from us for now is no damage.
  plat::Unread what_did_not_open() const;
  // After open answered false: its errno.
  int open_error() const { return open_error_; }

  // After next answered false: whether the file was damaged (the parser failed, the file ended
  // inside an element, or the caller rejected it), and why, as "name(line): text".
  bool failed() const;
  // Among those: the file could not be read to its end (a read error, or the file cut while it
  // was read), which says nothing of its content.
  bool read_failed() const { return parser_.HasReadFailed(); }
  // After next answered false: whether the file held no element at all (empty, or a declaration
  // alone), which a file this program wrote never is.
  bool held_no_element() const { return ended_ && !any_element_; }
  std::string error() const;
  // For a settings file the program rewrites: after a failed read (or what_did_not_open kNoFile),
  // moves the file aside (the platform's keep-aside names) so the next save cannot replace what
  // the user had, and reports the error and where the file went on the error channel. Only a
  // file in the player's folders moves: a damaged file of the installation stays where it is,
  // reported as such. False when the file was not moved.
  bool keep_damaged_file_aside() const;

 private:
  // Held in place: a reader is made for every file read, and the parser needs no heap of its own.
  Kite::XMLParser parser_;
  std::string path_;
  int depth_ = 0;
  bool ended_ = false;
  bool any_element_ = false;
  bool unopened_ = false;
  int open_error_ = 0;
  std::string rejected_;  // the caller's reason; empty while the file is not rejected
};

}  // namespace kite
}  // namespace dravo
