#pragma once
// The program's one XML reader: a forgiving pull tokenizer over a file of the file layer (pack
// or disk). Each ReadElement hands out one item (start tag with attributes, end tag, text or
// processing instruction); the callers build what they need. Text comes out as windows-1251
// bytes: one-byte files are taken as they are, UTF-8 and UTF-16 files are converted.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/PakInterface.h"

namespace Kite {

struct XMLElementRecord {
  enum Kind { kNone = 0, kStart = 1, kEnd = 2, kText = 3, kInstruction = 4, kComment = 5 };
  using AttributeMap = std::map<std::string, std::string>;

  int kind = kNone;
  // The open elements when the item began, outermost first, joined by "/".
  std::string section;
  // Element name, text, or processing-instruction target.
  std::string name;
  // The rest of a processing instruction.
  std::string instruction;
  AttributeMap attributes;
  // Every attribute as read, in file order (a repeated name appears again). Never emptied by
  // the parser: a caller that uses it empties it after each element.
  std::vector<AttributeMap::const_iterator> attribute_order;
};

class XMLParser {
 public:
  // Elements open at once, and bytes of the section path, past which a file is damaged.
  static constexpr int kMaxDepth = 1024;
  static constexpr size_t kMaxSectionBytes = 4096;

  XMLParser();
  virtual ~XMLParser();
  XMLParser(const XMLParser&) = delete;
  XMLParser& operator=(const XMLParser&) = delete;

  // False with the error "Unable to open file " + name.
  bool OpenFile(const std::string& name);
  // Files opened after this that hold more bytes fail at their first item ("File Too Large");
  // 0 takes any size.
  void SetSizeLimit(int64_t bytes) { size_limit_ = bytes; }
  // The next item; false at the end of the input (not failed) or on an error (failed).
  bool ReadElement(XMLElementRecord* record);

  std::string GetErrorText() const { return error_; }
  std::string GetFileName() const { return file_name_; }
  bool HasFailed() const { return failed_; }
  // Failed because the file gave fewer bytes than it held when it was opened (a read failed,
  // or the file was cut meanwhile), or a read failed before its end, with the error "Read
  // Error": nothing is known of the rest of its content, which may be whole.
  bool HasReadFailed() const { return read_failed_; }
  int GetCurrentLineNum() const { return line_; }

 private:
  enum class Encoding { kBytes, kUtf8, kUtf16 };
  enum class Take { kChar, kEnd, kIllegal };

  Take NextChar(char16_t& c);
  Take ReadByteChar(char16_t& c);
  Take ReadUtf8Char(char16_t& c);
  Take ReadUtf16Char(char16_t& c);
  bool ReadByte(unsigned char& b);
  // The next block of the file into block_; its length (0 at the end).
  size_t ReadBlock();
  bool Fail(const std::string& text);
  void PushBackText(const std::string& bytes);
  // A character as a windows-1251 byte ('?' when the code page lacks it), and back.
  char ToAppByte(char16_t c) const;
  char16_t FromAppByte(unsigned char b) const;
  // A gathered attribute string as windows-1251 bytes, its entities decoded, into `out`; empty
  // when a character cannot convert.
  void ToAppString(const std::u16string& s, std::string& out);
  // Files of many attributes are read without a heap allocation for each: the attribute nodes
  // an item held come back for the next one, with the room their strings had.
  void RecycleAttributes(XMLElementRecord::AttributeMap& attributes);
  // The attribute stored, where it lies in the record's map.
  XMLElementRecord::AttributeMap::iterator StoreAttribute(XMLElementRecord* record, const std::u16string& name,
                                                          const std::u16string& value);

  std::string file_name_;
  std::string error_;
  int line_ = 0;
  PakFile* file_ = nullptr;
  bool failed_ = false;
  std::u16string push_back_;
  std::string section_;
  int depth_ = 0;
  int64_t size_limit_ = 0;
  bool too_large_ = false;
  Encoding encoding_ = Encoding::kBytes;
  bool first_char_ = true;
  bool byte_swap_ = false;
  // The file is read a block at a time: a read of the file layer for every byte costs many
  // times the byte's own handling.
  unsigned char block_[256];
  size_t block_pos_ = 0;
  size_t block_len_ = 0;
  int64_t unread_ = -1;  // bytes of the file not yet read; -1 when its size is not known
  bool read_failed_ = false;
  std::vector<XMLElementRecord::AttributeMap::node_type> spare_nodes_;
  std::u16string pending_name_;
  std::u16string pending_value_;
  std::u16string decoded_;
  std::string decoded_name_;
  std::string key_;
  std::string value_;
};

// "&lt;" "&amp;" "&gt;" "&quot;" "&apos;" "&nbsp;" (blank) and "&cr;" (line feed) become their
// character; any other "&name;" becomes "&"; an "&" without a later ";" stays.
std::string XMLDecodeEntities(const std::string& text);
std::u16string XMLDecodeEntities(const std::u16string& text);

}  // namespace Kite
