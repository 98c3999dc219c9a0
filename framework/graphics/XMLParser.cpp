#include "framework/graphics/XMLParser.h"

#include <algorithm>

#include "framework/graphics/PakFileApi.h"
#include "platform/base/CodePage.h"

namespace Kite {
namespace {

bool IsWhite(char16_t c) { return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20; }

// The entities a text may hold; any other name stands for "&".
struct Entity {
  const char* name;
  char character;
};
constexpr Entity kEntities[] = {{"lt", '<'},    {"amp", '&'},  {"gt", '>'}, {"quot", '"'},
                                {"apos", '\''}, {"nbsp", ' '}, {"cr", '\n'}};

template <typename Str>
void DecodeEntities(const Str& text, Str& out) {
  using Ch = typename Str::value_type;
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  // The next ';' at or after i, looked for again only once i has passed it: a text of many '&'
  // and no ';' would otherwise be searched to its end from every '&'.
  size_t next_semi = text.find(Ch(';'));
  while (i < text.size()) {
    const Ch c = text[i];
    if (next_semi != Str::npos && next_semi < i) next_semi = text.find(Ch(';'), i);
    const size_t semi = c == Ch('&') ? next_semi : Str::npos;
    if (semi == Str::npos) {
      out += c;
      ++i;
      continue;
    }
    // A wide name with characters beyond one byte is no known entity.
    std::string name;
    for (size_t k = i + 1; k < semi; ++k) {
      const uint32_t ch = static_cast<uint32_t>(text[k]);
      name += ch < 0x100 ? static_cast<char>(ch) : '\0';
    }
    Ch replacement = Ch('&');
    for (const Entity& entity : kEntities) {
      if (name == entity.name) {
        replacement = Ch(entity.character);
        break;
      }
    }
    out += replacement;
    i = semi + 1;
  }
}

template <typename Str>
Str DecodeEntities(const Str& text) {
  Str out;
  DecodeEntities(text, out);
  return out;
}

// A character at a time: the tails are a character or two, too short for a call to compare.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (s[s.size() - n + i] != tail[i]) return false;
  }
  return true;
}

}  // namespace

std::string XMLDecodeEntities(const std::string& text) { return DecodeEntities(text); }
std::u16string XMLDecodeEntities(const std::u16string& text) { return DecodeEntities(text); }

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() {
  if (file_) PakCloseFile(file_);
}

bool XMLParser::OpenFile(const std::string& name) {
  if (file_) {
    PakCloseFile(file_);
    file_ = nullptr;
  }
  push_back_.clear();
  block_pos_ = block_len_ = 0;
  file_ = PakOpenFile(name, "r");
  if (!file_) {
    error_ = "Unable to open file " + name;
    failed_ = true;
    line_ = 0;
    return false;
  }
  // The byte-order signature is looked at in the first block, read with plain reads, which are
  // exact on disk and in the pack alike (the pack's GetChar hides carriage returns); the block
  // is then read from its start, with no seek back.
  const int64_t size = PakFileSize(file_);
  // A file of known size is read to that size and no further: the read that would only find its
  // end is spared. One that says it is empty is read to its end all the same: the system's own
  // files (/proc, /sys) say so of whatever they hold.
  unread_ = size > 0 ? size : -1;
  read_failed_ = false;
  block_len_ = ReadBlock();
  const unsigned char* sig = block_;
  const size_t got = size >= 2 ? std::min<size_t>(block_len_, size >= 3 ? 3 : 2) : 0;
  encoding_ = Encoding::kBytes;
  if (got >= 2 && ((sig[0] == 0xFF && sig[1] == 0xFE) || (sig[0] == 0xFE && sig[1] == 0xFF))) {
    encoding_ = Encoding::kUtf16;
  } else if (got == 3 && sig[0] == 0xEF && sig[1] == 0xBB && sig[2] == 0xBF) {
    encoding_ = Encoding::kUtf8;
  }
  file_name_ = name;
  section_.clear();
  depth_ = 0;
  too_large_ = size_limit_ > 0 && size > size_limit_;
  error_.clear();
  line_ = 1;
  failed_ = false;
  first_char_ = true;
  byte_swap_ = false;
  return true;
}

bool XMLParser::Fail(const std::string& text) {
  error_ = text;
  failed_ = true;
  return false;
}

size_t XMLParser::ReadBlock() {
  const size_t want = unread_ >= 0 ? static_cast<size_t>(std::min<int64_t>(unread_, sizeof block_)) : sizeof block_;
  if (want == 0) return 0;
  const size_t got = PakReadFile(block_, 1, want, file_);
  if (unread_ >= 0) unread_ -= static_cast<int64_t>(got);
  // A file that gives less than asked has not ended when its size says more is there, or when it
  // is not at its end: it could not be read.
  if (got < want && (unread_ > 0 || (unread_ < 0 && !PakAtEnd(file_)))) {
    read_failed_ = true;
    unread_ = 0;
  }
  return got;
}

bool XMLParser::ReadByte(unsigned char& b) {
  if (block_pos_ == block_len_) {
    if (!file_) return false;
    block_len_ = ReadBlock();
    block_pos_ = 0;
    if (block_len_ == 0) return false;
  }
  b = block_[block_pos_++];
  return true;
}

XMLParser::Take XMLParser::ReadByteChar(char16_t& c) {
  unsigned char b;
  if (!ReadByte(b)) return Take::kEnd;
  c = b;
  return Take::kChar;
}

XMLParser::Take XMLParser::ReadUtf8Char(char16_t& c) {
  for (;;) {
    unsigned char lead;
    if (!ReadByte(lead)) return Take::kEnd;
    uint32_t cp = lead;
    if (lead >= 0x80) {
      int extra;
      if (lead < 0xC0) return Take::kIllegal;
      if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
      } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
      } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
      } else if ((lead & 0xFC) == 0xF8) {
        extra = 4;
        cp = lead & 0x03;
      } else {
        return Take::kIllegal;
      }
      unsigned char second = 0;
      for (int k = 0; k < extra; ++k) {
        unsigned char b;
        if (!ReadByte(b) || (b & 0xC0) != 0x80) return Take::kIllegal;
        if (k == 0) second = b;
        cp = (cp << 6) | (b & 0x3F);
      }
      const bool overlong =
          (extra == 1 && (lead == 0xC0 || lead == 0xC1)) || (extra == 2 && !(lead & 0x1F) && !(second & 0x20)) ||
          (extra == 3 && !(lead & 0x0F) && !(second & 0x30)) || (extra == 4 && !(lead & 0x07) && !(second & 0x38));
      if (overlong) return Take::kIllegal;
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return Take::kIllegal;
    }
    if (cp == 0xFEFF && first_char_) {
      first_char_ = false;
      continue;
    }
    // Characters beyond 16 bits cannot be held; they read as the replacement character.
    c = cp > 0xFFFF ? char16_t(0xFFFD) : static_cast<char16_t>(cp);
    return Take::kChar;
  }
}

XMLParser::Take XMLParser::ReadUtf16Char(char16_t& c) {
  auto unit = [this](char16_t& u) {
    unsigned char b[2];
    if (!ReadByte(b[0]) || !ReadByte(b[1])) return false;
    u = byte_swap_ ? static_cast<char16_t>((b[0] << 8) | b[1]) : static_cast<char16_t>(b[0] | (b[1] << 8));
    return true;
  };
  char16_t u;
  if (!unit(u)) return Take::kEnd;
  if (first_char_) {
    first_char_ = false;
    if (u == 0xFEFF || u == 0xFFFE) {
      byte_swap_ = u == 0xFFFE;
      if (!unit(u)) return Take::kEnd;
    }
  }
  if (u >= 0xD800 && u <= 0xDBFF) {
    char16_t low;
    if (!unit(low) || low < 0xDC00 || low > 0xDFFF) return Take::kEnd;
    u = 0xFFFD;  // beyond 16 bits
  }
  c = u;
  return Take::kChar;
}

XMLParser::Take XMLParser::NextChar(char16_t& c) {
  // The common case first, in the fewest steps: a one-byte file's next byte, already read.
  if (block_pos_ < block_len_ && encoding_ == Encoding::kBytes && push_back_.empty()) {
    c = block_[block_pos_++];
    if (c == '\n') ++line_;
    return Take::kChar;
  }
  Take t;
  if (!push_back_.empty()) {
    c = push_back_.back();
    push_back_.pop_back();
    t = Take::kChar;
  } else if (!file_) {
    return Take::kEnd;
  } else if (encoding_ == Encoding::kUtf16) {
    t = ReadUtf16Char(c);
  } else if (encoding_ == Encoding::kUtf8) {
    t = ReadUtf8Char(c);
  } else {
    t = ReadByteChar(c);
  }
  if (t == Take::kChar && c == '\n') ++line_;
  return t;
}

char XMLParser::ToAppByte(char16_t c) const {
  if (encoding_ == Encoding::kBytes) return static_cast<char>(c & 0xFF);
  const int b = plat::CodePointToCp1251(c);
  return static_cast<char>(b < 0 ? '?' : b);
}

char16_t XMLParser::FromAppByte(unsigned char b) const {
  if (encoding_ == Encoding::kBytes) return b;
  return static_cast<char16_t>(plat::Cp1251ToCodePoint(b));
}

void XMLParser::ToAppString(const std::u16string& raw, std::string& out) {
  // Most attributes hold no entity: those are taken as gathered, without a decoded copy.
  const std::u16string* s = &raw;
  if (raw.find(u'&') != std::u16string::npos) {
    DecodeEntities(raw, decoded_);
    s = &decoded_;
  }
  out.clear();
  out.reserve(s->size());
  for (char16_t c : *s) {
    if (encoding_ == Encoding::kBytes) {
      out += static_cast<char>(c & 0xFF);
      continue;
    }
    const int b = plat::CodePointToCp1251(c);
    if (b < 0) {
      out.clear();
      return;
    }
    out += static_cast<char>(b);
  }
}

void XMLParser::RecycleAttributes(XMLElementRecord::AttributeMap& attributes) {
  while (!attributes.empty()) spare_nodes_.push_back(attributes.extract(attributes.begin()));
}

// As insert_or_assign, with one look into the map: a repeated name takes the later value.
XMLElementRecord::AttributeMap::iterator XMLParser::StoreAttribute(XMLElementRecord* rec, const std::u16string& name,
                                                                   const std::u16string& value) {
  ToAppString(name, key_);
  ToAppString(value, value_);
  XMLElementRecord::AttributeMap::iterator it;
  if (spare_nodes_.empty()) {
    const auto tried = rec->attributes.try_emplace(key_, value_);
    it = tried.first;
    if (!tried.second) it->second = value_;
  } else {
    XMLElementRecord::AttributeMap::node_type node = std::move(spare_nodes_.back());
    spare_nodes_.pop_back();
    node.key() = key_;
    node.mapped() = value_;
    auto inserted = rec->attributes.insert(std::move(node));
    it = inserted.position;
    if (!inserted.inserted) {
      it->second = value_;
      spare_nodes_.push_back(std::move(inserted.node));
    }
  }
  if (!(key_.size() == 1 && key_[0] == '/')) rec->attribute_order.push_back(it);
  return it;
}

void XMLParser::PushBackText(const std::string& bytes) {
  for (size_t i = bytes.size(); i-- > 0;) push_back_ += FromAppByte(static_cast<unsigned char>(bytes[i]));
}

bool XMLParser::ReadElement(XMLElementRecord* rec) {
  using R = XMLElementRecord;
  if (too_large_ && !failed_) return Fail("File Too Large");
  for (;;) {  // a comment is dropped and the call starts again
    rec->kind = R::kNone;
    rec->section = section_;
    rec->name.clear();
    RecycleAttributes(rec->attributes);
    rec->instruction.clear();

    bool in_quotes = false;
    bool quote_closed = false;
    bool after_name_space = false;
    bool in_attributes = false;
    bool in_value = false;
    // Kept by the parser, with their room, from item to item.
    std::u16string& pending_name = pending_name_;
    std::u16string& pending_value = pending_value_;
    pending_name.clear();
    pending_value.clear();
    auto store_attribute = [&]() {
      const XMLElementRecord::AttributeMap::iterator stored = StoreAttribute(rec, pending_name, pending_value);
      pending_name.clear();
      pending_value.clear();
      return stored;
    };

    auto append = [&](char16_t c) {
      if (rec->kind == R::kNone) rec->kind = R::kText;
      if (rec->kind == R::kEnd || rec->kind == R::kText) {
        if (after_name_space) {
          rec->name += ' ';
          after_name_space = false;
        }
        rec->name += ToAppByte(c);
        return;
      }
      // Start tag: the element name, then attributes.
      if (after_name_space) {
        if (!in_attributes) {
          in_attributes = true;
          in_value = false;
          after_name_space = false;
        } else if (!in_value) {
          if (c != '=') {
            store_attribute();
            in_value = false;
          }
          after_name_space = false;
        } else if (!pending_value.empty() || quote_closed) {
          store_attribute();
          in_value = false;
          after_name_space = false;
        } else {
          after_name_space = false;  // an unquoted value has not begun
        }
      }
      if (!in_attributes) {
        rec->name += ToAppByte(c);
      } else if (c == '=') {
        in_value = true;
        quote_closed = false;
      } else if (in_value) {
        pending_value += c;
      } else {
        pending_name += c;
      }
    };

    bool finished = false;
    while (!finished) {
      char16_t c;
      const Take t = NextChar(c);
      if (t != Take::kChar) {
        if (read_failed_) return Fail("Read Error");
        if (t == Take::kIllegal) Fail("Illegal Character");
        if (rec->kind != R::kNone) Fail("Unexpected End of File");
        return false;
      }

      if (rec->kind == R::kComment) {
        rec->instruction += ToAppByte(c);
        const std::string& s = rec->instruction;
        if (c == '>' && s.size() >= 3 && s[s.size() - 2] == '-' && s[s.size() - 3] == '-') {
          rec->instruction.resize(s.size() - 3);
          finished = true;
        }
        continue;
      }
      if (rec->kind == R::kInstruction) {
        std::string& target = rec->instruction.empty() && !IsWhite(c) ? rec->name : rec->instruction;
        target += ToAppByte(c);
        if (EndsWith(target, "?>")) {
          target.resize(target.size() - 2);
          finished = true;
        }
        continue;
      }
      if (c == '"') {
        in_quotes = !in_quotes;
        if (!in_quotes) quote_closed = true;
        if (rec->kind == R::kNone || rec->kind == R::kText) append(c);
        continue;
      }
      if (in_quotes) {
        append(c);
        continue;
      }
      if (c == '<') {
        if (rec->kind == R::kText) {
          push_back_ += c;
          finished = true;
        } else if (rec->kind == R::kNone) {
          rec->kind = R::kStart;
        } else {
          return Fail("Unexpected '<'");
        }
        continue;
      }
      if (c == '>') {
        if (rec->kind == R::kStart) {
          bool self_closing = pending_name == u"/";
          if (!self_closing) {
            // The attribute the bracket ends, if it has a name: its value may close the element.
            XMLElementRecord::AttributeMap::iterator last = rec->attributes.end();
            if (!pending_name.empty()) {
              last = store_attribute();
              if (last->first.empty()) last = rec->attributes.end();
            }
            if (last != rec->attributes.end() && EndsWith(last->second, "/")) {
              last->second.pop_back();
              last->second = XMLDecodeEntities(last->second);
              self_closing = true;
            } else if (last == rec->attributes.end() && EndsWith(rec->name, "/")) {
              rec->name.pop_back();
              self_closing = true;
            }
          }
          if (self_closing) {
            // "</name>", pushed back last character first.
            push_back_ += FromAppByte('>');
            PushBackText(rec->name);
            push_back_ += FromAppByte('/');
            push_back_ += FromAppByte('<');
            pending_name.clear();
          }
          // Every item carries the open elements, and readers key maps by them: past these
          // limits a file would cost time and memory by the square of its size.
          if (depth_ >= kMaxDepth || section_.size() + rec->name.size() >= kMaxSectionBytes)
            return Fail("Nesting Too Deep");
          if (!section_.empty()) section_ += '/';
          section_ += rec->name;
          ++depth_;
          finished = true;
        } else if (rec->kind == R::kEnd) {
          if (section_.empty()) return Fail("Unexpected End");
          const size_t slash = section_.rfind('/');
          const std::string open = slash == std::string::npos ? section_ : section_.substr(slash + 1);
          if (open != rec->name) return Fail("End '" + rec->name + "' Doesn't Match Start '" + open + "'");
          section_.resize(slash == std::string::npos ? 0 : slash);
          --depth_;
          finished = true;
        } else {
          return Fail("Unexpected '>'");
        }
        continue;
      }
      if (c == '/' && rec->kind == R::kStart && rec->name.empty()) {
        rec->kind = R::kEnd;
      } else if (c == '?' && rec->kind == R::kStart && rec->name.empty()) {
        rec->kind = R::kInstruction;
      } else if (IsWhite(c)) {
        if (!rec->name.empty()) after_name_space = true;
        if (rec->kind == R::kStart && rec->name == "!--") rec->kind = R::kComment;
      } else if (c < 0x21) {
        return Fail("Illegal Character");
      } else {
        append(c);
      }
    }

    if (!pending_name.empty()) store_attribute();
    // Most names and texts hold no entity: those stay as read, with no decoded copy.
    if (rec->name.find('&') != std::string::npos) {
      DecodeEntities(rec->name, decoded_name_);
      rec->name.swap(decoded_name_);
    }
    if (rec->kind != R::kComment) return true;
  }
}

}  // namespace Kite
