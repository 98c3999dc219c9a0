/*
 * Steps through an XML file record by record and decides at the end whether it was damaged.
 * Opening resets the state, each record read updates the count of open elements, and the verdict
 * and its message are worked out from that count, the parser's state and the caller's rejection. A
 * damaged file can then be moved aside, if it lies in the player's folders.
 */
#include "dravo/kite/XmlRecordReader.h"

#include <cerrno>

#include "dravo/IoChannels.h"
#include "platform/base/FileNames.h"
#include "platform/base/KeepAside.h"
#include "platform/base/PlayerFolders.h"

namespace dravo {
namespace kite {

XmlRecordReader::XmlRecordReader() = default;
XmlRecordReader::~XmlRecordReader() = default;

bool XmlRecordReader::open(const std::string& path) {
  path_ = path;
  depth_ = 0;
  ended_ = false;
  any_element_ = false;
  rejected_.clear();
  unopened_ = !parser_.OpenFile(path);
  // errno is taken at once, before a later call can overwrite it.
  open_error_ = unopened_ ? errno : 0;
  return !unopened_;
}

plat::Unread XmlRecordReader::what_did_not_open() const {
  return unopened_ ? plat::WhatWasNotRead(path_) : plat::Unread::kNothing;
}

bool XmlRecordReader::next(Kite::XMLElementRecord& record) {
  record.attribute_order.clear();
  // Once ended_ is set, by the end of the file or by reject, the parser is not asked again.
  if (ended_ || !parser_.ReadElement(&record)) {
    record.attribute_order.clear();
    ended_ = true;
    return false;
  }
  if (record.kind == Kite::XMLElementRecord::kStart) {
    ++depth_;
    any_element_ = true;
  }
  // The depth already counts an element when its start record is handed out, and no longer counts
  // it with its end record.
  if (record.kind == Kite::XMLElementRecord::kEnd) --depth_;
  return true;
}

void XmlRecordReader::reject(const std::string& reason) {
  rejected_ = reason;
  ended_ = true;
}

// Open elements count as damage only once the reading has ended; before that they are normal.
// "<a><b></b>" takes the depth through 1, 2 and 1, and the 1 left at the end marks the file as
// cut.
bool XmlRecordReader::failed() const { return parser_.HasFailed() || !rejected_.empty() || (ended_ && depth_ > 0); }

std::string XmlRecordReader::error() const {
  // The first cause that applies wins. The last text is what remains, so it means something only
  // after a failed open or when failed() is true.
  const std::string text = unopened_             ? "Not a Readable File"
                           : parser_.HasFailed() ? parser_.GetErrorText()
                           : !rejected_.empty()  ? rejected_
                           : held_no_element()   ? "No Element"
                                                 : "Unexpected End of File";
  return path_ + "(" + std::to_string(parser_.GetCurrentLineNum()) + "): " + text;
}

bool XmlRecordReader::keep_damaged_file_aside() const {
  const std::string resolved = plat::ResolveFileName(path_);
  if (!plat::IsInPlayerFolders(resolved)) {
    if (LogStatement s = io::error_channel().open_statement()) {
      s << "Damaged installation file: " << error() << "; it is left in place" << std::endl;
    }
    return false;
  }
  const plat::KeptAside kept = plat::KeepAside(resolved);
  if (LogStatement s = io::error_channel().open_statement()) {
    s << "Damaged file: " << error() << "; the file is " << kept.Describe() << std::endl;
  }
  return static_cast<bool>(kept);
}

}  // namespace kite
}  // namespace dravo
