#pragma once
// The log rules file ("<program>.log.ini" beside the program): sections name a channel ("!"
// the master rule, "*" the default rule), an optional kind word (error, warning, info) picks
// one kind, and a value ("=5", "+3", "-*", "*") raises or lowers that rule's level limits.
// Comments start with ";" or "//"; lines starting with "#" are directives and are ignored.
#include <istream>
#include <string>

namespace dravo {

struct LogRuleToken {
  enum Kind { section, error_word, warning_word, info_word, value, comment, directive, other, end };
  Kind kind = end;
  std::string text;
};

// Reads the next token. "+=" and "-=" are not supported: they throw dravo::Exception
// "NOT IMPLEMENTED".
void read_log_rule_token(std::istream& in, LogRuleToken& token);

// Reads tokens until the end and applies them to the rules.
void parse_log_ini(std::istream& in);

// Reads the rules file from the program's folder; called once, by the first log statement.
// Nothing is logged while it reads, and a failure keeps the rules applied before it.
void read_log_rules();

}  // namespace dravo
