// The log rules tokenizer on arbitrary bytes: every token but the end takes input, so the
// reading always ends; the unsupported operators end it with an exception.
#include "dravo/LogRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dravo/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  dravo::LogRuleToken token;
  try {
    for (size_t count = 0;; ++count) {
      const std::streamoff before = in.tellg();
      dravo::read_log_rule_token(in, token);
      if (token.kind == dravo::LogRuleToken::end) break;
      if (in.good() && in.tellg() <= before) std::abort();
      if (count > size) std::abort();
    }
  } catch (const dravo::Exception&) {
  }
  return 0;
}
