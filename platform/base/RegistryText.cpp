/*
 * Turns the registry's keys into lines of text and back. Writing puts out a key line for each key,
 * followed by its value lines; reading hands each line to a LineReader and files values under the
 * key named before them. While reading, keys and value names are matched by RegistryKeyId, which
 * folds ASCII case, but their spelling is kept for writing. A bad line does not stop the reading:
 * what parses stays in the result, and the number of the first bad line is reported.
 */
#include "platform/base/RegistryText.h"

#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHexByte(std::string* out, unsigned char byte) {
  static const char kDigits[] = "0123456789abcdef";
  *out += kDigits[byte >> 4];
  *out += kDigits[byte & 15];
}

// Bytes outside printable ASCII become \x and two digits, so a newline in the data is written as
// \x0a and cannot split the line. Quoted() undoes exactly these escapes.
void AppendQuoted(std::string* out, const std::string& text) {
  *out += '"';
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      *out += "\\x";
      AppendHexByte(out, byte);
    } else {
      *out += c;
    }
  }
  *out += '"';
}

// Reads the tokens of one line: bare words and quoted texts.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : line_(line) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }
  bool NextIsQuoted() {
    SkipBlanks();
    return pos_ < line_.size() && line_[pos_] == '"';
  }
  // Ends only at a blank, so a quote or '#' inside a word belongs to it. At the end of the line
  // the word is empty and the result false.
  bool Word(std::string* word) {
    SkipBlanks();
    const size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
    *word = line_.substr(start, pos_ - start);
    return !word->empty();
  }
  // Leaves the position just after the closing quote. On failure the text may be half filled and
  // the position lies midway, so the caller has to give up the line.
  bool Quoted(std::string* text) {
    text->clear();
    if (!NextIsQuoted()) return false;
    for (++pos_; pos_ < line_.size(); ++pos_) {
      const char c = line_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c != '\\') {
        *text += c;
        continue;
      }
      if (++pos_ >= line_.size()) return false;
      if (line_[pos_] == '"' || line_[pos_] == '\\') {
        *text += line_[pos_];
      } else if (line_[pos_] == 'x' && pos_ + 2 < line_.size() && HexValue(line_[pos_ + 1]) >= 0 &&
                 HexValue(line_[pos_ + 2]) >= 0) {
        *text += static_cast<char>(HexValue(line_[pos_ + 1]) * 16 + HexValue(line_[pos_ + 2]));
        // Passes the first digit and lands on the second; the loop's own step then leaves the
        // escape. \x41 gives 4 * 16 + 1 = 65, an 'A'.
        pos_ += 2;
      } else {
        return false;
      }
    }
    return false;  // no closing quote
  }

 private:
  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }

  // Refers to the caller's string, which must outlive the reader and stay unchanged.
  const std::string& line_;
  size_t pos_ = 0;
};

// Takes the rest of the line as two-digit bytes; no bytes at all is a valid, empty value.
bool ParseHexBytes(LineReader* reader, std::string* data) {
  data->clear();
  std::string word;
  while (!reader->AtEnd()) {
    if (!reader->Word(&word) || word.size() != 2 || HexValue(word[0]) < 0 || HexValue(word[1]) < 0) return false;
    *data += static_cast<char>(HexValue(word[0]) * 16 + HexValue(word[1]));
  }
  return true;
}

bool ParseNumber(const std::string& word, uint32_t* value) {
  // Ten characters hold both 0xffffffff and 4294967295, and are too few to overflow strtoull.
  if (word.empty() || word.size() > 10) return false;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(word.c_str(), &end, 0);
  // strtoull accepts a sign and would wrap a negative number, so signs are refused here. Base 0
  // reads 0x10 as 16 and 010 as 8.
  if (*end != '\0' || word[0] == '-' || word[0] == '+' || v > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseValue(LineReader* reader, RegistryValue* value) {
  std::string kind;
  if (!reader->Quoted(&value->name) || !reader->Word(&kind)) return false;
  std::string word;
  if (kind == "dword") {
    uint32_t number;
    if (!reader->Word(&word) || !ParseNumber(word, &number) || !reader->AtEnd()) return false;
    value->type = 4;
    value->data.clear();
    // Lowest byte first, whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) value->data += static_cast<char>((number >> (8 * i)) & 0xFF);
    return true;
  }
  if (kind == "sz") {
    value->type = 1;
    return reader->Quoted(&value->data) && reader->AtEnd();
  }
  if (kind == "binary") {
    value->type = 3;
    return ParseHexBytes(reader, &value->data);
  }
  if (kind == "type") {
    return reader->Word(&word) && ParseNumber(word, &value->type) && ParseHexBytes(reader, &value->data);
  }
  return false;
}

// A name that comes twice, in whatever case, keeps its first place in the list but takes the later
// spelling, type and data.
void SetValue(RegistryKey* key, RegistryValue value) {
  const std::string id = RegistryKeyId({value.name});
  for (RegistryValue& existing : key->values) {
    if (RegistryKeyId({existing.name}) == id) {
      existing = std::move(value);
      return;
    }
  }
  key->values.push_back(std::move(value));
}

}  // namespace

// Joins the lowered names with backslashes: {"Software", "Vindels"} gives software\vindels, and
// the empty path, the root, gives an empty id.
std::string RegistryKeyId(const std::vector<std::string>& path) {
  std::string id;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) id += '\\';
    for (char c : path[i]) id += Lower(c);
  }
  return id;
}

std::string FormatRegistryText(const RegistryKeys& keys) {
  std::string out = "# The registry of the current user. Rewritten whole on every change.\n";
  for (const auto& entry : keys) {
    const RegistryKey& key = entry.second;
    // The root has no names, so its line is a bare "key", which the parser reads back as the root.
    out += "key";
    for (const std::string& part : key.path) {
      out += ' ';
      AppendQuoted(&out, part);
    }
    out += '\n';
    for (const RegistryValue& value : key.values) {
      out += "value ";
      AppendQuoted(&out, value.name);
      const auto& d = value.data;
      // A value of type 4 with another size cannot be written as a number; it takes the "type 4"
      // form below, which keeps its bytes as they are.
      if (value.type == 4 && d.size() == 4) {
        uint32_t number = 0;
        // Without the cast to unsigned char, a byte such as 0x80 could be sign-extended and set
        // all the higher bits.
        for (int i = 0; i < 4; ++i) number |= static_cast<uint32_t>(static_cast<unsigned char>(d[i])) << (8 * i);
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", number);
        out += " dword ";
        out += text;
      } else if (value.type == 1) {
        out += " sz ";
        AppendQuoted(&out, d);
      } else {
        out += value.type == 3 ? " binary" : " type " + std::to_string(value.type);
        for (char c : d) {
          out += ' ';
          AppendHexByte(&out, static_cast<unsigned char>(c));
        }
      }
      out += '\n';
    }
  }
  return out;
}

bool ParseRegistryText(const std::string& text, RegistryKeys* keys, int* bad_line) {
  keys->clear();
  (*keys)[""];
  std::string current;  // the root until a key line names another
  bool ok = true;
  int line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // After a last line without a newline this lies past the end of the text, which ends the loop.
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    LineReader reader(line);
    // Only a '#' that is the first non-blank character makes a comment; after a complete sz value
    // it would fail the AtEnd check and make the line bad.
    if (reader.AtEnd() || line.find_first_not_of(" \t") == line.find('#')) continue;
    std::string word;
    reader.Word(&word);
    bool good = false;
    if (word == "key") {
      std::vector<std::string> path;
      std::string part;
      good = true;
      while (good && !reader.AtEnd()) {
        // A backslash within a name would make the id ambiguous: the single name a\b and the path
        // a, b would share one.
        good = reader.Quoted(&part) && !part.empty() && part.find('\\') == std::string::npos;
        path.push_back(part);
      }
      if (good) {
        // Every ancestor exists too, as in a registry that was built key by key.
        for (size_t n = 1; n <= path.size(); ++n) {
          const std::vector<std::string> prefix(path.begin(), path.begin() + static_cast<long>(n));
          RegistryKey& key = (*keys)[RegistryKeyId(prefix)];
          // An empty path marks an entry just made by the lookup; a key met before keeps its first
          // spelling.
          if (key.path.empty()) key.path = prefix;
        }
        current = RegistryKeyId(path);
      }
    } else if (word == "value") {
      RegistryValue value;
      good = ParseValue(&reader, &value);
      if (good) SetValue(&(*keys)[current], std::move(value));
    }
    if (!good) {
      // ok is still true only at the first bad line, so later ones do not overwrite its number.
      if (ok && bad_line) *bad_line = line_number;
      ok = false;
    }
  }
  return ok;
}

}  // namespace plat
