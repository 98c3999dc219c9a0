/*
 * Turns the text of the rules file into changes of the log rules' limits. The master rule is
 * suspended while the whole file is read into a string, which is then parsed token by token. Value
 * tokens carry normalized text such as "+*" or "-3", which becomes a clamped number and then a
 * raise or a lowering. Two pieces of state link the tokens: the current section, which picks the
 * rule, and the previous token's kind, which picks the message kinds.
 */
#include "dravo/LogRules.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/LogPlacement.h"
#include "dravo/LogRule.h"
#include "dravo/Throw.h"

namespace dravo {
namespace {

using Traits = std::istream::traits_type;

// Takes the int that peek() returns, so the end of the stream matches no character class and ends
// the loops below.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return c >= 'a' && c <= 'z'; }
bool at_end(int c) { return c == Traits::eof(); }

void skip_blanks(std::istream& in) {
  while (is_blank(in.peek())) in.get();
}

void take_digits(std::istream& in, std::string& text) {
  while (is_digit(in.peek())) text += static_cast<char>(in.get());
}

// Characters without a special meaning stand for themselves, which lets a name hold its own
// terminator: [a\]b] names "a]b".
char escaped(int c) {
  switch (c) {
    case 'a':
      return 7;
    case 'b':
      return 8;
    case 'f':
      return 12;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    case 'v':
      return 11;
    default:
      return static_cast<char>(c);
  }
}

// Characters up to a terminator (not kept); a backslash escapes the next character.
void read_name(std::istream& in, std::string& name, int quote) {
  for (int c = in.get(); !at_end(c); c = in.get()) {
    // With quote 0, for an unquoted name, only "]" ends it.
    if (c == ']' || (quote && c == quote)) return;
    if (c == '\\') {
      const int next = in.get();
      if (at_end(next)) return;
      name += escaped(next);
    } else {
      name += static_cast<char>(c);
    }
  }
}

void read_section(std::istream& in, LogRuleToken& token) {
  token.kind = LogRuleToken::section;
  skip_blanks(in);
  const int c = in.get();
  if (at_end(c)) return;
  if (c == '"' || c == '\'') {
    read_name(in, token.text, c);
    skip_blanks(in);
    in.get();  // the closing "]"
    return;
  }
  token.text += static_cast<char>(c);
  read_name(in, token.text, 0);
}

// After a sign: "*", digits, or "*" with the character left for the next token.
void read_signed_value(std::istream& in, LogRuleToken& token, char sign) {
  token.kind = LogRuleToken::value;
  token.text = sign;
  // Blanks include line breaks, so the value may stand on a later line than its sign.
  skip_blanks(in);
  const int c = in.peek();
  if (at_end(c)) {
    token.kind = LogRuleToken::other;
    token.text.clear();
    return;
  }
  // The exception leaves parse_log_ini at once, so no later token is read.
  if (c == '=') throw_exception("NOT IMPLEMENTED");
  if (c == '*') {
    in.get();
    token.text += '*';
  } else if (is_digit(c)) {
    take_digits(in, token.text);
  } else {
    // A bare sign means the whole range. The character was only peeked at, so in "+[net]" the
    // section is still read next.
    token.text += '*';
  }
}

void read_assigned_value(std::istream& in, LogRuleToken& token) {
  token.kind = LogRuleToken::value;
  skip_blanks(in);
  char sign = 0;
  if (in.peek() == '+' || in.peek() == '-') sign = static_cast<char>(in.get());
  skip_blanks(in);
  const int c = in.peek();
  if (c == '*') {
    in.get();
    token.text = sign == '-' ? "-*" : "+*";
    return;
  }
  if (sign) token.text += sign;
  if (is_digit(c)) {
    take_digits(in, token.text);
  } else {
    token.text += '*';
  }
}

void read_line_rest(std::istream& in, std::string* text) {
  for (int c = in.get(); !at_end(c) && c != '\n'; c = in.get()) {
    if (text) *text += static_cast<char>(c);
  }
}

// Clamps to the range -kLogLimitAll to kLogLimitAll. strtoll saturates on overflow, so overlong
// digit runs are clamped too, and the negation in apply_value stays in range.
int32_t value_of(const std::string& text) {
  if (text == "+*") return kLogLimitAll;
  if (text == "-*") return -kLogLimitAll;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > kLogLimitAll) return kLogLimitAll;
  if (v < -kLogLimitAll) return -kLogLimitAll;
  return static_cast<int32_t>(v);
}

// The sign picks the direction and the magnitude the limit: 3 raises to 3, -3 lowers to 3. "-*"
// arrives as -kLogLimitAll and lowers to 0, not to kLogLimitAll. Zero goes through both calls, so
// it acts as a limit from either side.
void apply_value(LogRule& rule, unsigned kinds, int32_t v) {
  if (v > 0) {
    rule.raise_limit(kinds, v);
  } else if (v == -kLogLimitAll) {
    rule.lower_limit(kinds, 0);
  } else if (v < 0) {
    rule.lower_limit(kinds, -v);
  } else {
    rule.lower_limit(kinds, 0);
    rule.raise_limit(kinds, 0);
  }
}

}  // namespace

void read_log_rule_token(std::istream& in, LogRuleToken& token) {
  token.text.clear();
  skip_blanks(in);
  const int c = in.get();
  if (at_end(c)) {
    token.kind = LogRuleToken::end;
    return;
  }
  switch (c) {
    case '[':
      read_section(in, token);
      return;
    case 'e':
    case 'w':
    case 'i':
      while (is_letter(in.peek())) in.get();
      // The first letter alone decides; the other lowercase letters were dropped, so "err" and
      // "error" give the same token.
      token.kind = c == 'e'   ? LogRuleToken::error_word
                   : c == 'w' ? LogRuleToken::warning_word
                              : LogRuleToken::info_word;
      return;
    case '*':
      token.kind = LogRuleToken::value;
      token.text = "+*";
      return;
    case '+':
    case '-':
      read_signed_value(in, token, static_cast<char>(c));
      return;
    case '=':
      read_assigned_value(in, token);
      return;
    case ';':
      token.kind = LogRuleToken::comment;
      read_line_rest(in, nullptr);
      return;
    case '/':
      if (in.peek() == '/') {
        token.kind = LogRuleToken::comment;
        read_line_rest(in, nullptr);
      } else {
        token.kind = LogRuleToken::other;
        in.get();
      }
      return;
    case '#':
      token.kind = LogRuleToken::directive;
      while (std::isalpha(in.peek())) in.get();
      skip_blanks(in);
      read_line_rest(in, &token.text);
      return;
    default:
      token.kind = LogRuleToken::other;
      return;
  }
}

void parse_log_ini(std::istream& in) {
  std::string section;
  LogRuleToken::Kind previous = LogRuleToken::other;
  LogRuleToken token;
  for (;;) {
    read_log_rule_token(in, token);
    switch (token.kind) {
      case LogRuleToken::end:
        return;
      case LogRuleToken::comment:
        // Skips the update of previous, so a comment between a kind word and its value does not
        // separate them.
        continue;
      case LogRuleToken::section:
        section = token.text;
        // Called for its effect alone, so a section without values still reaches its rule.
        get_log_rule(section);
        break;
      case LogRuleToken::value: {
        // A kind word covers only the value right after it: in "error =5 =3" the 5 is for errors,
        // while the 3 follows a value and goes to all kinds.
        unsigned kinds = log_all_kinds;
        if (previous == LogRuleToken::error_word) kinds = log_error_bit;
        if (previous == LogRuleToken::warning_word) kinds = log_warning_bit;
        if (previous == LogRuleToken::info_word) kinds = log_info_bit;
        apply_value(get_log_rule(section), kinds, value_of(token.text));
        // Runs after each value of the "*" section, before any later token is applied.
        if (section == "*") spread_default_log_rule();
        break;
      }
      default:
        break;
    }
    previous = token.kind;
  }
}

void read_log_rules() {
  master_log_rule().suspend();
  bool unsupported = false;
  try {
    File file;
    if (open_in_fallback_folders(file, log_rules_file_name().c_str(), open_in)) {
      std::string text;
      char chunk[4096];
      for (int32_t n; (n = file.read(chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
      std::istringstream in(text);
      parse_log_ini(in);
    }
  } catch (const std::exception&) {
    // The rules applied before the unsupported operator stay in force.
    unsupported = true;
  }
  // Must come before the warning below, since nothing is logged while the master rule is
  // suspended.
  master_log_rule().resume();
  if (unsupported) {
    warning_channel().log("log rules: \"+=\" and \"-=\" are not supported; the rules after them are ignored")
        << std::endl;
  }
}

}  // namespace dravo
