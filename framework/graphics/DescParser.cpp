/*
 * Turns descriptor text into commands. ReadFrom gathers characters from a file or a string into
 * one statement at a time, leaving out comments; RunStatement has SplitStatement break it into
 * nested values and hands them to the derived reader's RunCommand. The DataTo methods convert such
 * values into strings, lists or numbers, looking words up among the defines. A statement that
 * returns false ends the reading, so the ones after it do not run.
 */
#include "framework/graphics/DescParser.h"

#include <cstdio>

#include "framework/common/StringUtils.h"
#include "framework/graphics/PakFileApi.h"

namespace Kite {

// Characters of a descriptor, from a file of the file layer or from memory.
class DescParser::CharSource {
 public:
  explicit CharSource(PakFile* file) : file_(file) {}
  explicit CharSource(const std::string& text) : text_(&text) {}
  // EOF at the end.
  int Next() {
    if (file_) {
      if (PakAtEnd(file_)) return EOF;
      return PakGetChar(file_);
    }
    // The cast keeps bytes from 0x80 up positive, so none of them can be taken for EOF.
    return pos_ < text_->size() ? static_cast<unsigned char>((*text_)[pos_++]) : EOF;
  }

 private:
  PakFile* file_ = nullptr;
  const std::string* text_ = nullptr;
  size_t pos_ = 0;
};

namespace {

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The stack in SplitStatement counts the outermost list too, so 256 lists may be open inside it
// and the 257th is refused.
constexpr size_t kMaxListDepth = 256;

}  // namespace

// The lookup ignores case only because the map's keys are upper-cased, so whoever stores a define
// must do the same. The map keeps ownership of the result.
DataElement* DescParser::FindDefine(const std::string& name) {
  auto it = mDefineMap.find(StringToUpper(name));
  return it == mDefineMap.end() ? nullptr : it->second.get();
}

bool DescParser::ReadStatements(const std::string& fileName) {
  PakFile* file = PakOpenFile(fileName, "r");
  if (!file) return false;
  CharSource source(file);
  bool ok = ReadFrom(source);
  PakCloseFile(file);
  return ok;
}

bool DescParser::ReadStatementsFromText(const std::string& text) {
  CharSource source(text);
  return ReadFrom(source);
}

bool DescParser::ReadFrom(CharSource& source) {
  std::string statement;
  int line = 1, statementLine = 1;
  // Only here are blanks skipped and "#" taken as a comment; a "#" later in a line is ordinary
  // text.
  bool lineStart = true;  // at the start of a statement or of a new line inside one
  char quote = 0;
  bool escaped = false;
  // Runs what has been gathered, if anything, and resets for the next statement. The line number
  // is set just for the run, so that Error can use it.
  auto run = [&]() {
    bool ok = true;
    if (!statement.empty()) {
      mCurrentLineNum = statementLine;
      ok = RunStatement(statement);
      mCurrentLineNum = 0;
    }
    statement.clear();
    lineStart = true;
    return ok;
  };
  for (int c = source.Next(); c != EOF; c = source.Next()) {
    // Dropped even inside quotes, so CR LF files read like LF files.
    if (c == '\r') continue;
    if (lineStart && quote == 0) {
      if (c == ' ' || c == '\t' || c == '\n') {
        if (c == '\n') ++line;
        continue;
      }
      if (c == '#') {
        while (c != EOF && c != '\n') c = source.Next();
        if (c == EOF) break;
        ++line;
        continue;
      }
      lineStart = false;
      if (statement.empty()) statementLine = line;
    }
    if (c == '\n') {
      ++line;
      // A quoted text may span lines; its next line must not lose leading blanks or a "#".
      if (quote == 0) lineStart = true;
    }
    if (quote != 0) {
      // The backslash stays in the statement, since SplitStatement resolves escapes. Here it only
      // keeps an escaped quote from ending the text, where a later ";" would then split the
      // statement.
      statement += static_cast<char>(c);
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == ';' && (mCmdSep & CMDSEP_SEMICOLON)) {
      if (!run()) return false;
      continue;
    }
    if (IsQuote(static_cast<char>(c))) quote = static_cast<char>(c);
    statement += static_cast<char>(c);
  }
  // The last statement needs no ";". A quote still open at the end is reported by SplitStatement.
  return run();
}

// Builds the value tree in one pass: the top of the stack is the list being filled, and current is
// the single value being extended, null between values. For example, "Cmd a, (1, 2)" gives Cmd, a
// and a list of 1 and 2. Quotes stay in the text, so later steps can tell a quoted string from a
// word.
bool DescParser::SplitStatement(const std::string& text, ListDataElement* out) {
  std::vector<ListDataElement*> stack{out};
  SingleDataElement* current = nullptr;
  char quote = 0;
  auto append = [&](char c) {
    if (!current) {
      current = new SingleDataElement();
      stack.back()->Add(current);
    }
    current->mString += c;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      if (++i < text.size()) append(text[i]);
      continue;
    }
    if (quote != 0) {
      append(c);
      if (c == quote) quote = 0;
    } else if (IsQuote(c)) {
      quote = c;
      append(c);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
      // Separators only end a value, so repeated commas or blanks add no empty ones.
      current = nullptr;
    } else if (c == '(') {
      // Lists nest only so deep: the values are walked and freed recursively.
      if (current || stack.size() > kMaxListDepth) return Error("Unexpected List Start");
      auto* list = new ListDataElement();
      stack.back()->Add(list);
      stack.push_back(list);
    } else if (c == ')') {
      if (stack.size() == 1) return Error("Unexpected List End");
      stack.pop_back();
      current = nullptr;
    } else {
      append(c);
    }
  }
  if (quote == '\'') return Error("Unterminated Single Quotes");
  if (quote == '"') return Error("Unterminated Double Quotes");
  if (stack.size() > 1) return Error("Unterminated List");
  return true;
}

bool DescParser::RunStatement(const std::string& text) {
  mCurrentLine = text;
  ListDataElement params;
  if (!SplitStatement(text, &params)) return false;
  // A statement of separators alone counts as success.
  if (params.size() == 0) return true;
  if (params[0]->mIsList) return Error("Missing Command");
  return RunCommand(params);
}

// Drops the enclosing quotes and halves doubled ones: 'it''s' becomes it's. Quotes of the other
// kind are kept, and text that does not begin with a quote comes back unchanged.
std::string DescParser::Unquote(const std::string& text) {
  if (text.empty() || !IsQuote(text[0])) return text;
  const char quote = text[0];
  std::string out;
  bool pending = false;  // the previous character was a dropped quote
  for (char c : text) {
    if (c != quote) {
      out += c;
      pending = false;
    } else if (pending) {
      out += c;  // a doubled quote stands for one
      pending = false;
    } else {
      pending = true;
    }
  }
  return out;
}

bool DescParser::IsImmediate(const std::string& text) {
  if (text.empty()) return false;
  char c = text[0];
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || IsQuote(c);
}

std::string DescParser::DataElementToText(const DataElement* value) {
  if (!value) return std::string();
  if (!value->mIsList) return static_cast<const SingleDataElement*>(value)->mString;
  const auto* list = static_cast<const ListDataElement*>(value);
  std::string out = "(";
  for (size_t i = 0; i < list->size(); ++i) {
    if (i > 0) out += ", ";
    out += DataElementToText((*list)[i]);
  }
  return out + ")";
}

bool DescParser::Dereference(const std::string& word, DataElement** out) {
  *out = FindDefine(word);
  if (*out) return true;
  return Error("Unable to Dereference \"" + word + "\"");
}

bool DescParser::DataToString(const DataElement* value, std::string* out) {
  if (value->mIsList) return false;
  const std::string& text = static_cast<const SingleDataElement*>(value)->mString;
  // The lookup precedes the unquoting, and a word with no define stands for itself, where
  // DataToList would report an error.
  if (DataElement* define = FindDefine(text)) {
    if (define->mIsList) return false;
    *out = Unquote(static_cast<SingleDataElement*>(define)->mString);
    return true;
  }
  *out = Unquote(text);
  return true;
}

bool DescParser::DataToList(const DataElement* value, ListDataElement* out) {
  if (!value->mIsList) return false;
  const auto* list = static_cast<const ListDataElement*>(value);
  // Collected apart from out, which stays untouched when a member fails.
  ListDataElement result;
  for (const auto& member : list->mElementVector) {
    if (member->mIsList) {
      auto* nested = new ListDataElement();
      result.Add(nested);
      if (!DataToList(member.get(), nested)) return false;
      continue;
    }
    const std::string& text = static_cast<const SingleDataElement*>(member.get())->mString;
    char first = text.empty() ? '\0' : text[0];
    if (IsQuote(first)) {
      result.Add(new SingleDataElement(Unquote(text)));
    } else if ((first >= '0' && first <= '9') || first == '+' || first == '-') {
      result.Add(member->Clone());
    } else {
      DataElement* define;
      if (!Dereference(text, &define)) return false;
      // A clone, because the define keeps its own value; a define that is a list becomes a nested
      // list.
      result.Add(define->Clone());
    }
  }
  out->mElementVector = std::move(result.mElementVector);
  return true;
}

// A list written in place is resolved member by member, while a named one is copied as stored,
// with no further lookup or unquoting.
bool DescParser::GetListOrDefine(const DataElement* value, ListDataElement* out) {
  if (value->mIsList) return DataToList(value, out);
  DataElement* define;
  if (!Dereference(static_cast<const SingleDataElement*>(value)->mString, &define)) return false;
  if (!define->mIsList) return false;
  *out = *static_cast<ListDataElement*>(define);
  return true;
}

bool DescParser::DataToStringVector(const DataElement* value, std::vector<std::string>* out) {
  ListDataElement list;
  if (!GetListOrDefine(value, &list)) return false;
  // Cleared before the members are checked, so a nested list makes this fail with out partly
  // filled.
  out->clear();
  for (const auto& member : list.mElementVector) {
    if (member->mIsList) return false;
    out->push_back(static_cast<SingleDataElement*>(member.get())->mString);
  }
  return true;
}

bool DescParser::DataToIntVector(const DataElement* value, std::vector<int>* out) {
  std::vector<std::string> texts;
  if (!DataToStringVector(value, &texts)) return false;
  // Sized up front so each number lands at its text's index; after a failed conversion out keeps
  // this size.
  out->assign(texts.size(), 0);
  for (size_t i = 0; i < texts.size(); ++i)
    if (!StringToInt(texts[i], &(*out)[i])) return false;
  return true;
}

bool DescParser::DataToDoubleVector(const DataElement* value, std::vector<double>* out) {
  std::vector<std::string> texts;
  if (!DataToStringVector(value, &texts)) return false;
  out->assign(texts.size(), 0.0);
  for (size_t i = 0; i < texts.size(); ++i)
    if (!StringToDouble(texts[i], &(*out)[i])) return false;
  return true;
}

}  // namespace Kite
