/*
 * Checks how the text of a log rules file is cut into tokens and what limits those tokens leave on
 * the rules. The tokenizer runs directly in the test process on short texts. The effect of the
 * rules is checked in a child process, because the master, default and named rules are shared by
 * the whole process. There, each step parses a text and compares the limits of a named rule as a
 * short string, and later steps build on what earlier ones left behind.
 */
#include "dravo/LogRules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dravo/Exception.h"
#include "dravo/LogChannel.h"
#include "dravo/LogRule.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using Token = dravo::LogRuleToken;

// The tokens of a text, as "kind" or "kind:text".
std::string tokens(const std::string& text) {
  // Indexed by the token's kind, so the order must match the enumeration in LogRuleToken.
  static const char* names[] = {"section", "error", "warning", "info", "value", "comment", "directive", "other", "end"};
  std::istringstream in(text);
  std::string out;
  Token token;
  // The end token is added to the text before the loop stops, which is why each expected list
  // finishes with "end".
  do {
    dravo::read_log_rule_token(in, token);
    if (!out.empty()) out += " ";
    out += names[token.kind];
    if (token.kind == Token::section || token.kind == Token::value || token.kind == Token::directive) {
      out += ":" + token.text;
    }
  } while (token.kind != Token::end);
  return out;
}

TEST(LogRules, Tokens) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // A few rules are easy to miss. A lower-case e, w or i starts a kind word and takes the letters
  // after it, so "level" is one stray character and then error, while "Error" is five stray ones.
  // A number needs a sign or "=" before it. A closing bracket ends a section name even inside
  // quotes unless it is escaped. A directive without text of its own takes the following line as
  // its text.
  const Case cases[] = {
      {"", "end"},
      {"[abc]", "section:abc end"},
      {"[ name with blanks ]", "section:name with blanks  end"},
      {"[\"quoted]name\"]", "section:quoted other other error other other end"},
      {"['my.chan' ]x", "section:my.chan other end"},
      {"[a\\]b\\tc]", "section:a]b\tc end"},
      {"[open", "section:open end"},
      {"error warning info", "error warning info end"},
      {"e w i", "error warning info end"},
      {"Error", "other other other other other end"},
      {"level", "other error end"},
      {"*", "value:+* end"},
      {"+*  - *", "value:+* value:-* end"},
      {"+12 -0", "value:+12 value:-0 end"},
      {"-x", "value:-* other end"},
      {"+", "other end"},
      {"=5 = - 7 =-* =*", "value:5 value:-7 value:-* value:+* end"},
      {"=x =+x", "value:* other value:+* other end"},
      {"=", "value:* end"},
      {"5", "other end"},
      {"; comment = 1\n=2", "comment value:2 end"},
      {"// comment\n=3", "comment value:3 end"},
      {"/x=4", "other value:4 end"},
      {"#define  foo bar\n=2", "directive:foo bar value:2 end"},
      {"#pragma\n=7\n", "directive:=7 end"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

// Blanks between the sign and the "=" make no difference: both spellings must throw and not be
// read as a plain value.
TEST(LogRules, AddingOrRemovingOperatorsAreNotSupported) {
  for (const char* text : {"+=3", "- = 3"}) {
    std::istringstream in(text);
    Token token;
    try {
      dravo::read_log_rule_token(in, token);
      ADD_FAILURE() << text;
    } catch (const dravo::Exception& e) {
      EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
  }
}

// --- in the child: the rules a file leaves, from the program main's lowered start ---

void fresh_start() {
  // Replaces the master and default rules by new, open ones and then lowers them. Named rules keep
  // their limits, as the exception rule does below, so the steps use section names of their own.
  dravo::master_log_rule() = dravo::LogRule();
  dravo::default_log_rule() = dravo::LogRule();
  dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
}

void parse(const std::string& text) {
  std::istringstream in(text);
  dravo::parse_log_ini(in);
}

// Gives the limits in the order error, warning, info, for example "min 5 min". The two ends of the
// int32 range get words, and a name without a rule gives "none". The empty name stands for the
// rule of unnamed channels.
std::string limits(const std::string& name) {
  const dravo::LogRule* rule = dravo::find_log_rule(name);
  if (!rule) return "none";
  std::string out;
  for (int k = 0; k < 3; ++k) {
    const int32_t v = rule->limit(k);
    out += (k ? " " : "") + (v == 2147483647 ? "max" : v == -2147483647 - 1 ? "min" : std::to_string(v));
  }
  return out;
}

int rule_semantics(const std::string&) {
  using child::check;
  int failures = 0;
  // Channels built before the main's call keep open limits that the master section lets through.
  dravo::LogChannel early("early", dravo::log_info_bit);
  fresh_start();
  dravo::LogChannel late("late", dravo::log_info_bit);
  dravo::LogChannel unnamed(static_cast<dravo::LogStream*>(nullptr), dravo::log_info_bit);
  parse("[!] +*");
  failures += check(early.enabled(1000) && !late.enabled(0) && !unnamed.enabled(0), "master only");
  parse("[lowered] -*\n[*] +*\n");
  // Raising the default section also raises the rules that exist already, even the one that was
  // explicitly lowered just before it.
  failures += check(late.enabled(5) && unnamed.enabled(5) && limits("lowered") == "max max max", "default spreads");
  dravo::LogChannel after("after", dravo::log_warning_bit);
  failures += check(after.enabled(1000), "new rules copy the raised default");

  fresh_start();
  // The library's "exception" channel was built before the main's call: its rule is open.
  parse("[!] +*\n[exception] error -1\n");
  failures += check(limits("exception") == "0 max max", "error -1 " + limits("exception"));
  parse("[exception] error -*\n");
  failures += check(limits("exception") == "-1 max max", "error -* " + limits("exception"));

  // The new sections start from the lowered default. "=5" lifts the lowest limit to 5 but leaves a
  // 9 alone, whereas -6 does bring 9 down, to 5.
  parse("[w] warning =5\n[w9] warning =9 warning =5\n[w6] warning =9 warning -6\n");
  failures += check(limits("w") == "min 5 min", "warning =5 " + limits("w"));
  failures += check(limits("w9") == "min 9 min", "higher stays " + limits("w9"));
  failures += check(limits("w6") == "min 5 min", "-6 brings it to 5 " + limits("w6"));

  // "=0" gives 0 from the lowest limit and from the fully open one. Without a kind word a value
  // applies to all three kinds, which is also what happens after the unknown word "Error".
  parse("[z] =0\n[zmax] +* =0\n[cap] Error =3\n[bare] 5\n[lvl] level =4\n");
  failures += check(limits("z") == "0 0 0", "=0 from the lowest " + limits("z"));
  failures += check(limits("zmax") == "0 0 0", "=0 from the highest " + limits("zmax"));
  failures += check(limits("cap") == "3 3 3", "Error is no kind word " + limits("cap"));
  failures += check(limits("bare") == "min min min", "a bare number is no value " + limits("bare"));
  failures += check(limits("lvl") == "4 min min", "level ends in an error word " + limits("lvl"));

  // A kind word stays in effect across comment lines until its value comes. A directive cancels
  // it, so the 7 then goes to all kinds. After the bare directive the line "=7" is swallowed as
  // its text, which leaves the limits at 1.
  parse("[cm] warning\n; comment\n// another\n=7\n[hs] warning\n#directive x\n=7\n[hs2] =1\n#pragma\n=7\n");
  failures += check(limits("cm") == "min 7 min", "comments keep the kind word " + limits("cm"));
  failures += check(limits("hs") == "7 7 7", "a directive ends the kind word " + limits("hs"));
  failures += check(limits("hs2") == "1 1 1", "a bare directive takes the next line " + limits("hs2"));

  // Values ahead of the first section go to the default rule. The text also ends straight after
  // the 3, so a number cut off by the end of the input must still be applied.
  parse("=2\n[end] =3");
  failures += check(limits("") == "2 2 2", "values before a section " + limits(""));
  failures += check(limits("end") == "3 3 3", "a value at the very end " + limits("end"));
  return failures;
}

const int hook = child::serve({{"rule_semantics", &rule_semantics}});

// The child returns the number of failed checks, so 0 means that all of them held; its output
// names the ones that did not.
TEST(LogRules, WhatTheRulesDo) {
  kite_test::TempDir dir;
  const child::Result result = child::run("rule_semantics", dir.path());
  EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
